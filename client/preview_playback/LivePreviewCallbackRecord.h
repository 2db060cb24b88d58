#pragma once

#include <QObject>

#include <cstdint>

// The user data of every stream of a small live preview: the shared preview callback tells it from a wall
// port's number and takes the widget that draws the frame from it.
struct LivePreviewCallbackRecord {
    int32_t kind = 0;
    QObject* widget = nullptr;

    static constexpr int32_t kLivePreview = 4;
};
