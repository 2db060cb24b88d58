#pragma once

#include "QuorSDK.h"

// Frame types that stand for a status image in place of a picture.
enum StatusFrameType {
    FrameDisabled = 257,
    FrameDisplay = 258,
    FrameVideoLoss = 259,
    FrameNoImage = 260,
    FrameNoData = 261
};

// The renderer's status image kind (0 disabled, 1 display, 2 video loss, 3 none, 4 no data) a frame record
// stands for, or kPictureFrame when it is to be drawn as a picture.
constexpr int kPictureFrame = -1;
int frameStatusImage(const KyvFrameData& frame);

// Whether the record carries the whole YUY2 picture its header claims: a recorder's record may claim more
// pixels than its buffer holds.
bool carriesWholePicture(const KyvFrameData& frame);
