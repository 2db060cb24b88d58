/*
 * Takes a test from a window not yet made to live cameras on its page. The observer has to be set
 * before the window is constructed, the nodes are built once the manager knows the recorder, and
 * the page gets them last. The manager pointer and the flag are the caller's and are held by
 * reference, so they must outlive the observer and the connection.
 */
#include "LiveCameraPage.h"

#include "core/DVRConnectManager.h"
#include "preview_playback/UiViewPageWidget.h"

namespace mainwindowtest {

namespace {

constexpr int kLiveView = 0;
constexpr int kFourPorts = 1;

} // namespace

void watchConnectionManager(DVRConnectManager*& manager, std::atomic<bool>& connected) {
    DVRConnectManager::setConstructionObserver([&manager, &connected](DVRConnectManager& made) {
        manager = &made;
        // A direct connection runs the lambda in the emitting thread, without an event loop, hence
        // the atomic flag.
        QObject::connect(
            &made, &DVRConnectManager::deviceConnected, &made, [&connected](QUuid) { connected = true; },
            Qt::DirectConnection);
    });
}

std::vector<ViewPortChannelInfo> liveCameraNodes(DVRConnectManager& manager, QUuid recorder, int count) {
    const int index = manager.getIndexByUUID(recorder);
    std::vector<ViewPortChannelInfo> nodes(static_cast<std::size_t>(count));
    for (int port = 0; port < count; ++port) {
        ViewPortChannelInfo& node = nodes[static_cast<std::size_t>(port)];
        node.NVR_ID = index;
        node.NVR_CH_ID = port;
        node.nvrUuid = recorder;
        node.cameraEnable = 1;
        node.connetOrDisplayMode = ViewPortChannelInfo::kConnect;
    }
    return nodes;
}

void showOnFourPorts(MainWindow& window, std::vector<ViewPortChannelInfo>& nodes) {
    window.toolBarExchange(kLiveView);
    window.getViewPage()->setChannelTable(nodes.data(), static_cast<int>(nodes.size()));
    window.updateDisplay(kFourPorts);
}

} // namespace mainwindowtest
