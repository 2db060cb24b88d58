#pragma once

#include <QUuid>

#include <atomic>
#include <vector>

#include "main/UiMainWindow.h"

class DVRConnectManager;

namespace mainwindowtest {

// The connection manager the window is about to make goes into `manager`; `connected` turns true once it
// has logged into a recorder.
void watchConnectionManager(DVRConnectManager*& manager, std::atomic<bool>& connected);
// Cameras 0 to count-1 of the connected recorder on ports 0 to count-1.
std::vector<ViewPortChannelInfo> liveCameraNodes(DVRConnectManager& manager, QUuid recorder, int count);
// The window in live view with these nodes on a four-port page, which starts their streams.
void showOnFourPorts(MainWindow& window, std::vector<ViewPortChannelInfo>& nodes);

} // namespace mainwindowtest
