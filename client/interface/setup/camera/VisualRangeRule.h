#pragma once

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <cstring>

#include "QuorSDK.h"

// How a region tab finds a camera's visual range (the pixel space of the regions it stores) from the items
// of its capability: a mode of exactly "Fixed" takes the NTSC or the PAL pair by a video standard word, the
// recorder's for an analog model and the camera's stream record's otherwise (0 is NTSC); any other mode
// takes the size of the camera's region picture. An analog model never uses the picture; a camera that is
// not analog has no range without one. A range with a side of 0 or less is none (QSize()). GUI thread: the
// word is read with a request of its own.
class VisualRangeRule {
public:
    // The rule of a capability record with the items VisualRangeMode and NTSC_ and PAL_VisualRangeWidth and
    // Height.
    template <typename Capability> static VisualRangeRule of(const Capability& record) {
        return VisualRangeRule(QByteArray(record.VisualRangeMode,
                                          static_cast<qsizetype>(strnlen(record.VisualRangeMode,
                                                                         sizeof record.VisualRangeMode))),
                               QSize(record.NTSC_VisualRangeWidth, record.NTSC_VisualRangeHeight),
                               QSize(record.PAL_VisualRangeWidth, record.PAL_VisualRangeHeight));
    }

    VisualRangeRule(QByteArray mode, QSize ntsc, QSize pal);

    bool isFixed() const;
    // An analog model's range; asks the selected recorder for its video standard when the mode is "Fixed".
    QSize analogRange() const;
    // The range of a camera that is not analog with that region picture (null: none); asks the camera for its
    // stream record when there is a picture and the mode is "Fixed".
    QSize cameraRange(int32_t camera, const RegionImageRecord* picture) const;

private:
    QSize pairOf(int32_t videoStandard) const;

    QByteArray mode;
    QSize ntsc;
    QSize pal;
};
