/*
 * Holds a static pool of result buffers shared between threads. A writer acquires a free buffer,
 * fills it and marks it used, then passes its index on; the reader fetches the address by index
 * and clears the flag to free it.
 */
#include "interface/setup/camera/IpCamSearchBuffers.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtDebug>

#include <array>
#include <cstdint>

namespace {

// Results are written on the SDK's threads and taken on the GUI thread.
QMutex buffersMutex;
std::array<std::array<uint8_t, kIpCamSearchBufferSize>, kIpCamSearchBufferCount> searchedBuffers{};
std::array<int, kIpCamSearchBufferCount> searchedDirtyBitBuffer{};

bool isBufferIndex(int index) {
    return index >= 0 && index < kIpCamSearchBufferCount;
}

} // namespace

int acquireIpCamSearchBuffer(void** buffer) {
    QMutexLocker lock(&buffersMutex);
    for (int index = 0; index < kIpCamSearchBufferCount; ++index) {
        // Any value other than 0 counts as in use; the lowest free index wins.
        if (searchedDirtyBitBuffer[static_cast<size_t>(index)] == 0) {
            *buffer = searchedBuffers[static_cast<size_t>(index)].data();
            qDebug() << "GETBuffer--index: " << index << "buffer: " << *buffer;
            return index;
        }
    }
    return -1;
}

void setIpCamSearchBufferUsed(int index, int used) {
    if (!isBufferIndex(index)) {
        return;
    }
    QMutexLocker lock(&buffersMutex);
    searchedDirtyBitBuffer[static_cast<size_t>(index)] = used;
    qDebug() << "searchedDirtyBitBuffer[" << index << "] = " << used;
}

// Takes no lock, because the storage is static and its addresses never change; the mutex covers
// the flags.
void* ipCamSearchBuffer(int index) {
    return isBufferIndex(index) ? searchedBuffers[static_cast<size_t>(index)].data() : nullptr;
}
