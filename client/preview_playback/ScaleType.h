#pragma once

#include <QMetaType>

// The zoom step of the time axis: how many seconds 100 pixels (one tick spacing) cover.
enum ScaleType : int {
    kScaleTwoHours = 0,
    kScaleOneHour = 1,
    kScaleHalfHour = 2,
    kScaleTenMinutes = 3,
    kScaleFiveMinutes = 4
};

constexpr int kPixelsPerTick = 100;

// Seconds that one pixel covers; an out-of-range step counts as the finest one.
constexpr int secondsPerPixel(int scaleType) {
    constexpr int kSecondsPerPixel[] = {72, 36, 18, 6, 3};
    return scaleType >= kScaleTwoHours && scaleType <= kScaleFiveMinutes ? kSecondsPerPixel[scaleType] : 3;
}

constexpr int secondsPerTick(int scaleType) {
    return secondsPerPixel(scaleType) * kPixelsPerTick;
}

Q_DECLARE_METATYPE(ScaleType)
