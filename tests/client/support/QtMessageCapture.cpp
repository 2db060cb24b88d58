#include "QtMessageCapture.h"

#include <atomic>

namespace testsupport {

namespace {

std::atomic<QtMessageCapture*> current{nullptr};

} // namespace

QtMessageCapture::QtMessageCapture(QtMsgType type) : type_(type), previous_(qInstallMessageHandler(&handle)) {
    current.store(this);
}

QtMessageCapture::~QtMessageCapture() {
    qInstallMessageHandler(previous_);
    current.store(nullptr);
}

QList<QString> QtMessageCapture::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

void QtMessageCapture::clear() {
    std::lock_guard lock(mutex_);
    messages_.clear();
}

void QtMessageCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageCapture* capture = current.load();
    if (capture == nullptr) {
        return;
    }
    if (type != capture->type_) {
        if (capture->previous_ != nullptr) {
            capture->previous_(type, context, message);
        }
        return;
    }
    std::lock_guard lock(capture->mutex_);
    capture->messages_.append(message);
}

} // namespace testsupport
