#pragma once

#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QVariant>

class UiCameraPreviewDecorator;

// The scene (0, 0, 400 x 300 units, grey) of the camera preview and its fixed roster of overlays, kept by
// region index: rectangles 1 to 8 (7 the object size, limited by the detection zone 6), the focus point 9 and
// the cross lines 21 and 22, all created hidden. The camera setting page owns the one scene and hands it to
// its tabs, which read and write the overlays by index in scene units; the scene reports every change of an
// overlay's picture (updateRect, UpdateCrossLine) and every finished edit by the operator (regionModified).
// Operations on an index without an overlay do nothing. GUI thread.
class UiCameraPreviewScene : public QGraphicsScene {
    Q_OBJECT
public:
    UiCameraPreviewScene();
    ~UiCameraPreviewScene() override;

    // Null rectangle when the index has no rectangle.
    QRect getRegionRect(int index);
    // Emits nothing: follow it with setRegionEnable.
    void setRegionRect(int index, QRect rect);
    // The focus point's centre; (0, 0) for anything else.
    QPoint getRegionPoint(int index);
    void setRegionPoint(int index, QPoint point);
    void setRegionCrossLine(int index, QPoint start, QPoint end, bool arrow0, bool arrow1);
    // Start, end, angle, switch of arrow 0, switch of arrow 1; empty for anything else.
    QList<QVariant> getRegionCrossLine(int index);
    void setRegionEnable(int index, bool enable);
    // Every overlay back to its start geometry, hidden when hide is true.
    void resetRegions(bool hide);

    // The overlay kept under index, or null.
    UiCameraPreviewDecorator* decoratorAt(int index) const;

public slots:
    void decoratorModified(int index);
    void decoratorUpdated(int index);
    void decoratorLimitUpdated(int index);

signals:
    void regionModified(int index);
    // index, rectangle, enabled, no handles shown, colour then one rectangle per handle.
    void updateRect(int index, QRect rect, bool enabled, bool plain, QList<QVariant> data);
    // index, enabled, band outline, colour, end-point handles, then per arrow polygon, hover state, switch.
    void UpdateCrossLine(int index, bool enabled, QPolygon band, QList<QVariant> data);

private:
    void createDecorators();
    void firstElement(int index, int kind, QList<QVariant>& out);

    QMap<int, UiCameraPreviewDecorator*> decorators_;
};
