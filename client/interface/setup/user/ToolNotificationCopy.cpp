#include "interface/setup/user/ToolNotificationCopy.h"

#include <QtGlobal>

#include "core/DVRConnectManager.h"
#include "core/ServiceNumbers.h"

namespace {

// The longest progress text the device library writes ("100.000000" and a sign to spare).
constexpr qsizetype kLongestProgressText = 63;

} // namespace

ToolNotificationCopy::ToolNotificationCopy(QObject* parent) : QObject(parent) {}

void ToolNotificationCopy::start(DVRConnectManager* manager) {
    if (manager == nullptr || following()) {
        return;
    }
    connection_ = connect(
        manager, &DVRConnectManager::receivedNotifciation, this,
        [this](QUuid recorder, int service, KyvCode event, void* data, void* code) {
            onNotification(recorder, service, event, data, code);
        },
        Qt::DirectConnection);
}

void ToolNotificationCopy::stop() {
    disconnect(connection_);
    connection_ = QMetaObject::Connection();
}

bool ToolNotificationCopy::isProgressEvent(KyvCode event) {
    return event == KYVCODE_M_TOOL_UPLOAD_PROGRESS || event == KYVCODE_M_TOOL_UPGRADE_PROGRESS ||
           event == KYVCODE_M_TOOL_DOWNLOAD_PROGRESS;
}

// The device library hands a tool progress event its text as the data and the session as the last argument.
void ToolNotificationCopy::onNotification(const QUuid& recorder, int service, KyvCode event, void* data,
                                          void* code) {
    QByteArray text;
    if (service == kToolService && isProgressEvent(event) && data != nullptr) {
        const char* progress = static_cast<const char*>(data);
        text = QByteArray(progress, static_cast<qsizetype>(qstrnlen(progress, kLongestProgressText)));
    }
    emit copied(recorder, service, event, reinterpret_cast<qintptr>(code), text);
}
