#pragma once

// Reads a camera's kind from the live view's camera tree as UiGlobalHolder holds it: what the PTZ logic
// hands over as its camera-kind reader. The caller holds the camera-tree lock.
class UiCameraTreeCameraKind {
public:
    // 0 analog camera, 1 IP camera; -1 when no tree is registered or it has no camera at that position.
    static int read(int serverIndex, int channel);
};
