#pragma once

#include <QObject>
#include <QUuid>

#include "KyvCode.h"
#include "core/DVRConnectManager.h"

namespace searchtest {

// The manager's data-search notifications (service 3) go to the viewer's onReceivedNotifciation, queued, as
// the main window relays them.
template <typename Viewer>
void relayDataSearch(DVRConnectManager* manager, Viewer* viewer) {
    constexpr int kDataSearchService = 3;
    QObject::connect(
        manager, &DVRConnectManager::receivedNotifciation, viewer,
        [viewer](QUuid recorder, int service, KyvCode code, void* data, void* detail) {
            if (service == kDataSearchService)
                viewer->onReceivedNotifciation(recorder, code, data, detail);
        },
        Qt::QueuedConnection);
}

} // namespace searchtest
