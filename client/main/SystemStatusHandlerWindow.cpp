/*
 * Runs the sleep watcher on a thread of its own and publishes this object as the process's
 * instance while it lives.
 */
#include "main/SystemStatusHandlerWindow.h"

#include "main/LogindSleepWatcher.h"

namespace {

SystemStatusHandlerWindow* processInstance = nullptr;

} // namespace

SystemStatusHandlerWindow::SystemStatusHandlerWindow(int, int) : watcher_(new LogindSleepWatcher(this)) {
    processInstance = this;
    thread_.setObjectName(QStringLiteral("SystemStatusHandler"));
    watcher_->moveToThread(&thread_);
    // Connected before the start, so the thread's first signal already reaches watch().
    connect(&thread_, &QThread::started, watcher_, &LogindSleepWatcher::watch);
    thread_.start();
}

SystemStatusHandlerWindow::~SystemStatusHandlerWindow() {
    thread_.quit();
    thread_.wait();
    // After the join, so no slot of the watcher can still be running.
    delete watcher_;
    processInstance = nullptr;
}

SystemStatusHandlerWindow* SystemStatusHandlerWindow::instance() {
    return processInstance;
}
