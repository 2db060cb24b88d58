#pragma once

#include <QColor>
#include <QCursor>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QVariant>

class QGraphicsItem;

// Common face of the overlays on the camera preview scene: each overlay is this QObject (signals and the
// virtual operations the scene calls) and, as its second base, a graphics item that draws it and takes the
// pointer. Geometry is in scene units; an overlay outside a scene works with a scene of 0 x 0. GUI thread.
class UiCameraPreviewDecorator : public QObject {
    Q_OBJECT
public:
    // Data kinds of getDecorator and setDecorator.
    static constexpr int kRectKind = 0;
    static constexpr int kPointKind = 1;
    static constexpr int kCrossLineKind = 2;

    UiCameraPreviewDecorator();
    ~UiCameraPreviewDecorator() override;

    virtual void initDecorator(int index, QColor colour, QList<QVariant>& parameters);
    virtual void resetDecorator(bool hide);
    virtual void setDecoratorEnable(bool enable);
    virtual bool getDecoratorEnable();
    // Appends the data of that kind; nothing for a kind the overlay does not have.
    virtual void getDecorator(int kind, QList<QVariant>* out);
    virtual void setDecorator(int kind, QList<QVariant>* in);
    // What the camera setting page needs to draw the overlay over the video.
    virtual void getGraphicsData(QVariant* out, QList<QVariant>* data);

signals:
    // The operator finished an edit.
    void notifyModified(int index);
    // The picture of the overlay changed.
    void notifyUpdated(int index);

protected:
    static QColor opaque(const QColor& colour);
    // W x H of the item's scene, 0 x 0 outside one.
    static QSizeF sceneSize(const QGraphicsItem& item);
    // The hover cursor as the application's override cursor, pushed and popped in pairs.
    void pushCursor() const;
    static void popCursor();
    // The overlay's item shown and the overlay enabled, or both not.
    void setShown(QGraphicsItem& item, bool shown);

    int regionIndex_ = 0;
    QColor colour_;
    QPen pen_{QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap};
    QCursor cursor_;
    bool enabled_ = false;
    // Reference point of a drag.
    QPointF lastPressPoint_;
};
