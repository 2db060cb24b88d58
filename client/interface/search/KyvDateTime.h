#pragma once

#include <QMetaType>

#include <cstdint>

#include "QuorSDK.h"

// A KyvTime (form, seconds, sub-second word) as a Qt value, so that it can travel in queued signals.
struct KyvDateTime {
    KyvDateTime() = default;
    explicit KyvDateTime(const KyvTime& time) : type(time.type), seconds(time.high), subSecond(time.low) {}

    KyvTime toKyvTime() const { return KyvTime{type, seconds, subSecond}; }

    int32_t type = 0;
    uint32_t seconds = 0;
    uint32_t subSecond = 0;

    // Registers the type under its name; any thread, any number of times.
    static void registerMetaType();
};

Q_DECLARE_METATYPE(KyvDateTime)
