// The client program watched while other programs command it through the local channel: once its main event
// loop has run for a moment, prints the state of its frame and title bar as "scenario: <key> <value>" lines,
// then prints every later change of them. It never closes by itself; the channel's commands end it.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <map>

#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/PldConsoleMain.h"
#include "main/UiMainWindow.h"
#include "widgets/BaseToolButton.h"
#include "widgets/PlaybackToolBar.h"
#include "widgets/PreviewToolBar.h"
#include "widgets/UiSplitterToolWidget.h"
#include "widgets/UiTitleWidget.h"
#include "widgets/UiToolButton.h"

namespace {

constexpr int kPollMs = 50;
constexpr qint64 kSettleMs = 1500;

QElapsedTimer inMainLoop;
std::map<QString, QString> reported;

int enabled(const UiToolButton* button) {
    return button != nullptr && button->getButton()->isEnabled() ? 1 : 0;
}

// The parts of the title bar the frame shows, in their order.
QString titleBarParts(const QWidget& frame) {
    QStringList shown;
    for (const char* name : {"btnSetup", "labelIcon", "btnInfo", "btnMinimize", "btnPower", "btnClose"}) {
        const auto* part = frame.findChild<QWidget*>(QString::fromLatin1(name));
        if (part != nullptr && part->isVisibleTo(&frame)) {
            shown << QString::fromLatin1(name);
        }
    }
    return shown.join(QLatin1Char(','));
}

// The index of the screen the window stands on: its position cannot tell screens that all start at 0,0.
qsizetype screenIndex(const QWidget& window) {
    return QGuiApplication::screens().indexOf(window.screen());
}

// The tool windows shown on their own, as "<title>@<screen>", in title order; "none" for none.
QString floatingToolWindows() {
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* panel = qobject_cast<UiSplitterToolWidget*>(widget);
        if (panel != nullptr && panel->isVisible()) {
            shown << QStringLiteral("%1@%2")
                         .arg(panel->getTitleWidget()->getTitle().trimmed())
                         .arg(screenIndex(*panel));
        }
    }
    shown.sort();
    return shown.isEmpty() ? QStringLiteral("none") : shown.join(QLatin1Char(','));
}

std::map<QString, QString> stateOf(MainWindow& window) {
    const QWidget* frame = window.window();
    auto* modes = window.findChild<QStackedWidget*>(QStringLiteral("stackModeControl"));
    return {
        {QStringLiteral("visible"), QString::number(frame->isVisible() ? 1 : 0)},
        {QStringLiteral("screen"), QString::number(screenIndex(*frame))},
        {QStringLiteral("title"), frame->windowTitle()},
        {QStringLiteral("titlebar"), titleBarParts(*frame)},
        {QStringLiteral("user"), getCurrentUserName()},
        {QStringLiteral("mode"), QString::number(modes != nullptr ? modes->currentIndex() : -1)},
        {QStringLiteral("emap"), QStringLiteral("%1 %2")
                                     .arg(enabled(window.getPreviewToolBar()->getEmapButton()))
                                     .arg(enabled(window.getPlaybackToolBar()->getEmapButton()))},
        {QStringLiteral("floating"), floatingToolWindows()},
    };
}

void reportChanges(MainWindow& window) {
    for (const auto& [key, value] : stateOf(window)) {
        auto known = reported.find(key);
        if (known == reported.end() || known->second != value) {
            reported[key] = value;
            std::fprintf(stderr, "scenario: %s %s\n", key.toUtf8().constData(), value.toUtf8().constData());
        }
    }
    std::fflush(stderr);
}

void watchTheProgram() {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [] {
        auto* window = qobject_cast<MainWindow*>(UiGlobalHolder::getInstance()->getMainWindow());
        if (window == nullptr || window->isClosing() || QThread::currentThread()->loopLevel() != 1) {
            return;
        }
        if (!inMainLoop.isValid()) {
            inMainLoop.start();
        }
        if (inMainLoop.elapsed() >= kSettleMs) {
            reportChanges(*window);
        }
    });
    poll->start(kPollMs);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheProgram)

int main(int argc, char* argv[]) {
    return pldConsoleMain(argc, argv);
}
