// The title frame's Setup button: the window's own setup page, or the outside setup program when the client's
// settings name one.
#include "main/UiMainWindow.h"

#include "ui_UiMainWindow.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include "core/CmsInfo.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UserRightType.h"
#include "main/SetupProgramWindow.h"
#include "widgets/ShowMessageBox.h"

namespace {

// Answers the Setup button by showing the window's own setup page, or by starting a separate
// program and waiting for its window. A running program is raised and not started twice. After a
// start, a timer looks for the window from the event loop, so the client stays responsive, and
// setupWindowSearch_ being set marks that a start is under way.
constexpr int kSetupWindowSearchMs = 100;
constexpr int kSetupWindowPatienceMs = 10000;

} // namespace

void MainWindow::SwitchToSetupPage() {
    if (closing_) {
        return;
    }
    if (!isCurrentUserAuthorized(RightSetup)) {
        warnUnauthorized();
        return;
    }
    // Read from the settings at each press, so a changed setup program counts from the next press
    // on.
    CmsInfo info;
    info.load();
    if (info.getSetupProgram().isEmpty()) {
        openOwnSetupPage();
        return;
    }
    QVBoxLayout* layout = currentPageLayout();
    closePageToolWindows(layout, false);
    // The preview or playback page gets back the tool window remembered for it, chosen by
    // comparing the current layout.
    restoreDockedToolWindow(layout, layout == previewPageLayout_ ? dockedPreviewToolWindow_
                                                                 : dockedPlaybackToolWindow_);
    startSetupProgram();
}

void MainWindow::openOwnSetupPage() {
    emit setSetupCheckStatus(true);
    ui_->btnPreview->setChecked(false);
    ui_->btnPlayback->setChecked(false);
    showModePage(kSetupMode);
}

void MainWindow::startSetupProgram() {
    // Without this a second press during the wait would start a second program, as its window
    // cannot be found yet.
    if (setupWindowSearch_ != nullptr) {
        return;
    }
    SetupProgramWindow found = SetupProgramWindow::find();
    if (found.exists()) {
        found.raise();
        return;
    }
    CmsInfo info;
    info.load();
    // Passed as a list with no shell between, so a user name with spaces stays one argument.
    QStringList arguments{QStringLiteral("-monitor"), QStringLiteral("0"), QStringLiteral("-loginuser"),
                          getCurrentUserName()};
    if (consoleFlag_) {
        arguments << QStringLiteral("-console");
    }
    // Success means only that the process was started; whether its window appears is found out by
    // the timer below.
    if (!QProcess::startDetached(info.getSetupProgram(), arguments)) {
        showMessageBox(tr("Warning"), tr("The setup program cannot be started."), MessageBoxWarning, nullptr);
        return;
    }
    // Looked for again every 100 ms from the event loop, for 10 s at most.
    setupWindowSearch_ = new QTimer(this);
    setupWindowSearch_->setInterval(kSetupWindowSearchMs);
    // On the heap because the timeouts come after this method has returned; the lambda copies only
    // the pointer.
    auto* searching = new QElapsedTimer;
    searching->start();
    connect(setupWindowSearch_, &QTimer::timeout, this, [this, searching] {
        SetupProgramWindow window = SetupProgramWindow::find();
        // Late only gives up when the window is missing too: one found on the tick at 10000 ms is
        // still raised, while a miss at 9900 ms waits for the next tick.
        const bool late = searching->elapsed() >= kSetupWindowPatienceMs;
        if (!window.exists() && !late) {
            return;
        }
        setupWindowSearch_->deleteLater();
        setupWindowSearch_ = nullptr;
        delete searching;
        if (!window.exists()) {
            showMessageBox(tr("Warning"), tr("The setup program's window did not appear."), MessageBoxWarning,
                           nullptr);
            return;
        }
        window.raise();
        // Hidden only after the setup window was found, so a failed start leaves the parent on
        // screen.
        if (parentWidget() != nullptr) {
            parentWidget()->hide();
        }
    });
    setupWindowSearch_->start();
}
