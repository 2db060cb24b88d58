/*
 * Turns events from outside into actions of the main window: system suspend and resume, numbered
 * commands from the local channel, and notifications of the connection manager. Commands that
 * arrive while the window is being built are held and replayed in order, and once closing has
 * begun they are dropped. Command texts that carry arguments are parsed first, and one that cannot
 * be used is logged and ignored. Notifications are sorted by service and passed on as signals or
 * queued calls, since they arrive on another thread. The remaining methods show, place and hide
 * the on-screen keyboard.
 */
#include "main/UiMainWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QScreen>

#include <utility>

#include "core/IfGlobalObjects.h"
#include "core/IpcCommandText.h"
#include "core/PldLog.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/FrameDrawMutex.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UserRightType.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiCompactToolBar.h"
#include "preview_playback/UiNewPageTab.h"
#include "render/D3DRender.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiKeyboard.h"

namespace {

// Compared with the service number of a notification in onReceivedNotification(); a number not
// listed here is dropped there.
enum Service {
    kLivePreviewService = 1,
    kDataSearchService = 3,
    kAlarmMessageService = 9,
    kToolService = 10,
    kBackupService = 11,
};

void logRefusedCommand(int command, const QString& text) {
    // Only the first 256 characters are printed, so an overlong text cannot flood the output; the
    // second log gets the command number alone.
    qWarning("local-channel command %d ignored: malformed text \"%s\"", command, qPrintable(text.left(256)));
    writePldLog(kWarningLevel, __FILE__, __LINE__, "MainWindow::recvCmd",
                "command %d ignored: malformed text", command);
}

} // namespace

// The flag changes before the streams here and in onSystemResume(), so code that reads it during
// the stop or start sees the new state.
void MainWindow::onSystemSuspend() {
    systemSuspended_ = true;
    stopStreaming(-1);
}

void MainWindow::onSystemResume() {
    systemSuspended_ = false;
    QWidget* frame = window();
    // A frame the operator had minimized stays minimized; its streams start again all the same.
    if (!frame->isMinimized()) {
        frame->showFullScreen();
    }
    startStreaming(-1);
}

void MainWindow::recvCmd(int command, QString text) {
    if (closing_) {
        return;
    }
    // A close begun inside the constructor would end nothing: the program connects its end afterwards.
    if (building_) {
        heldCommands_.append({command, text});
        return;
    }
    switch (command) {
    case kCloseCommand:
    case kCloseAllCommand:
        begeinCloseProcess();
        break;
    case kMonitorQueryCommand: {
        // The window on monitor 2 answers "monitor=2".
        QString answer = QStringLiteral("monitor=%1").arg(monitorIndex_);
        sendCmdToIPC(kToHost, kMonitorAnswerCommand, answer);
        break;
    }
    case kMonitorAnswerCommand:
        takeMonitorAnswer(text);
        break;
    case kMonitorRolesCommand:
        onMonitorRolesChanged();
        break;
    case kLanguageCommand:
        applyLanguageFont();
        break;
    case kCameraTreeCommand:
        refreshCameraTreeFromIpc(text);
        break;
    case kMuteCommand:
        muteAllPorts();
        break;
    case kLoginUserCommand:
        loginUserFromIpc(text);
        break;
    case kMinimizeCommand:
        setMinimizedFromIpc(text);
        break;
    case kTwoWayAudioStopCommand:
        deleteTwoWayAudio(QUuid());
        break;
    case kShowFirstInstanceCommand:
        showFrameOfFirstInstance();
        break;
    default:
        break;
    }
}

void MainWindow::replayHeldCommands() {
    // The list is emptied before the loop, so a command held again during the replay goes into a
    // fresh list and not the one being walked. With a close in the middle, the commands after it
    // are dropped by the closing test in recvCmd().
    for (const auto& [command, text] : std::exchange(heldCommands_, {})) {
        recvCmd(command, text);
    }
}

// The IfGlobalObjects connection has loaded the language's translation and font family before this runs.
void MainWindow::applyLanguageFont() {
    // releaseRenderer() deletes the renderer under the same mutex, so it cannot go between the
    // test and the call.
    QMutexLocker lock(&frameDrawMutex);
    if (renderer_ != nullptr) {
        renderer_->setFontFamily(IfGlobalObjects::getInstance()->getFontFamily());
    }
}

void MainWindow::muteAllPorts() {
    if (viewPage_ == nullptr) {
        return;
    }
    for (int port = 0; port < kPortCount; ++port) {
        viewPage_->setAudio(port, 0);
    }
}

void MainWindow::refreshCameraTreeFromIpc(const QString& text) {
    const std::optional<IpcCommandText::CameraRefresh> refresh = IpcCommandText::cameraRefresh(text);
    if (!refresh) {
        logRefusedCommand(kCameraTreeCommand, text);
        return;
    }
    updatePreviewCameraTree(refresh->recorder, refresh->camera);
}

// A name the client user table does not hold leaves the frame as it is: no one would be logged in there.
void MainWindow::loginUserFromIpc(const QString& text) {
    const std::optional<QString> user = IpcCommandText::loginUser(text);
    if (!user) {
        logRefusedCommand(kLoginUserCommand, text);
        return;
    }
    setCurrentUser(*user);
    if (getCurrentUserName() != *user) {
        logRefusedCommand(kLoginUserCommand, text);
        return;
    }
    // The close process ends by hiding the frame; without the return, show() would bring it back.
    if (startMode_ == kPlaybackStartMode && !isCurrentUserAuthorized(RightPlayback)) {
        begeinCloseProcess();
        return;
    }
    window()->show();
}

void MainWindow::setMinimizedFromIpc(const QString& text) {
    const std::optional<bool> minimize = IpcCommandText::minimized(text);
    if (!minimize) {
        logRefusedCommand(kMinimizeCommand, text);
        return;
    }
    if (*minimize) {
        window()->showMinimized();
    } else {
        // Comes back full screen rather than at a normal window size, as after a resume.
        window()->showFullScreen();
    }
}

void MainWindow::showFrameOfFirstInstance() {
    // Only the window on monitor 0 shows itself and answers; the others ignore the command.
    if (monitorIndex_ != 0) {
        return;
    }
    window()->show();
    sendCmdToIPC(kToOtherPrograms, kFirstInstanceShownCommand);
}

// Notifications arrive on the connection manager's thread: only tests and signals here.

void MainWindow::onReceivedNotification(QUuid recorder, int service, KyvCode code, void* data, void* extra) {
    switch (service) {
    case kLivePreviewService:
        onReceivePreviewNotification(recorder, code, data, extra);
        break;
    case kDataSearchService:
        onReceiveDataSearchNotification(recorder, code, data, extra);
        break;
    case kAlarmMessageService:
        onReceiveAlarmNotification(recorder, code, data, extra);
        break;
    case kToolService:
        onReceiveToolServiceNotification(recorder, code, data, extra);
        break;
    case kBackupService:
        onReceiveBackupServiceNotification(recorder, code, data, extra);
        break;
    default:
        break;
    }
}

// The value is the port; the data's first byte 'V' marks a video stream.
void MainWindow::onReceivePreviewNotification(QUuid, KyvCode code, void* data, void* extra) {
    if (code != KYVCODE_M_LIVE_PREVIEW_OVER_STREAM && code != KYVCODE_M_LIVE_PREVIEW_NO_STREAM) {
        return;
    }
    // The pointer's value is the number itself and is not dereferenced. The range is checked at
    // full width, before the cast to int: on a 64-bit system 4294967299 would otherwise be cut
    // down to port 3.
    const intptr_t port = reinterpret_cast<intptr_t>(extra);
    if (port < 0 || port >= kPortCount || data == nullptr || *static_cast<const char*>(data) != 'V') {
        return;
    }
    emit previewStreamError(static_cast<int>(port));
}

void MainWindow::onReceiveDataSearchNotification(QUuid recorder, KyvCode code, void* data, void* extra) {
    emit receiveDataSearch(recorder, code, data, extra);
}

// The tool bars' blink rules belong to the GUI thread: the alarm reaches them queued.
void MainWindow::onReceiveAlarmNotification(QUuid recorder, KyvCode code, void* data, void* extra) {
    if (code != KYVCODE_M_ALARM_MESSAGE_NOTIFY) {
        emit receiveAlarmMessage(recorder, code, data, extra);
        return;
    }
    // Both bars are needed: an alarm that comes before they exist is dropped whole, without
    // receiveAlarmNotify either.
    UiNewPageTab* pageFrame = pageFrame_;
    UiCompactToolBar* compactToolBar = compactToolBar_;
    if (pageFrame == nullptr || compactToolBar == nullptr) {
        return;
    }
    UiCommonToolBar* commonToolBar = pageFrame->getCommonToolBar();
    // The bar is also the context object, so a call still queued when the bar is destroyed is
    // discarded.
    QMetaObject::invokeMethod(
        commonToolBar, [commonToolBar] { commonToolBar->onRefreshAlarmTrigger(true); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        compactToolBar, [compactToolBar] { compactToolBar->onRefreshAlarmTrigger(true); },
        Qt::QueuedConnection);
    emit receiveAlarmNotify(recorder);
}

void MainWindow::onReceiveToolServiceNotification(QUuid recorder, KyvCode code, void* data, void* extra) {
    emit receiveToolServiceNotify(recorder, code, data, extra);
}

void MainWindow::onReceiveBackupServiceNotification(QUuid recorder, KyvCode code, void* data, void* extra) {
    emit receiveBackupServiceNotify(recorder, code, data, extra);
}

void MainWindow::vKeyboard() {
    // Works as a toggle: the first call fetches and connects the keyboard, later ones hide or show
    // it by its present visibility.
    if (keyboard_ == nullptr) {
        createKeyboard();
    } else if (keyboard_->isVisible()) {
        keyboard_->show(nullptr, false);
    } else {
        showKeyboard();
    }
}

void MainWindow::createKeyboard() {
    // The keyboard belongs to the global holder. This runs only while the pointer is null, so its
    // signal is connected once.
    keyboard_ = UiGlobalHolder::getInstance()->getKeyboard();
    connect(keyboard_, &UiKeyboard::escButtonClicked, this, &MainWindow::vKeyboardEscButtonClicked);
    showKeyboard();
}

void MainWindow::showKeyboard() {
    const QList<QScreen*> screens = QGuiApplication::screens();
    // A monitor index beyond the connected screens falls back to the primary one: index 2 with two
    // screens does so.
    QScreen* screen = screens.value(monitorIndex_, QGuiApplication::primaryScreen());
    keyboard_->move(screen->geometry().topLeft());
    keyboard_->show(QApplication::focusWidget(), true);
}

void MainWindow::closeKeyboard() {
    // The pointer is kept, so the next vKeyboard() shows the keyboard without connecting it a
    // second time.
    if (keyboard_ != nullptr) {
        keyboard_->close();
    }
}
