/*
 * Compares mouse events with the corner of the watched widget. A press there emits the signal and
 * is swallowed, a release is swallowed silently, and other events take the normal path.
 */
#include "widgets/DateEditObjectEventFilter.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

constexpr int kButtonCorner = 22;

bool inButtonCorner(const QObject* watched, const QMouseEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    // The right-most and bottom-most 22 pixels: the last pixel is at width - 1.
    const QPoint point = event->position().toPoint();
    // With a width of 100, x must exceed 77, so 78 to 99 count: 22 pixels.
    return point.x() > widget->width() - 1 - kButtonCorner && point.y() > widget->height() - 1 - kButtonCorner;
}

} // namespace

bool DateEditObjectEventFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Qt reports the second press of a quick pair as a double click, so it needs the same
    // treatment.
    case QEvent::MouseButtonDblClick:
        if (inButtonCorner(watched, static_cast<QMouseEvent*>(event))) {
            emit showCalander();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (inButtonCorner(watched, static_cast<QMouseEvent*>(event))) {
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
