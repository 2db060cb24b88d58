#include "widgets/UiWheelEventEater.h"

#include <QEvent>

bool UiWheelEventEater::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) {
        return true;
    }
    return QObject::eventFilter(watched, event);
}
