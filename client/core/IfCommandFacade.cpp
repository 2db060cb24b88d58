#include "core/IfCommandFacade.h"

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>

#include "core/BaseCommand.h"
#include "core/PoolJob.h"
#include "core/ProgramMainWindow.h"

namespace {

// The wait cursor while it lives, when the caller is the GUI thread of a program whose main window exists.
// Restored however the command ends, an exception included.
class WaitCursorScope {
public:
    // The main window lives on the GUI thread, the application's thread.
    static bool wanted() {
        auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        return application != nullptr && programMainWindow() != nullptr &&
               QThread::currentThread() == application->thread();
    }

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
    const bool shown_;
};

// The workers of executeAside. Each waiting GUI thread call holds one; calls made while another waits nest.
QThreadPool& asideWorkers() {
    static QThreadPool* const workers = [] {
        auto* pool = new QThreadPool;
        pool->setMaxThreadCount(8);
        pool->setExpiryTimeout(30000);
        return pool;
    }();
    return *workers;
}

// Shared by the waiting caller and the worker, which may still hold it when the caller has gone on.
struct AsideRun {
    std::atomic<bool> done{false};
    std::exception_ptr failure;
};

constexpr QEventLoop::ProcessEventsFlags kWhileAside =
    QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents;

} // namespace

void IfCommandFacade::executeAside(BaseCommand* command, int mode) {
    if (command == nullptr) {
        return;
    }
    if (!WaitCursorScope::wanted()) {
        executeCommand(command, mode);
        return;
    }
    std::optional<WaitCursorScope> waitCursor;
    if (mode != kModeWithoutCursor) {
        waitCursor.emplace();
    }
    auto run = std::make_shared<AsideRun>();
    QAbstractEventDispatcher* guiDispatcher = QAbstractEventDispatcher::instance();
    PoolJob::start(asideWorkers(), [command, run, guiDispatcher] {
        try {
            command->execute();
        } catch (...) {
            run->failure = std::current_exception();
        }
        run->done.store(true);
        guiDispatcher->wakeUp();
    });
    while (!run->done.load()) {
        QCoreApplication::processEvents(kWhileAside);
    }
    if (run->failure) {
        std::rethrow_exception(run->failure);
    }
}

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
