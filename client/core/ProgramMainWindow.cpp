/*
 * Keeps the main window's pointer in an atomic; null until a window is registered.
 */
#include "core/ProgramMainWindow.h"

#include <atomic>

namespace {

std::atomic<QMainWindow*> mainWindow{nullptr};

} // namespace

QMainWindow* programMainWindow() {
    return mainWindow.load();
}

void setProgramMainWindow(QMainWindow* window) {
    mainWindow.store(window);
}
