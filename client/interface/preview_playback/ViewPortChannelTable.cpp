/*
 * Edits a page's port records in place: reset, swap, overwrite, assign cameras and spread a
 * connect choice. Each function that takes a port checks it before touching the table, and
 * assigning a whole recorder goes through the single-port function.
 */
#include "interface/preview_playback/ViewPortChannelTable.h"

#include <utility>

bool isViewPort(int port) {
    return port >= 0 && port < kViewPortCount;
}

int initTable(ViewPortChannelTable& table) {
    table.fill(ViewPortChannelInfo());
    return 1;
}

int copyChannelInfo(ViewPortChannelInfo& target, const ViewPortChannelInfo& source) {
    target = source;
    return 1;
}

int swapPorts(ViewPortChannelTable& table, int first, int second) {
    if (!isViewPort(first) || !isViewPort(second)) {
        return 0;
    }
    std::swap(table[first], table[second]);
    return 1;
}

int setPort(ViewPortChannelTable& table, int port, const ViewPortChannelInfo& record) {
    if (!isViewPort(port)) {
        return 0;
    }
    return copyChannelInfo(table[port], record);
}

int assignChannel(ViewPortChannelTable& table, int port, int recorderIndex, int cameraId, const QUuid& uuid) {
    if (!isViewPort(port)) {
        return 0;
    }
    ViewPortChannelInfo& record = table[port];
    record.NVR_ID = recorderIndex;
    record.NVR_CH_ID = cameraId;
    record.nvrUuid = uuid;
    // Choices made for the previous camera must not carry over to the new one, so the stream and
    // quality fields return to their defaults.
    record.userStreamSelected = 0;
    record.streamMode = 0;
    record.streamCount = 2;
    record.qualityMode = 0;
    return 1;
}

int assignRecorderChannels(ViewPortChannelTable& table, int recorderIndex, int count, int firstPort,
                           const QUuid& uuid) {
    if (!isViewPort(firstPort)) {
        return 0;
    }
    // The port check ends the loop at the table's edge: four cameras from port 34 fill ports 34
    // and 35 with cameras 0 and 1. A count of zero or less assigns nothing and still returns 1.
    for (int camera = 0; camera < count && isViewPort(firstPort + camera); ++camera) {
        assignChannel(table, firstPort + camera, recorderIndex, camera, uuid);
    }
    return 1;
}

int propagateDisplayMode(ViewPortChannelTable& table, int port) {
    if (!isViewPort(port)) {
        return 0;
    }
    const ViewPortChannelInfo source = table[port];
    for (ViewPortChannelInfo& record : table) {
        // The match uses the recorder index and camera number, not the uuid. Empty ports all hold
        // -1 and -1, so calling this for one of them changes every other empty port too.
        if (record.NVR_ID == source.NVR_ID && record.NVR_CH_ID == source.NVR_CH_ID) {
            record.connetOrDisplayMode = source.connetOrDisplayMode;
        }
    }
    return 1;
}
