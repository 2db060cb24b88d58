#pragma once

#include <QDateTime>

#include <cstdint>

// One day's data slot of a time-line row: the raw answer of the recorder's time-line search.
struct SnapshotResult {
    static constexpr int32_t kBufferSize = 819200;

    // The slot holds the complete data of its day.
    bool valid = false;
    // kBufferSize bytes, owned by the row.
    uint8_t* buffer = nullptr;
    int32_t dataSize = 0;
    // Null while the slot is empty.
    QDateTime day;
};
