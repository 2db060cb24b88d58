#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

#include <cstdint>

#include "KyvCode.h"

class DVRConnectManager;

// Follows the connection manager's recorder notifications for an object of the GUI thread. The manager emits
// them on the device library's thread with pointers that stay valid only during that call, so the tool
// service's progress text is copied there, and `copied` carries the copy and the event's number on, queued to
// the owner's thread. Other services' events go on with an empty text. Owned by one dialog.
class ToolNotificationCopy : public QObject {
    Q_OBJECT

public:
    explicit ToolNotificationCopy(QObject* parent);

    // From now on until stop; a second start while following changes nothing.
    void start(DVRConnectManager* manager);
    void stop();
    bool following() const { return static_cast<bool>(connection_); }

    // The events that carry a progress text in place of a number.
    static bool isProgressEvent(KyvCode event);

signals:
    // `code` is the event's number (the last argument); `text` the progress text of a progress event.
    void copied(QUuid recorder, int service, KyvCode event, qintptr code, QByteArray text);

private:
    void onNotification(const QUuid& recorder, int service, KyvCode event, void* data, void* code);

    QMetaObject::Connection connection_;
};
