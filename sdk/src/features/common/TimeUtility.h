#pragma once

#include <cstdint>

#include "QuorSDK.h"

namespace Quor {

// Results of compareTime.
enum : int {
    TIME_FORMS_DIFFER = 1,
    TIME_FORM_UNSUPPORTED = -1,
    TIME_EARLIER = 2,
    TIME_EQUAL = 4,
    TIME_LATER = 8,
};

constexpr int64_t kMicrosecondsPerSecond = 1000000;

struct TimeOfDay {
    int64_t seconds = 0;
    int64_t microseconds = 0;
};

// A Windows time's 100-nanosecond count since 1601: `low` holds its high word, `high` its low word.
uint64_t fileTimeOf(const KyvTime& time);
int64_t getTimeSeconds(const KyvTime& time);
int64_t getTimeMicroseconds(const KyvTime& time);
int compareTime(const KyvTime& a, const KyvTime& b);
int subtractTime(const KyvTime& a, const KyvTime& b, KyvTime& out);
int addTime(const KyvTime& a, const KyvTime& b, KyvTime& out);
int offsetTime(KyvTime& out, const KyvTime& in, uint32_t seconds, uint32_t microseconds);
int scaleTimeBySpeed(int speed, KyvTime& out, const KyvTime& in);
int stepTimeForward(int speed, const KyvTime& in, KyvTime& out);
int stepTimeBackward(int speed, const KyvTime& in, KyvTime& out);
int getTimeOfDay(TimeOfDay& out);
void getCurrentTime(KyvTime& time);
void sleepMilliseconds(int milliseconds);

// "LINUX", "WINDOWS", "IOS", or "UNKNOWN" for anything else.
const char* timeFormName(int32_t type);
// "<form>-<high>-<low>", the time text of requests, replies and urls.
void formatTimeText(const KyvTime& time, char* buffer, unsigned size);
int parseUrlTime(const char* text, KyvTime* out, const char* separator);

} // namespace Quor
