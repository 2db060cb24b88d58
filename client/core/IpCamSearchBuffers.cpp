#include "core/IpCamSearchBuffers.h"

#include <QtDebug>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

using InUseFlag = std::atomic<uint8_t>;
static_assert(sizeof(InUseFlag) == 1 && InUseFlag::is_always_lock_free, "an in-use flag is one whole byte");

// Written by the event thread while its flag is clear, read and cleared by the GUI thread while it is set.
std::array<std::array<uint8_t, kIpCamSearchBufferSize>, kIpCamSearchBufferCount> searchedBuffers{};
// Release on every store and acquire on every load, so that a buffer's bytes travel with its flag.
std::array<InUseFlag, kIpCamSearchBufferCount> searchedDirtyBitBuffer{};

bool isBufferIndex(int index) {
    return index >= 0 && index < kIpCamSearchBufferCount;
}

} // namespace

int acquireIpCamSearchBuffer(void** buffer) {
    for (int index = 0; index < kIpCamSearchBufferCount; ++index) {
        if (searchedDirtyBitBuffer[static_cast<size_t>(index)].load(std::memory_order_acquire) == 0) {
            *buffer = searchedBuffers[static_cast<size_t>(index)].data();
            qDebug() << "GETBuffer--index: " << index << "buffer: " << *buffer;
            return index;
        }
    }
    *buffer = nullptr;
    return -1;
}

void setIpCamSearchBufferUsed(int index, int used) {
    if (!isBufferIndex(index)) {
        return;
    }
    qDebug() << "searchedDirtyBitBuffer[" << index << "] = " << used;
    searchedDirtyBitBuffer[static_cast<size_t>(index)].store(used != 0 ? 1 : 0, std::memory_order_release);
}

void* ipCamSearchBuffer(int index) {
    return isBufferIndex(index) ? searchedBuffers[static_cast<size_t>(index)].data() : nullptr;
}

void clearIpCamSearchBuffers() {
    for (size_t index = 0; index < searchedBuffers.size(); ++index) {
        std::memset(searchedBuffers[index].data(), 0, kIpCamSearchBufferSize);
        searchedDirtyBitBuffer[index].store(0, std::memory_order_release);
    }
}
