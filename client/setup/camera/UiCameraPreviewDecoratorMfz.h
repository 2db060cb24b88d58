#pragma once

#include "setup/camera/UiCameraPreviewDecoratorRect.h"

#include <QImage>

// The motorised-focus point: the focus image, never resizable, that the operator drags like a rectangle.
// It is read and written by its centre (data kind 1) and sized by the image file beside the program.
// GUI thread.
class UiCameraPreviewDecoratorMfz : public UiCameraPreviewDecoratorRect {
    Q_OBJECT
public:
    explicit UiCameraPreviewDecoratorMfz(QGraphicsItem* parent = nullptr);
    ~UiCameraPreviewDecoratorMfz() override;

    // Parameters: the hover cursor shape, if any.
    void initDecorator(int index, QColor colour, QList<QVariant>& parameters) override;
    void getDecorator(int kind, QList<QVariant>* out) override;
    // A centre whose image would reach outside the scene is refused.
    void setDecorator(int kind, QList<QVariant>* in) override;

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QImage image_;
};
