#pragma once

// The 128 result buffers of the IP-camera searches, 872 bytes each (one camera record) with a one-byte in-use
// flag, process-wide. The connection manager's handler, on the SDK's event thread, copies each camera it is
// told of into a free buffer, sets its flag and hands the buffer's index on; the camera-status logic, on the
// GUI thread, clears the buffer and then the flag once it has taken the result. The flags alone hand a buffer
// over, so there is no lock: each flag is read and written as a whole byte.
constexpr int kIpCamSearchBufferCount = 128;
constexpr int kIpCamSearchBufferSize = 872;

// The index of the first buffer not in use, its address in `buffer`; -1 and null when all are used. The
// buffer stays free until setIpCamSearchBufferUsed marks it.
int acquireIpCamSearchBuffer(void** buffer);
// Sets (non-zero) or clears the in-use flag of buffer 0 to 127; other indexes do nothing.
void setIpCamSearchBufferUsed(int index, int used);
// The address of buffer 0 to 127, null for other indexes.
void* ipCamSearchBuffer(int index);
// Zeroes every buffer and clears every flag, before a new search.
void clearIpCamSearchBuffers();
