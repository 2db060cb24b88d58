#pragma once

#include <cstdint>

#include "FrameEntry.h"

namespace Quor {

// Makes a video entry's buffer hold dataSize bytes (no data needs no buffer). A buffer that is too small is
// freed and a zeroed one with 5% to spare takes its place. False when that allocation failed; the entry is
// then without buffer.
bool growVideoBuffer(FrameEntry& entry, uint32_t dataSize);
void freeFrameBuffer(FrameEntry& entry);

} // namespace Quor
