/*
 * Converts status digits to byte values, as many as the smallest of the requested count, the text
 * length and the area's capacity.
 */
#include "RecordStatusText.h"

#include <algorithm>
#include <cstring>

namespace Quor {

void RecordStatusText::writeMonth(const char* text, int32_t count, uint8_t* area, size_t capacity) {
    // Count 4 with text "0110" writes 0, 1, 1 and then the closing 0; count 0 writes just the
    // closing 0.
    const size_t written = writeValues(text, count - 1, area, capacity);
    if (written < capacity)
        area[written] = 0;
}

void RecordStatusText::writeDay(const char* text, int32_t count, uint8_t* area, size_t capacity) {
    writeValues(text, count, area, capacity);
}

size_t RecordStatusText::writeValues(const char* text, int32_t count, uint8_t* area, size_t capacity) {
    if (count <= 0)
        return 0;
    const size_t written = std::min({static_cast<size_t>(count), std::strlen(text), capacity});
    for (size_t i = 0; i < written; ++i)
        area[i] = static_cast<uint8_t>(text[i] - '0');
    return written;
}

} // namespace Quor
