/*
 * Pins the arithmetic, comparison and text forms of KyvTime, whose type field selects how its two
 * 32-bit numbers are read. Type 0 holds seconds and microseconds, type 1 a Windows file time split
 * in two. Most helpers return a status and write their result through a reference, so the tests
 * check both.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "TimeUtility.h"

using namespace Quor;

namespace {

KyvTime t(int32_t type, uint32_t high, uint32_t low) { return KyvTime{type, high, low}; }

void expectTime(const KyvTime& actual, int32_t type, uint32_t high, uint32_t low) {
    EXPECT_EQ(actual.type, type);
    EXPECT_EQ(actual.high, high);
    EXPECT_EQ(actual.low, low);
}

} // namespace

// The answer places the second time relative to the first: 4.999999 against 5.0 is TIME_EARLIER.
// Two times of type 1 are not compared at all, even when equal.
TEST(TimeUtility, CompareOrdersBySecondsThenMicroseconds) {
    EXPECT_EQ(compareTime(t(0, 1, 0), t(1, 1, 0)), TIME_FORMS_DIFFER);
    EXPECT_EQ(compareTime(t(1, 1, 0), t(1, 1, 0)), TIME_FORM_UNSUPPORTED);
    EXPECT_EQ(compareTime(t(0, 5, 0), t(0, 4, 999999)), TIME_EARLIER);
    EXPECT_EQ(compareTime(t(0, 5, 7), t(0, 5, 7)), TIME_EQUAL);
    EXPECT_EQ(compareTime(t(0, 5, 7), t(0, 5, 8)), TIME_LATER);
}

TEST(TimeUtility, SubtractBorrowsAndRefusesEarlierOrMixedForms) {
    KyvTime out = t(9, 9, 9);
    // The first time is taken from the second: 12.1 - 10.9 borrows a second, giving 1100000 -
    // 900000 = 200000 microseconds and 12 - 1 - 10 = 1 second.
    EXPECT_EQ(subtractTime(t(0, 10, 900000), t(0, 12, 100000), out), 1);
    expectTime(out, 0, 1, 200000);

    out = t(9, 9, 9);
    EXPECT_EQ(subtractTime(t(0, 12, 0), t(0, 10, 0), out), TIME_EARLIER);
    EXPECT_EQ(subtractTime(t(0, 12, 0), t(1, 10, 0), out), TIME_FORMS_DIFFER);
    // Both refusals leave the output as it was preset.
    expectTime(out, 9, 9, 9);
}

TEST(TimeUtility, AddCarriesAMillionMicroseconds) {
    KyvTime out{};
    EXPECT_EQ(addTime(t(0, 5, 500000), t(0, 0, 500000), out), 1);
    expectTime(out, 0, 6, 0);
    KyvTime sixSeconds = t(0, 6, 0);
    EXPECT_EQ(compareTime(out, sixSeconds), TIME_EQUAL);

    // 999999 + 2 = 1000001 microseconds, which carries one second and leaves 1.
    EXPECT_EQ(addTime(t(0, 1, 999999), t(0, 1, 2), out), 1);
    expectTime(out, 0, 3, 1);
}

TEST(TimeUtility, OffsetCarriesWholeSeconds) {
    KyvTime out{};
    // 900000 + 2300000 = 3200000 microseconds, so three seconds carry over: 10 + 2 + 3 = 15.
    EXPECT_EQ(offsetTime(out, t(0, 10, 900000), 2, 2300000), 1);
    expectTime(out, 0, 15, 200000);
    EXPECT_EQ(offsetTime(out, t(1, 10, 0), 1, 0), 0);
}

// The time is multiplied by two to the power of the speed. Speed 3 turns 1.6 s into 12.8 s, and
// speed -6 divides 64.64 s by 64 to give 1.01 s.
TEST(TimeUtility, ScaleBySpeed) {
    struct Case {
        int speed;
        KyvTime in;
        uint32_t seconds;
        uint32_t microseconds;
    } cases[] = {
        {0, t(0, 7, 123), 7, 123},
        {-2, t(0, 5, 0), 1, 250000},
        {3, t(0, 1, 600000), 12, 800000},
        {1, t(0, 0, 500000), 1, 0},
        {-6, t(0, 64, 640000), 1, 10000},
    };
    for (const auto& c : cases) {
        KyvTime out{};
        EXPECT_EQ(scaleTimeBySpeed(c.speed, out, c.in), 1) << c.speed;
        EXPECT_EQ(out.high, c.seconds) << c.speed;
        EXPECT_EQ(out.low, c.microseconds) << c.speed;
    }
}

TEST(TimeUtility, StepsAreTwoToTheSpeedSecondsOrOneWhenSlow) {
    KyvTime out{};
    // A negative speed still steps a whole second, while speed 6 steps 64 seconds. The
    // microseconds stay untouched.
    stepTimeBackward(-3, t(0, 100, 5), out);
    expectTime(out, 0, 99, 5);
    stepTimeForward(6, t(0, 100, 5), out);
    expectTime(out, 0, 164, 5);
    stepTimeForward(2, t(0, 100, 5), out);
    expectTime(out, 0, 104, 5);
}

TEST(TimeUtility, FileTimeOf1970IsSecondZero) {
    const uint64_t fileTime = 116444736000000000ULL;
    // For type 1 the field called high takes the lower 32 bits of the file time and low takes the
    // upper 32.
    KyvTime value = t(1, static_cast<uint32_t>(fileTime), static_cast<uint32_t>(fileTime >> 32));
    EXPECT_EQ(getTimeSeconds(value), 0);
    EXPECT_EQ(getTimeMicroseconds(value), 0);
    EXPECT_EQ(getTimeSeconds(t(2, 1, 1)), -1);
}

TEST(TimeUtility, TimeOfDayAgreesWithSystemClock) {
    TimeOfDay now;
    EXPECT_EQ(getTimeOfDay(now), 0);
    auto system = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    int64_t ours = now.seconds * 1000 + now.microseconds / 1000;
    // The two clocks are read one after the other, so a small gap is allowed.
    EXPECT_LT(std::llabs(system - ours), 50);
    EXPECT_LT(now.microseconds, 1000000);
}

TEST(TimeUtility, CurrentTimeInBothForms) {
    KyvTime linux = t(0, 0, 0);
    KyvTime windows = t(1, 0, 0);
    getCurrentTime(linux);
    getCurrentTime(windows);
    EXPECT_LE(std::llabs(getTimeSeconds(windows) - getTimeSeconds(linux)), 1);
    // The incoming type selects the form to fill in; an unknown type leaves the value unchanged.
    KyvTime other = t(2, 3, 4);
    getCurrentTime(other);
    expectTime(other, 2, 3, 4);
}

TEST(TimeUtility, TimeTextAndUrlTimes) {
    char text[64];
    formatTimeText(t(0, 100, 250000), text, sizeof text);
    EXPECT_STREQ(text, "LINUX-100-250000");
    formatTimeText(t(-1, 1, 2), text, sizeof text);
    EXPECT_STREQ(text, "UNKNOWN-1-2");

    KyvTime out{};
    EXPECT_EQ(parseUrlTime("WINDOWS_17_42", &out, "_"), 1);
    expectTime(out, 1, 17, 42);
    // The prefix is case-sensitive, and a refused name sets the type to -1.
    EXPECT_EQ(parseUrlTime("Linux_1_2", &out, "_"), 0);
    EXPECT_EQ(out.type, -1);
    EXPECT_EQ(parseUrlTime("IOS_5", &out, "_"), 0);
    EXPECT_EQ(parseUrlTime(nullptr, &out, "_"), 0);
    EXPECT_EQ(parseUrlTime("LINUX", &out, "_"), 0);
}
