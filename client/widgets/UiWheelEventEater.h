#pragma once

#include <QObject>

// An event filter that swallows mouse-wheel events, so turning the wheel over a tab bar does not switch
// tabs.
class UiWheelEventEater : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
