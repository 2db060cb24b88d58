/*
 * Takes the result list of a recorder's IP-camera search apart and passes the cameras to the
 * connection manager one by one, each in a buffer from a fixed pool. A buffer is acquired, filled,
 * marked used and then relayed, in that order.
 */
#include "core/DVRConnectManagerIpCamSearchCallback.h"

#include <QThread>
#include <QtDebug>

#include <cstring>

#include "core/DVRConnectManager.h"
#include "core/IpCamSearchBuffers.h"
#include "core/IpCamSearchResultText.h"
#include "core/PldLog.h"

namespace {

constexpr int kIpCamSearchService = 12;
constexpr int kGapBetweenCamerasMs = 50;

// The copy below has no length check of its own; this equality is what keeps it within the buffer.
static_assert(sizeof(IpCamSearchResult) == kIpCamSearchBufferSize, "a result buffer holds one camera record");

} // namespace

int32_t DVRConnectManagerIpCamSearchCallback(KyvHandle device, KyvHandle service, int32_t event, void* data,
                                             int32_t) {
    const auto* found = static_cast<const KyvSearchedIpCamResult*>(data);
    if (found == nullptr) {
        return 0;
    }
    qDebug() << "in DVRConnectManagerIpCamSearchCallback: count" << found->count;
    if (found->count == 0) {
        DVRConnectManager::relayNotification(kIpCamSearchService, device, service, event, nullptr, 0);
        return 0;
    }
    for (uint32_t i = 0; i < found->count; ++i) {
        const IpCamSearchResult& camera = found->entries[i];
        void* buffer = nullptr;
        const int index = acquireIpCamSearchBuffer(&buffer);
        // A full pool costs just this camera: the loop goes on, and a later one is relayed if a
        // buffer is free by then.
        if (index < 0) {
            writePldLog(kErrorLevel, __FILE__, __LINE__, __func__,
                        "IP-camera search result %u dropped: all %d result buffers are in use", i,
                        kIpCamSearchBufferCount);
            continue;
        }
        qDebug() << "index: " << index << "record: " << buffer;
        std::memcpy(buffer, &camera, sizeof camera);
        qDebug() << "record->ipAddress"
                 << IpCamSearchResultText::address(*static_cast<const IpCamSearchResult*>(buffer));
        // Marked before the relay, since a receiver that frees the buffer at once would otherwise
        // have its release overwritten.
        setIpCamSearchBufferUsed(index, 1);
        DVRConnectManager::relayNotification(kIpCamSearchService, device, service, event, buffer, index);
        QThread::msleep(kGapBetweenCamerasMs);
    }
    return 0;
}
