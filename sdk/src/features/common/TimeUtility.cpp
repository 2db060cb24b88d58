/*
 * Converts, compares, adds, subtracts and scales KyvTime values, and turns them into text and
 * back. Type 0 holds seconds in `high` and microseconds in `low`; type 1 holds a file time split
 * into two 32-bit words. The arithmetic accepts type 0 alone, while the getters and the
 * current-time call handle type 1 too, through the 1601-to-1970 shift. Sums are formed in 64 bits,
 * carried by normalise and then cut to 32 bits by store. No state is kept between calls.
 */
#include "TimeUtility.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ConsoleTrace.h"

namespace Quor {

namespace {

// File time of 1970-01-01 in microseconds since 1601-01-01.
constexpr int64_t kFileTimeEpochMicroseconds = 11644473600000000LL;

int64_t microsecondsSince1970(const KyvTime& time) {
    // A file time counts 100-nanosecond units, so ten make a microsecond. The subtraction is
    // signed: a time before 1970 comes out negative.
    return static_cast<int64_t>(fileTimeOf(time) / 10) - kFileTimeEpochMicroseconds;
}

// Carries whole seconds out of the microseconds, a sum of exactly 1000000 included.
void normalise(uint64_t& seconds, uint64_t& microseconds) {
    // The carry must be taken before the remainder overwrites the microseconds: 1 s and 1500000 us
    // become 2 s and 500000 us.
    seconds += microseconds / kMicrosecondsPerSecond;
    microseconds %= kMicrosecondsPerSecond;
}

void store(KyvTime& out, uint64_t seconds, uint64_t microseconds) {
    out.high = static_cast<uint32_t>(seconds);
    out.low = static_cast<uint32_t>(microseconds);
}

bool validSpeed(int speed) { return speed >= -6 && speed <= 6; }

int stepTime(int speed, const KyvTime& in, KyvTime& out, bool forward) {
    if (in.type != 0)
        return TIME_FORM_UNSUPPORTED;
    out.type = in.type;
    if (!validSpeed(speed)) {
        ConsoleTrace::print("the times is not supported now\n");
        return 1;
    }
    // The step doubles with each speed level, so speed 3 moves 8 seconds; zero and negative speeds
    // move one second. The microseconds stay as they are.
    uint32_t step = speed >= 0 ? (1u << speed) : 1u;
    out.high = forward ? in.high + step : in.high - step;
    out.low = in.low;
    return 1;
}

} // namespace

uint64_t fileTimeOf(const KyvTime& time) {
    return (static_cast<uint64_t>(time.low) << 32) | time.high;
}

// For a type 1 time before 1970 the division rounds toward zero and getTimeMicroseconds gives a
// remainder of the same sign: -1500000 us reads as -1 s and -500000 us. Other types give -1 from
// both.
int64_t getTimeSeconds(const KyvTime& time) {
    if (time.type == 0)
        return time.high;
    if (time.type == 1)
        return microsecondsSince1970(time) / kMicrosecondsPerSecond;
    return -1;
}

int64_t getTimeMicroseconds(const KyvTime& time) {
    if (time.type == 0)
        return time.low;
    if (time.type == 1)
        return microsecondsSince1970(time) % kMicrosecondsPerSecond;
    return -1;
}

// The result tells where `b` lies relative to `a`: with a at 7 s and b at 5 s it is TIME_EARLIER.
// Microseconds decide when the seconds are equal.
int compareTime(const KyvTime& a, const KyvTime& b) {
    if (a.type != b.type)
        return TIME_FORMS_DIFFER;
    if (a.type != 0)
        return TIME_FORM_UNSUPPORTED;
    if (b.high != a.high)
        return b.high < a.high ? TIME_EARLIER : TIME_LATER;
    if (b.low != a.low)
        return b.low < a.low ? TIME_EARLIER : TIME_LATER;
    return TIME_EQUAL;
}

int subtractTime(const KyvTime& a, const KyvTime& b, KyvTime& out) {
    int order = compareTime(a, b);
    if (order == TIME_FORMS_DIFFER || order == TIME_FORM_UNSUPPORTED || order == TIME_EARLIER)
        return order;
    // `b` is not before `a` here, so the difference cannot go below zero, even after the borrow:
    // equal seconds imply b.low >= a.low.
    uint32_t seconds = b.high - a.high;
    uint32_t microseconds = b.low;
    // Borrow a second when needed: 5 s 200000 us minus 3 s 700000 us gives 1200000 - 700000 =
    // 500000 us and 1 s.
    if (microseconds < a.low) {
        microseconds += kMicrosecondsPerSecond;
        --seconds;
    }
    out.type = b.type;
    out.high = seconds;
    out.low = microseconds - a.low;
    return 1;
}

int addTime(const KyvTime& a, const KyvTime& b, KyvTime& out) {
    if (a.type != b.type)
        return TIME_FORMS_DIFFER;
    if (a.type != 0)
        return TIME_FORM_UNSUPPORTED;
    uint64_t seconds = static_cast<uint64_t>(a.high) + b.high;
    uint64_t microseconds = static_cast<uint64_t>(a.low) + b.low;
    // A sum of exactly 1000000 microseconds carries too: left as it was, it is no valid microsecond field.
    normalise(seconds, microseconds);
    out.type = a.type;
    store(out, seconds, microseconds);
    return 1;
}

// Like addTime with a plain offset, but another form is answered with 0 and leaves `out`
// untouched. The sums are complete before they are stored, so `out` and `in` may be the same
// object.
int offsetTime(KyvTime& out, const KyvTime& in, uint32_t seconds, uint32_t microseconds) {
    if (in.type != 0)
        return 0;
    uint64_t s = static_cast<uint64_t>(in.high) + seconds;
    uint64_t us = static_cast<uint64_t>(in.low) + microseconds;
    normalise(s, us);
    out.type = in.type;
    store(out, s, us);
    return 1;
}

int scaleTimeBySpeed(int speed, KyvTime& out, const KyvTime& in) {
    if (in.type != 0)
        return TIME_FORM_UNSUPPORTED;
    out.type = in.type;
    if (!validSpeed(speed)) {
        ConsoleTrace::print("the times is not supported now\n");
        return 1;
    }
    uint64_t seconds = in.high;
    uint64_t microseconds = in.low;
    if (speed > 0) {
        // Both fields are multiplied by 2^speed and then carried: 1 s 300000 us at speed 2 gives 4
        // s 1200000 us, stored as 5 s 200000 us.
        seconds <<= speed;
        microseconds <<= speed;
        normalise(seconds, microseconds);
    } else if (speed < 0) {
        int n = -speed;
        // The seconds lost by the shift must be saved first, since they return as microseconds. 3
        // s 500000 us at speed -1 gives 1 s, and 500000 + 250000 = 750000 us.
        uint64_t remainder = seconds & ((1u << n) - 1);
        seconds >>= n;
        microseconds = ((remainder * kMicrosecondsPerSecond) >> n) + (microseconds >> n);
        normalise(seconds, microseconds);
    }
    store(out, seconds, microseconds);
    return 1;
}

int stepTimeForward(int speed, const KyvTime& in, KyvTime& out) { return stepTime(speed, in, out, true); }

int stepTimeBackward(int speed, const KyvTime& in, KyvTime& out) { return stepTime(speed, in, out, false); }

int getTimeOfDay(TimeOfDay& out) {
    // The system clock since 1970 with microsecond resolution; no high-resolution counter base is needed.
    using namespace std::chrono;
    auto since = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    out.seconds = since / kMicrosecondsPerSecond;
    out.microseconds = since % kMicrosecondsPerSecond;
    return 0;
}

void getCurrentTime(KyvTime& time) {
    TimeOfDay now;
    getTimeOfDay(now);
    // The caller picks the form by setting `type` beforehand; a type other than 0 or 1 leaves the
    // time unchanged.
    if (time.type == 0) {
        store(time, static_cast<uint64_t>(now.seconds), static_cast<uint64_t>(now.microseconds));
    } else if (time.type == 1) {
        // The inverse of microsecondsSince1970: the epoch shift is in microseconds, so it is added
        // before the factor of ten.
        uint64_t fileTime = static_cast<uint64_t>(now.seconds * kMicrosecondsPerSecond + now.microseconds +
                                                  kFileTimeEpochMicroseconds) *
                            10;
        time.high = static_cast<uint32_t>(fileTime);
        time.low = static_cast<uint32_t>(fileTime >> 32);
    }
}

const char* timeFormName(int32_t type) {
    static constexpr const char* kNames[4] = {"UNKNOWN", "LINUX", "WINDOWS", "IOS"};
    // Types start at -1, hence the index shifted by one: type 0 reads entry 1, "LINUX".
    return type >= -1 && type <= 2 ? kNames[type + 1] : kNames[0];
}

void formatTimeText(const KyvTime& time, char* buffer, unsigned size) {
    std::snprintf(buffer, size, "%s-%u-%u", timeFormName(time.type), time.high, time.low);
}

int parseUrlTime(const char* text, KyvTime* out, const char* separator) {
    if (text == nullptr || out == nullptr || separator == nullptr || *separator == '\0')
        return 0;
    const char* first = std::strstr(text, separator);
    if (first == nullptr)
        return 0;
    size_t nameLength = static_cast<size_t>(first - text);
    // The type is cleared before the search, so an unknown form name leaves it at -1 with the
    // other fields untouched.
    out->type = -1;
    for (int32_t type = 0; type <= 2; ++type) {
        const char* name = timeFormName(type);
        // The length test rejects mere prefixes such as "LIN", which strncmp alone would accept.
        if (std::strlen(name) == nameLength && std::strncmp(text, name, nameLength) == 0)
            out->type = type;
    }
    if (out->type == -1)
        return 0;
    const char* highText = first + std::strlen(separator);
    // strtoul stops at the first character that is not part of the number, so the separator needs
    // no cutting out: "LINUX-100-5" yields type 0, high 100 and low 5. If the second separator is
    // missing, the type and `high` have already been written.
    out->high = static_cast<uint32_t>(std::strtoul(highText, nullptr, 10));
    const char* second = std::strstr(highText, separator);
    if (second == nullptr)
        return 0;
    out->low = static_cast<uint32_t>(std::strtoul(second + std::strlen(separator), nullptr, 10));
    return 1;
}

void sleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace Quor
