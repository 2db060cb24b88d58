// The media packet of a preview stream of camera 3 as the fuzz targets drive it: every part payload goes
// through frame validation into an entry, as in a preview packet.
#pragma once

#include "DeviceInfo.h"
#include "FrameEntry.h"
#include "HLSPacket.h"
#include "PreviewFrame.h"

namespace Quor::Fuzz {

class FuzzedPreviewPacket : public HLSPacket {
public:
    explicit FuzzedPreviewPacket(const DeviceInfo& record) : HLSPacket(nullptr, record) {
        MediaPathParts parts;
        parts.area = "PV";
        parts.mediaKind = "V";
        parts.streamNumber = "0";
        parts.camera = "3";
        setPathParts(parts);
        setListUrl("/Quor/PV/list/3.m3u8");
        setMode(kModeRunning);
        entry_.record = &record_;
    }
    ~FuzzedPreviewPacket() override { PreviewFrame::releaseBuffer(entry_.buffer, entry_.capacity); }

    const char* buildCommand(int32_t, void*, intptr_t) override { return ""; }
    int sendCommand(int32_t, void*, intptr_t) override { return 0; }
    void onMultipartPayLoad(const uint8_t* payload, int length) override {
        PreviewFrame::store(payload, static_cast<size_t>(length), frameLayout(), FrameEntry::Kind::kVideo,
                            entry_);
    }

private:
    KyvFrameData record_{};
    FrameEntry entry_;
};

} // namespace Quor::Fuzz
