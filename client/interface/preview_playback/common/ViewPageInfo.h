#pragma once

#include <QString>

#include "interface/preview_playback/ViewPortChannelInfo.h"

// One view page as the page store keeps it: its layout, its tab text and the channel records of its ports.
// The nodes belong to the store; a record read out of the store points at the store's own nodes.
struct ViewPageInfo {
    // The page exists (has a tab).
    bool isActive = false;
    // The page shows one port enlarged.
    bool isSingleMode = false;
    int32_t divisionMode = 3;
    // The port whose audio was on, -1 for none; never written to the file.
    int32_t audioChannel = -1;
    int32_t startChannel = 0;
    // The port shown in single mode.
    int32_t singleChannel = -1;
    QString title;
    ViewPortChannelInfo* nodes = nullptr;
};
