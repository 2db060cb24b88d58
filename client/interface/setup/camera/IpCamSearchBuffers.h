#pragma once

// The 128 result buffers of the IP-camera searches, 872 bytes each (one camera record) with an in-use flag.
// The connection manager copies each camera it is told of into a free buffer and hands the buffer's index
// on; the camera-status logic clears the flag once it has taken the result.
constexpr int kIpCamSearchBufferCount = 128;
constexpr int kIpCamSearchBufferSize = 872;

// The index of the first buffer not in use, its address in `buffer`; -1 and no address when all are used.
// The buffer stays free until setIpCamSearchBufferUsed marks it.
int acquireIpCamSearchBuffer(void** buffer);
// Sets (non-zero) or clears the in-use flag of buffer 0 to 127; other indexes do nothing.
void setIpCamSearchBufferUsed(int index, int used);
// The address of buffer 0 to 127, null for other indexes.
void* ipCamSearchBuffer(int index);
