#include "main/UiMainWindow.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

#include "core/AppType.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "core/IpcCommandText.h"
#include "interface/shell/CurrentUser.h"
#include "main/MainWindowConstants.h"
#include "preview_playback/UiNewPageTab.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/UiCommonToolBar.h"

namespace {

constexpr int kFirstOtherMonitor = 1;
// How long the first instance waits for the instances of an earlier run to answer; an idle instance answers
// within milliseconds, a busy machine's within a second.
constexpr int kRoleInstanceAnswerWaitMs = 3000;

// The roles whose monitor runs an instance of its own.
bool isInstanceRole(int role) {
    return role == APPTYPE_PREVIEW || role == APPTYPE_PLAYBACK;
}

// A role window with the role monitor it stands on, the monitor remembered across a role change, the
// floating rectangle it gets back when closed for a role change, and its tool-bar buttons.
struct RoleWindow {
    UiSplitterToolWidget* window;
    int& monitor;
    int& remembered;
    QRect floating;
    std::function<void(bool)> enableButtons;
};

} // namespace

void MainWindow::onMonitorRolesChanged() {
    reloadMonitorSetting();
    if (closing_) {
        return;
    }
    closeRoleWindows();
    remapRoleWindows();
    applyMonitorRoles();
    announceMonitorRolesApplied();
}

// The first instance has put the roles in place: 1008 tells the other programs, and this process, whose setup
// page the channel leaves out; a setup that applied the roles then closes its wait box.
void MainWindow::announceMonitorRolesApplied() {
    if (monitorIndex_ != 0) {
        return;
    }
    QString text;
    sendCmdToIPC(kToOtherPrograms, kMonitorsAppliedCommand, text);
    IfGlobalObjects::getInstance()->recvCmd(kMonitorsAppliedCommand, text);
}

// An instance of an earlier run may still stand on its monitor (the relauncher restarts only the first one):
// each is asked with command 3 and only the monitors that do not answer get a new one.
void MainWindow::startRoleInstances() {
    if (monitorIndex_ != 0 || closing_ || roleInstanceQuery_ != nullptr) {
        return;
    }
    monitorSetting_.load();
    if (unansweredRoleMonitors() == 0) {
        return;
    }
    if (ipcClient_ == nullptr || !ipcClient_->isConnected()) {
        startUnansweredRoleInstances();
        return;
    }
    roleInstanceQuery_ = new QTimer(this);
    roleInstanceQuery_->setSingleShot(true);
    connect(roleInstanceQuery_, &QTimer::timeout, this, &MainWindow::startUnansweredRoleInstances);
    roleInstanceQuery_->start(kRoleInstanceAnswerWaitMs);
    sendCmdToIPC(kToOtherPrograms, kMonitorQueryCommand);
}

// The monitors within the screens whose stored role is live preview or playback and whose use says no
// instance stands there.
int MainWindow::unansweredRoleMonitors() const {
    int count = 0;
    for (int monitor = kFirstOtherMonitor; monitor < kMonitorCount && monitor < monitorInfo_->screenCount;
         ++monitor) {
        const int role = monitorInfo_->appTypes[monitor];
        if (isInstanceRole(role) && monitorUse_[monitor] != 1 && monitorUse_[monitor] != 2) {
            ++count;
        }
    }
    return count;
}

// Command 2005 while the first instance asks: that monitor's instance runs, in the mode its role gives.
void MainWindow::takeMonitorAnswer(const QString& text) {
    if (roleInstanceQuery_ == nullptr) {
        return;
    }
    const std::optional<int> monitor = IpcCommandText::monitorAnswer(text);
    if (!monitor || *monitor < kFirstOtherMonitor || *monitor >= kMonitorCount) {
        return;
    }
    const int role = monitorInfo_->appTypes[*monitor];
    if (isInstanceRole(role)) {
        monitorUse_[*monitor] = (role == APPTYPE_PREVIEW ? kLivePreviewStartMode : kPlaybackStartMode) + 1;
    }
    if (unansweredRoleMonitors() == 0) {
        startUnansweredRoleInstances();
    }
}

void MainWindow::startUnansweredRoleInstances() {
    if (roleInstanceQuery_ != nullptr) {
        roleInstanceQuery_->stop();
        roleInstanceQuery_->deleteLater();
        roleInstanceQuery_ = nullptr;
    }
    if (closing_) {
        return;
    }
    for (int monitor = kFirstOtherMonitor; monitor < kMonitorCount && monitor < monitorInfo_->screenCount;
         ++monitor) {
        const int role = monitorInfo_->appTypes[monitor];
        if (isInstanceRole(role)) {
            applyMonitorRole(monitor, role);
        }
    }
}

void MainWindow::reloadMonitorSetting() {
    monitorSetting_.load();
    if (monitorIndex_ < kFirstOtherMonitor || monitorIndex_ >= kMonitorCount) {
        return;
    }
    if (!isInstanceRole(monitorInfo_->appTypes[monitorIndex_])) {
        begeinCloseProcess();
    }
}

void MainWindow::closeRoleWindows() {
    if (monitorIndex_ != 0) {
        return;
    }
    UiCommonToolBar* commonToolBar = pageFrame_ != nullptr ? pageFrame_->getCommonToolBar() : nullptr;
    const RoleWindow windows[] = {
        {emapWindow_, emapMonitor_, emapRemembered_, QRect(QPoint(0, 0), QPoint(989, 609)),
         [this](bool on) {
             previewToolBar_->setEmapEnabled(on);
             playbackToolBar_->setEmapEnabled(on);
         }},
        {eventLogWindow_, eventLogMonitor_, eventLogRemembered_, QRect(QPoint(0, 0), QPoint(679, 638)),
         [this](bool on) { previewToolBar_->setEventLogEnabled(on); }},
        {posLogWindow_, posLogMonitor_, posLogRemembered_, QRect(QPoint(0, 0), QPoint(679, 679)),
         [this](bool on) {
             previewToolBar_->setPosLogEnabled(on);
             playbackToolBar_->setPosLogEnabled(on);
         }},
        {alarmLogWindow_, alarmLogMonitor_, alarmLogRemembered_, QRect(QPoint(0, 0), QPoint(649, 659)),
         [commonToolBar](bool on) {
             if (commonToolBar != nullptr) {
                 commonToolBar->setAlarmEnabled(on);
             }
         }},
    };
    UiSplitterToolWidget* lastClosed = nullptr;
    for (int monitor = kFirstOtherMonitor; monitor < kMonitorCount; ++monitor) {
        for (const RoleWindow& entry : windows) {
            if (entry.window == nullptr || entry.monitor != monitor || !entry.window->isFloating()) {
                continue;
            }
            // The window on the other monitor is the panel's floating copy; closing it closes the panel too.
            if (UiSplitterToolWidget* copy = entry.window->getFloatWindow()) {
                copy->close();
            } else {
                entry.window->close();
            }
            const QRect& rect = entry.floating;
            entry.window->setFloatGeometry(rect.left(), rect.top(), rect.right(), rect.bottom(), 0);
            entry.remembered = monitor;
            entry.monitor = 0;
            entry.enableButtons(true);
            lastClosed = entry.window;
        }
    }
    forgetDockedToolWindow(lastClosed);
}

void MainWindow::remapRoleWindows() {
    const struct {
        int& remembered;
        int role;
    } windows[] = {{emapRemembered_, APPTYPE_EMAP},
                   {eventLogRemembered_, APPTYPE_EVENTLOG},
                   {posLogRemembered_, APPTYPE_POS},
                   {alarmLogRemembered_, APPTYPE_ALARM}};
    for (const auto& entry : windows) {
        if (entry.remembered >= kFirstOtherMonitor && entry.remembered < kMonitorCount) {
            monitorUse_[entry.remembered] = entry.role;
            entry.remembered = 0;
        }
    }
}

void MainWindow::applyMonitorRoles() {
    monitorSetting_.load();
    UiSplitterToolWidget* lastHandled = nullptr;
    for (int monitor = kFirstOtherMonitor; monitor < kMonitorCount; ++monitor) {
        const int role =
            monitor < monitorInfo_->screenCount ? monitorInfo_->appTypes[monitor] : APPTYPE_DISABLE;
        if (UiSplitterToolWidget* window = applyMonitorRole(monitor, role)) {
            lastHandled = window;
        }
    }
    forgetDockedToolWindow(lastHandled);
}

void MainWindow::forgetDockedToolWindow(UiSplitterToolWidget* window) {
    if (window == nullptr) {
        return;
    }
    if (window == dockedPreviewToolWindow_) {
        dockedPreviewToolWindow_ = nullptr;
    }
    if (window == dockedPlaybackToolWindow_) {
        dockedPlaybackToolWindow_ = nullptr;
    }
}

// The role window the role concerns on the first instance, null for none. An instance of the monitor ends
// with any role but PREVIEW and PLAYBACK (reloadMonitorSetting), so the monitor's use records that role: a
// later PREVIEW or PLAYBACK starts an instance there again.
UiSplitterToolWidget* MainWindow::applyMonitorRole(int monitor, int role) {
    const bool first = monitorIndex_ == 0;
    switch (role) {
    case APPTYPE_DISABLE:
        monitorUse_[monitor] = 0;
        if (first) {
            for (auto [roleMonitor, remembered] : {std::pair<int*, int*>{&emapMonitor_, &emapRemembered_},
                                                   {&eventLogMonitor_, &eventLogRemembered_},
                                                   {&posLogMonitor_, &posLogRemembered_},
                                                   {&alarmLogMonitor_, &alarmLogRemembered_}}) {
                if (*roleMonitor == monitor) {
                    *roleMonitor = 0;
                    *remembered = 0;
                }
            }
        }
        return nullptr;
    case APPTYPE_PREVIEW:
    case APPTYPE_PLAYBACK: {
        const int mode = role == APPTYPE_PREVIEW ? kLivePreviewStartMode : kPlaybackStartMode;
        if (first && monitorUse_[monitor] != 1 && monitorUse_[monitor] != 2) {
            startMonitorInstance(monitor, mode);
            monitorUse_[monitor] = mode + 1;
        }
        if (monitorIndex_ == monitor) {
            setMode(mode);
        }
        return nullptr;
    }
    case APPTYPE_EMAP:
        emapMonitor_ = monitor;
        monitorUse_[monitor] = role;
        if (first) {
            previewEmap(1);
            previewToolBar_->setEmapEnabled(false);
            playbackToolBar_->setEmapEnabled(false);
        }
        return first ? emapWindow_ : nullptr;
    case APPTYPE_EVENTLOG:
        eventLogMonitor_ = monitor;
        monitorUse_[monitor] = role;
        if (first) {
            previewToolBar_->setEventLogEnabled(false);
            openEventLog();
        }
        return first ? eventLogWindow_ : nullptr;
    case APPTYPE_POS:
        posLogMonitor_ = monitor;
        monitorUse_[monitor] = role;
        if (first) {
            previewToolBar_->setPosLogEnabled(false);
            playbackToolBar_->setPosLogEnabled(false);
            openPosLog();
        }
        return first ? posLogWindow_ : nullptr;
    case APPTYPE_ALARM:
        alarmLogMonitor_ = monitor;
        monitorUse_[monitor] = role;
        if (first && pageFrame_ != nullptr) {
            pageFrame_->getCommonToolBar()->setAlarmEnabled(false);
            openAlarmLog();
        }
        return first ? alarmLogWindow_ : nullptr;
    default:
        monitorUse_[monitor] = 0;
        return nullptr;
    }
}

void MainWindow::startMonitorInstance(int monitor, int mode) {
    QStringList arguments{QStringLiteral("-monitor"), QString::number(monitor),     QStringLiteral("-mode"),
                          QString::number(mode),      QStringLiteral("-loginuser"), getCurrentUserName()};
    if (consoleFlag_) {
        arguments << QStringLiteral("-console");
    }
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/PLDConsole");
    if (!QProcess::startDetached(program, arguments)) {
        qWarning("could not start %s for monitor %d", qPrintable(program), monitor);
    }
}
