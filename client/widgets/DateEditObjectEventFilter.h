#pragma once

#include <QObject>

// Watches a date edit and asks for the pop-up calendar when the user presses its button corner (the
// 22 x 22 pixel square at the bottom right); that press and its release go no further.
class DateEditObjectEventFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void showCalander();
};
