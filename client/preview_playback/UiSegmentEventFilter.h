#pragma once

#include <QLabel>
#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

// Lets the operator drag the left and right segment handles of a time-line row. The handles are QLabels of
// the watched widget with the dynamic properties "side" ("left" or "right") and "boundry", the x that
// limits them; the filter keeps a handle within its limit and reports its final x. QLabel is complete here so
// that the signals' QLabel* arguments have a metatype for queued connections and spies.
class UiSegmentEventFilter : public QObject {
    Q_OBJECT

public:
    explicit UiSegmentEventFilter(QObject* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void segmentLabelMoved(QLabel* handle, int x);
    void showSegmentLabelToolTip(QLabel* handle, bool pressed);

private:
    bool press(QWidget* watched, QMouseEvent* event);
    bool move(QMouseEvent* event);
    bool release();
    bool accepts(int x) const;
    static int cellWidthOf(QWidget* watched);

    QLabel* heldHandle = nullptr;
    QPoint mouseAtPress;
    QPoint handleAtPress;
    int cellWidth = 0;
    int lastAcceptedX = 0;
    bool moved = false;
};
