#include "QtMessageCapture.h"

#include <mutex>

namespace testsupport {

namespace {

// Guards the capture the handler writes to: a thread that is already inside the handler when the capture
// goes away must not reach it, so the pointer is read and used under the same lock that ends its life.
std::mutex captureMutex;
QtMessageCapture* current = nullptr;

QtMessageCapture* currentCapture() {
    std::lock_guard lock(captureMutex);
    return current;
}

} // namespace

QtMessageCapture::QtMessageCapture(QtMsgType type)
    : type_(type), previous_(qInstallMessageHandler(&handle)), outer_(currentCapture()) {
    std::lock_guard lock(captureMutex);
    current = this;
}

QtMessageCapture::~QtMessageCapture() {
    {
        std::lock_guard lock(captureMutex);
        current = outer_;
    }
    qInstallMessageHandler(previous_);
}

QList<QString> QtMessageCapture::messages() const {
    std::lock_guard lock(captureMutex);
    return messages_;
}

qsizetype QtMessageCapture::count(const QString& message) const {
    std::lock_guard lock(captureMutex);
    return messages_.count(message);
}

void QtMessageCapture::clear() {
    std::lock_guard lock(captureMutex);
    messages_.clear();
}

void QtMessageCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtMessageHandler forward = nullptr;
    {
        std::lock_guard lock(captureMutex);
        if (current == nullptr) {
            return;
        }
        for (QtMessageCapture* capture = current; capture != nullptr; capture = capture->outer_) {
            if (type == capture->type_) {
                capture->messages_.append(message);
                return;
            }
            forward = capture->previous_;
        }
    }
    // Outside the lock: the handler before may write messages of its own.
    if (forward != nullptr) {
        forward(type, context, message);
    }
}

} // namespace testsupport
