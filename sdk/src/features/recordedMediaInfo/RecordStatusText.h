#pragma once

#include <cstddef>
#include <cstdint>

namespace Quor {

// Turns the digits of a recording-status answer into the values of a status area, never writing past the
// area's capacity nor reading past the text.
class RecordStatusText {
public:
    // n - 1 values, then a 0 byte when it still fits.
    static void writeMonth(const char* text, int32_t count, uint8_t* area, size_t capacity);
    // n values, no terminating byte.
    static void writeDay(const char* text, int32_t count, uint8_t* area, size_t capacity);

private:
    // The number of values written.
    static size_t writeValues(const char* text, int32_t count, uint8_t* area, size_t capacity);
};

} // namespace Quor
