#pragma once

#include "interface/preview_playback/ViewPortChannelInfo.h"

#include <QUuid>

#include <array>

// The channel table of one view page: one record per port, indexed by port number. The operations are pure
// functions shared by the view pages, the small live preview and the main window's automatic scan; each
// returns 1 on success and 0, changing nothing, for a port number outside the table.
constexpr int kViewPortCount = 36;
using ViewPortChannelTable = std::array<ViewPortChannelInfo, kViewPortCount>;

int initTable(ViewPortChannelTable& table);
int copyChannelInfo(ViewPortChannelInfo& target, const ViewPortChannelInfo& source);
int swapPorts(ViewPortChannelTable& table, int first, int second);
int setPort(ViewPortChannelTable& table, int port, const ViewPortChannelInfo& record);
// The port shows the recorder's camera on its first stream; its enable, playback and connect state stay.
int assignChannel(ViewPortChannelTable& table, int port, int recorderIndex, int cameraId, const QUuid& uuid);
// Cameras 0, 1, ... of the recorder on the ports from firstPort on; cameras beyond the last port are dropped.
int assignRecorderChannels(ViewPortChannelTable& table, int recorderIndex, int count, int firstPort,
                           const QUuid& uuid);
// Every port showing the same recorder index and camera number follows the port's connect choice.
int propagateDisplayMode(ViewPortChannelTable& table, int port);

bool isViewPort(int port);
