#pragma once

#include <QString>

// One camera of a clip export: its text in the live-view camera tree and the camera id its playback opens
// with (-1 when the camera lies beyond the recorder's camera count).
struct ClipItem {
    QString label;
    int camera = -1;
};
