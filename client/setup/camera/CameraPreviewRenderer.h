#pragma once

#include <QRect>
#include <QString>

#include "render/VideoOverlayItem.h"

// What the camera setting page draws with: the calls it makes on the setup area's renderer, gathered so that
// a test can put a recording renderer in the renderer's place. The preview stream's callback thread and the
// GUI thread both call it; the renderer behind it serialises drawing.
class CameraPreviewRenderer {
public:
    virtual ~CameraPreviewRenderer() = default;

    virtual void update(const uchar* picture, int width, int height, const QRect& rect, bool selected,
                        const QString& text, int cell) = 0;
    virtual void updateErrorImage(int image, const QRect& rect, bool selected, const QString& text, int cell) = 0;
    virtual int updateVisualRange(const uchar* bytes, int count, const QRect& rect, int cell) = 0;
    virtual void setVisualRangeMode(bool on) = 0;
    virtual void setRegionDrawing(bool on) = 0;
    virtual void setRegionContent(int slot, const VideoOverlayItem& item) = 0;
};
