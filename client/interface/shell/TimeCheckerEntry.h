#pragma once

#include <QString>

// One callback of the one-second ticker.
struct TimeCheckerEntry {
    // Milliseconds between calls; up to 1000 means every tick.
    int period = 0;
    // Milliseconds until the next call; the registered value is the first delay.
    int remaining = 0;
    QString name;
    void (*callback)(void* userData) = nullptr;
    void* userData = nullptr;
};
