#pragma once

#include "setup/camera/UiCameraPreviewDecoratorRect.h"

// The object-size rectangle of the video analytics: a preview rectangle whose resize stops one unit short
// of the scene's right and bottom edges and never makes it larger than its size limit, which the scene takes
// from the detection zone. Moving and placing it do not look at the limit. GUI thread.
class UiCameraPreviewDecoratorObjectRect : public UiCameraPreviewDecoratorRect {
    Q_OBJECT
public:
    explicit UiCameraPreviewDecoratorObjectRect(QGraphicsItem* parent = nullptr);
    ~UiCameraPreviewDecoratorObjectRect() override;

    void resizeWidget(QPointF position, UiCameraPreviewDecoratorPoint* handle) override;
    // 0 or less: no limit; at most the scene. Shrinks the rectangle to the limit, keeping its top-left.
    void setSizeLimit(double width, double height);
    // 0 x 0 when there is none.
    QSizeF sizeLimit() const {
        return {maxWidth_, maxHeight_};
    }

private:
    double maxWidth_ = 0;
    double maxHeight_ = 0;
};
