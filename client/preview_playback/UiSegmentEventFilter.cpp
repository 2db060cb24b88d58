/*
 * Turns mouse events of a watched widget into a horizontal drag of one of its handle labels. A
 * press on a handle records the start positions, each move computes a new x from them and applies
 * it if accepts allows it, and the release reports the last accepted x. heldHandle marks a running
 * drag; without it, moves and releases pass through to the widget.
 */
#include "preview_playback/UiSegmentEventFilter.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidget>

namespace {

constexpr int kSegmentHandleY = 3;
const char* const kLeftPressed = "./images/PlaybackBar/left-dw.png";
const char* const kRightPressed = "./images/PlaybackBar/right-dw.png";
const char* const kLeftReleased = "./images/PlaybackBar/left-up.png";
const char* const kRightReleased = "./images/PlaybackBar/right-up.png";

bool isLeftHandle(const QLabel* handle) {
    return handle->property("side").toString() == QLatin1String("left");
}

} // namespace

UiSegmentEventFilter::UiSegmentEventFilter(QObject* parent) : QObject(parent) {}

bool UiSegmentEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget != nullptr && press(widget, static_cast<QMouseEvent*>(event));
    }
    case QEvent::MouseMove:
        return heldHandle != nullptr && move(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease:
        return heldHandle != nullptr && release();
    default:
        return false;
    }
}

bool UiSegmentEventFilter::press(QWidget* watched, QMouseEvent* event) {
    cellWidth = cellWidthOf(watched);
    const QPoint mouse = event->position().toPoint();
    auto* handle = qobject_cast<QLabel*>(watched->childAt(mouse));
    if (handle == nullptr)
        return false;
    // Labels without a known side are not handles: returning false leaves the press to the widget
    // and starts no drag.
    const QString side = handle->property("side").toString();
    if (side == QLatin1String("left"))
        handle->setPixmap(QPixmap(kLeftPressed));
    else if (side == QLatin1String("right"))
        handle->setPixmap(QPixmap(kRightPressed));
    else
        return false;
    heldHandle = handle;
    handleAtPress = handle->pos();
    mouseAtPress = mouse;
    // Until a move is accepted the handle stays where it was pressed.
    lastAcceptedX = handleAtPress.x();
    emit showSegmentLabelToolTip(handle, true);
    return true;
}

bool UiSegmentEventFilter::move(QMouseEvent* event) {
    // Measured from the press, so rounding or refused moves do not add up. A handle at 40 pressed
    // at 43 goes to 57 when the mouse reaches 60.
    const int x = handleAtPress.x() + (event->position().toPoint().x() - mouseAtPress.x());
    if (accepts(x)) {
        lastAcceptedX = x;
        heldHandle->move(x, kSegmentHandleY);
    }
    emit showSegmentLabelToolTip(heldHandle, false);
    // Set even when the position was refused; the release then reports lastAcceptedX, at worst the
    // x of the press.
    moved = true;
    return true;
}

bool UiSegmentEventFilter::release() {
    QLabel* handle = heldHandle;
    handle->setPixmap(QPixmap(isLeftHandle(handle) ? kLeftReleased : kRightReleased));
    if (moved)
        emit segmentLabelMoved(handle, lastAcceptedX);
    heldHandle = nullptr;
    moved = false;
    return true;
}

// An x out of range is refused, not clamped. In a cell 200 wide, a right handle 10 wide may go
// from its boundary to 190.
bool UiSegmentEventFilter::accepts(int x) const {
    const int boundary = heldHandle->property("boundry").toInt();
    if (isLeftHandle(heldHandle))
        return x >= 0 && x <= boundary;
    return x >= boundary && x <= cellWidth - heldHandle->width();
}

// Climbs from the watched widget to the enclosing table and measures the cell at row 0, column 1.
// Without a table or cell widget the width is 0.
int UiSegmentEventFilter::cellWidthOf(QWidget* watched) {
    for (QObject* up = watched->parent(); up != nullptr; up = up->parent()) {
        if (auto* table = qobject_cast<QTableWidget*>(up)) {
            QWidget* cell = table->cellWidget(0, 1);
            return cell != nullptr ? cell->width() : 0;
        }
    }
    return 0;
}
