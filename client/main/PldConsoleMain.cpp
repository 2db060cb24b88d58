#include "main/PldConsoleMain.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

#include "core/DVRConnectManager.h"
#include "core/DamagedDataFiles.h"
#include "core/DebugOutputRoute.h"
#include "core/PldConsoleOptions.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/SystemStatusHandlerWindow.h"
#include "main/UiForAutoTest.h"
#include "main/UiMainWindow.h"
#include "render/D3DRender.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiStartPanel.h"
#include "widgets/UiWindowTitleFrame.h"

namespace {

constexpr int kDragStartTimeMs = 200;
constexpr int kDragStartDistance = 10;
constexpr int kStartPanelFirstStep = 0;
constexpr int kStartPanelLastStep = 5;

void setUpApplication() {
    QApplication::setStartDragTime(kDragStartTimeMs);
    QApplication::setStartDragDistance(kDragStartDistance);
    QApplication::setWindowIcon(QIcon(QStringLiteral("./images/logo/qv.png")));
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("Roboto"));
    QApplication::setFont(font);
}

void showStartPanel(int monitor) {
    UiStartPanel* panel = UiGlobalHolder::getInstance()->getStartPanel();
    panel->moveToScreen(monitor);
    panel->setCentered(true);
    panel->show();
    panel->setStep(kStartPanelFirstStep);
}

void closeStartPanel() {
    UiStartPanel* panel = UiGlobalHolder::getInstance()->getStartPanel();
    panel->setStep(kStartPanelLastStep);
    panel->close();
}

// Made and handed back at once: the manager's thread starts connecting the recorders.
void startConnectionManager() {
    if (DVRConnectManager::getInstance(true) != nullptr) {
        DVRConnectManager::returnInstance();
    }
}

// The data files found damaged while the recorders, the pages and the login's files were read, in one box
// before the login; also with -silent, whose last user may be what a damaged file took away.
void showDamagedDataFiles() {
    CmsUserStore::checkFiles();
    const QStringList notices = DamagedDataFiles::takeNotices();
    if (!notices.isEmpty()) {
        showMessageBox(QObject::tr("Warning"), notices.join(QStringLiteral("\n\n")), MessageBoxWarning, nullptr);
    }
}

void connectFrameAndWindow(UiWindowTitleFrame& frame, MainWindow& window, SystemStatusHandlerWindow& power) {
    QObject::connect(&window, &MainWindow::setSetupCheckStatus, &frame, &UiWindowTitleFrame::SetupBtnChecked);
    QObject::connect(&frame, &UiWindowTitleFrame::switchtoSetup, &window, &MainWindow::SwitchToSetupPage);
    QObject::connect(&window, &MainWindow::setTitleBarVisible, &frame, &UiWindowTitleFrame::onShowTitle);
    QObject::connect(&frame, &UiWindowTitleFrame::switchComapct, &window, &MainWindow::EnableCompact);
    QObject::connect(&window, &MainWindow::exitAppNotify, &frame, &UiWindowTitleFrame::onCloseAp,
                     Qt::QueuedConnection);
    QObject::connect(&frame, &UiWindowTitleFrame::getCompactModeSetting, &window,
                     &MainWindow::sendComapctModeSetting);
    QObject::connect(&window, &MainWindow::setCompactModeSetting, &frame,
                     &UiWindowTitleFrame::setCompactModeSettingToStart);
    QObject::connect(&window, &MainWindow::startVisaulSearch, &frame,
                     &UiWindowTitleFrame::switchVisualSearchTitleBar);
    QObject::connect(&window, &MainWindow::finishVisaulSearch, &frame,
                     &UiWindowTitleFrame::switchWindowTitleBar);
    QObject::connect(&frame, &UiWindowTitleFrame::closeMsg, &window,
                     qOverload<>(&MainWindow::visualSearchRestoreToPlayback));
    QObject::connect(&window, &MainWindow::enableInputSignal, &frame, &UiWindowTitleFrame::onSeteInputMode,
                     Qt::DirectConnection);
    QObject::connect(&frame, &UiWindowTitleFrame::setIndex, &window, &MainWindow::onSetScreenIndex);
    QObject::connect(&frame, &UiWindowTitleFrame::setEmapIndex, &window, &MainWindow::onSetEmapIndex);
    QObject::connect(&frame, &UiWindowTitleFrame::setEventLogIndex, &window, &MainWindow::onSetEventLogIndex);
    QObject::connect(&frame, &UiWindowTitleFrame::setPosLogIndex, &window, &MainWindow::onSetPosLogIndex);
    QObject::connect(&frame, &UiWindowTitleFrame::setAlarmLogIndex, &window, &MainWindow::onSetAlarmLogIndex);
    QObject::connect(&power, &SystemStatusHandlerWindow::systemSuspend, &window,
                     &MainWindow::onSystemSuspend);
    QObject::connect(&power, &SystemStatusHandlerWindow::systemResume, &window, &MainWindow::onSystemResume);
}

bool rendererUsable(MainWindow& window) {
    const D3DRender* renderer = window.getD3DRender();
    return renderer != nullptr && !renderer->isInitFailed();
}

void openRoleWindows(MainWindow& window) {
    window.openRoleEmap();
    window.openRoleEventLog();
    window.openRolePosLog();
    window.openRoleAlarmLog();
}

void placeFrame(UiWindowTitleFrame& frame, MainWindow& window, const PldConsoleOptions& options) {
    // The move to the monitor comes first: it would take the frame away from the command line's position.
    frame.setScreen(options.monitor);
    if (options.windowed) {
        frame.setGeometry(options.x, options.y, options.width, options.height);
        frame.setKeepGeometry(true);
    }
    window.setMode(options.mode);
    openRoleWindows(window);
    window.startRoleInstances();
    if (options.windowed) {
        frame.show();
    } else {
        frame.showFullScreen();
    }
    if (options.monitor == 0) {
        return;
    }
    if (options.loginUser.isEmpty()) {
        frame.hide();
    } else {
        setCurrentUser(options.loginUser);
    }
}

// From the start-up form to the end of the event loop; the application object exists.
int runClient(const PldConsoleOptions& options, SystemStatusHandlerWindow& power) {
    if (!options.silent) {
        showStartPanel(options.monitor);
    }
    UiForAutoTest* autoTest = nullptr;
    if (options.autoTest) {
        autoTest = new UiForAutoTest(options.monitor, qApp);
        qApp->installEventFilter(autoTest);
    }
    startConnectionManager();
    auto* frame = new UiWindowTitleFrame(nullptr);
    auto* window = new MainWindow(frame, options.monitor);
    window->setWindowFlags(Qt::SubWindow);
    window->setConsoleFlag(options.console);
    frame->setMainWindow(window);
    connectFrameAndWindow(*frame, *window, power);
    // Closing a frame that was never shown, or is hidden, would not end the loop by itself; and an end that
    // comes in a nested loop (the login dialog's) before the main loop starts would be lost with its quit.
    bool ended = false;
    QObject::connect(
        window, &MainWindow::exitAppNotify, qApp,
        [&ended] {
            ended = true;
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);

    int result = -1;
    // The window that found no usable renderer has begun its close process; the loop runs until it ends.
    if (!rendererUsable(*window)) {
        if (!ended) {
            QApplication::exec();
        }
    } else {
        qApp->installEventFilter(frame);
        if (!options.silent) {
            closeStartPanel();
        }
        showDamagedDataFiles();
        if (window->login(options.silent)) {
            placeFrame(*frame, *window, options);
        }
        result = ended ? 0 : QApplication::exec();
    }
    delete frame;
    delete autoTest;
    return result;
}

} // namespace

int pldConsoleMain(int argc, char* argv[]) {
    // The command line is read before the power-event window starts its thread: the route of the debug
    // output sets the SDK's trace switch in the environment, which no other thread may read meanwhile.
    const PldConsoleOptions options = PldConsoleOptions::parse(argc, argv);
    DebugOutputRoute::install(options.console);
    auto* power = new SystemStatusHandlerWindow(0, 0);
    auto* application = new QApplication(argc, argv);
    setUpApplication();
    const int result = runClient(options, *power);
    UiGlobalHolder::getInstance()->releaseWidgets();
    delete application;
    delete power;
    return result;
}
