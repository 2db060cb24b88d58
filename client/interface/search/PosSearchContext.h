#pragma once

#include <QUuid>

#include <cstdint>

class IfPosViewer;

// The client's tag on a POS search, which its result record points to: four (marker, pointer) pairs, each
// marker 1 once its pointer is set. The device library does not read it.
struct PosSearchContext {
    int32_t ownerMarker = 0;
    IfPosViewer* owner = nullptr;
    int32_t addressMarker = 0;
    // The searched recorder's address, NUL-terminated UTF-8.
    const char* address = nullptr;
    int32_t portMarker = 0;
    // Its port as NUL-terminated decimal digits.
    const char* port = nullptr;
    int32_t recorderMarker = 0;
    const QUuid* recorder = nullptr;
};
