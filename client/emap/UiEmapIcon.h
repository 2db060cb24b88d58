#pragma once

#include <QPoint>
#include <QPushButton>

#include "interface/emap/EmapItemData.h"

// One device or map-link icon standing on the displayed map: a checkable button (checked = the red alarm
// look) carrying its item, reporting double and right clicks to the frame and dragged to a new place in
// display mode 2. Clicks never toggle it. The frame places, checks and deletes it. GUI thread.
class UiEmapIcon : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kNoPicture = 0;
    static constexpr int kFlashDot = 1;
    static constexpr int kItemPicture = 2;

    // With a receiver, the two signals go to its slots onIconDoubleClick and onIconRightClick.
    UiEmapIcon(QWidget* parent, QObject* receiver);

    // Copies the record and shows its picture; null is ignored.
    void setItemData(const EmapItemData* data);
    void setDisplayMode(int mode);

    QPoint pressPos;
    int displayMode = kNoPicture;
    // X and Y: the icon's place on the map canvas.
    EmapItemData itemData;

signals:
    void iconDoubleClick(EmapItemData item);
    // `globalPos` in screen coordinates.
    void iconRightClick(EmapItemData item, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool mayStartDrag(const QMouseEvent* event) const;
    void dragFrom(const QPoint& position);
};
