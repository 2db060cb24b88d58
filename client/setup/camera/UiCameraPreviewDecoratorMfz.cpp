/*
 * Makes a movable rectangle out of an image and translates between the image's centre, used by
 * callers, and the top-left corner, used by the base class.
 */
#include "setup/camera/UiCameraPreviewDecoratorMfz.h"

#include <QDebug>
#include <QPainter>

// The path is relative, so the image is looked up from the working directory; if it cannot be
// loaded, its width and height are 0 and so is the rectangle.
UiCameraPreviewDecoratorMfz::UiCameraPreviewDecoratorMfz(QGraphicsItem* parent)
    : UiCameraPreviewDecoratorRect(parent), image_(QStringLiteral("./images/CameraSetup/MFZ/focus_point.png")) {}

UiCameraPreviewDecoratorMfz::~UiCameraPreviewDecoratorMfz() = default;

void UiCameraPreviewDecoratorMfz::initDecorator(int index, QColor colour, QList<QVariant>& parameters) {
    qDebug() << "UiCameraPreviewDecoratorMfz::initDecorator";
    QList<QVariant> rectParameters{parameters.isEmpty() ? QVariant(static_cast<int>(Qt::DragMoveCursor))
                                                        : parameters.first(),
                                   false, QRectF(0, 0, image_.width(), image_.height())};
    UiCameraPreviewDecoratorRect::initDecorator(index, colour, rectParameters);
}

void UiCameraPreviewDecoratorMfz::getDecorator(int kind, QList<QVariant>* out) {
    qDebug() << "UiCameraPreviewDecoratorMfz::getDecorator";
    if (kind != kPointKind || out == nullptr) {
        return;
    }
    const QPointF centre = pos() + QPointF(image_.width() / 2, image_.height() / 2);
    out->append(centre.toPoint());
}

void UiCameraPreviewDecoratorMfz::setDecorator(int kind, QList<QVariant>* in) {
    qDebug() << "UiCameraPreviewDecoratorMfz::setDecorator";
    if (kind != kPointKind || in == nullptr || in->isEmpty()) {
        return;
    }
    // The halves are whole-number divisions here and in getDecorator, so they match: an image 25
    // wide with its centre at 100 gets a left edge of 88, and 88 + 12 is 100 again.
    const QPointF centre = in->first().toPointF();
    // The caller's list is reused and holds the rectangle afterwards.
    in->clear();
    in->append(QRectF(centre.x() - image_.width() / 2, centre.y() - image_.height() / 2, image_.width(),
                      image_.height()));
    UiCameraPreviewDecoratorRect::setDecorator(kRectKind, in);
}

void UiCameraPreviewDecoratorMfz::paint(QPainter* painter, const QStyleOptionGraphicsItem* /*option*/,
                                        QWidget* /*widget*/) {
    painter->drawImage(rect(), image_);
}
