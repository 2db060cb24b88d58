#pragma once

#include <cstdint>

// Packed YUY2 pictures (Y0 U Y1 V per pixel pair, rows top to bottom, width even) to packed RGB, BT.601 studio
// range in fixed point. Stateless: the caller owns and sizes both buffers; any thread may call at any time.

// 3 bytes per pixel in the order R, G, B, rows of 3 x width bytes, top row first. Always true; a width below 2
// or a height of 0 writes nothing.
bool convertYuy2ToRgb888(int width, int height, const uint8_t* source, uint8_t* destination);

// A 4-byte slot per pixel holding B, G, R (the fourth byte is not written), rows of 4 x width bytes, bottom row
// first as in a device-independent bitmap. Always true; a width below 2 or a height of 0 writes nothing.
bool convertYuy2ToBgr32BottomUp(int width, int height, const uint8_t* source, uint8_t* destination);
