#include "core/IfCommandFacade.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include "core/BaseCommand.h"
#include "core/ProgramMainWindow.h"

namespace {

// The wait cursor while it lives, when the caller is the GUI thread of a program whose main window exists.
// Restored however the command ends, an exception included.
class WaitCursorScope {
public:
    WaitCursorScope() : shown_(wanted()) {
        if (shown_) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
    }
    ~WaitCursorScope() {
        if (shown_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    // The main window lives on the GUI thread, the application's thread.
    static bool wanted() {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        return application != nullptr && programMainWindow() != nullptr &&
               QThread::currentThread() == application->thread();
    }

    const bool shown_;
};

} // namespace

void IfCommandFacade::executeCommand(BaseCommand* command, int mode) {
    if (command == nullptr) {
        return;
    }
    if (mode == kModeWithoutCursor) {
        command->execute();
        return;
    }
    WaitCursorScope waitCursor;
    command->execute();
}
