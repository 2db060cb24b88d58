#pragma once

#include <cstdint>

#include "QuorSDK.h"
#include "preview_playback/LivePreviewCallbackRecord.h"
#include "preview_playback/UiLivePreview.h"

namespace livepreviewtest {

// What the main window's shared preview callback does with user data that is no wall port: the frame goes
// to the small live preview named in the record.
inline void sharedPreviewCallback(KyvHandle, KyvUserDefinedData userData, KyvFrameData* frame) {
    const auto port = reinterpret_cast<intptr_t>(userData);
    if (port >= 0 && port < 36) {
        return;
    }
    QObject* widget = static_cast<const LivePreviewCallbackRecord*>(userData)->widget;
    if (widget != nullptr && widget->inherits("UiLivePreview")) {
        static_cast<UiLivePreview*>(widget)->drawChannelEvent(frame);
    }
}

} // namespace livepreviewtest
