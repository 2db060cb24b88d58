#pragma once

#include <QByteArray>

#include <cstdint>

#include "QuorSDK.h"

namespace mainwindowtest {

// A frame record as the SDK hands it to the preview callbacks, around bytes of its own.
class FrameRecord {
public:
    // A flat grey YUY2 picture of the size.
    static FrameRecord picture(int width, int height, uint32_t type = KYV_FRAME_TYPE_KEY);
    // A record without data: a status frame of the type.
    static FrameRecord status(uint32_t type);
    // The bytes as the record's data, its size their count.
    static FrameRecord withBytes(const QByteArray& bytes, uint32_t type);

    FrameRecord& size(int width, int height);
    FrameRecord& videoLoss();
    FrameRecord& motion();
    // The data, and the size it gives, that many bytes short of the picture.
    FrameRecord& shortBy(int bytes);

    // Points at this object's bytes: valid while it lives.
    KyvFrameData* frame();
    // The record as the playback callback receives it: the frame header at byte 32.
    KyvFramePackageHeader* package();

private:
    QByteArray bytes_;
    bool hasData_ = false;
    KyvFrameData record_{};
    KyvFramePackageHeader package_{};
};

} // namespace mainwindowtest
