/*
 * Resizes a preview rectangle under a size limit held per axis, which setSizeLimit applies at once
 * and resizeWidget hands on with every handle drag.
 */
#include "setup/camera/UiCameraPreviewDecoratorObjectRect.h"

#include <QDebug>

#include <algorithm>

namespace {

// 0 stands for no limit; a wanted 500 in an extent of 400 gives 400.
double limitWithin(double wanted, double extent) {
    return wanted <= 0 ? 0 : std::min(wanted, extent);
}

} // namespace

UiCameraPreviewDecoratorObjectRect::UiCameraPreviewDecoratorObjectRect(QGraphicsItem* parent)
    : UiCameraPreviewDecoratorRect(parent) {}

UiCameraPreviewDecoratorObjectRect::~UiCameraPreviewDecoratorObjectRect() = default;

void UiCameraPreviewDecoratorObjectRect::resizeWidget(QPointF position, UiCameraPreviewDecoratorPoint* handle) {
    qDebug() << "UiCameraPreviewDecoratorObjectRect::resizeWidget--lastPressPoint:" << lastPressPoint_;
    const QSizeF scene = sceneSize(*this);
    resizeWithin(position, handle, QSizeF(scene.width() - 1, scene.height() - 1), sizeLimit());
}

void UiCameraPreviewDecoratorObjectRect::setSizeLimit(double width, double height) {
    qDebug() << "UiCameraPreviewDecoratorObjectRect::setSizeLimit" << width << height;
    const QSizeF scene = sceneSize(*this);
    maxWidth_ = limitWithin(width, scene.width());
    maxHeight_ = limitWithin(height, scene.height());
    // Each axis is checked alone, and 0 leaves it free: a limit of 120 x 0 turns 200 x 80 into 120
    // x 80.
    if (maxWidth_ != 0 && maxWidth_ < width_) {
        width_ = maxWidth_;
    }
    if (maxHeight_ != 0 && maxHeight_ < height_) {
        height_ = maxHeight_;
    }
    setRect(QRectF(origin_, QSizeF(width_, height_)));
    update();
    emit notifyUpdated(regionIndex_);
}
