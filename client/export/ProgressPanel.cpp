/*
 * Builds the panel first and then the bar as its child, hands the bar over as content and returns
 * both pointers without showing anything.
 */
#include "export/ProgressPanel.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>

#include "export/UiOutputVideoClipProgressBar.h"
#include "interface/shell/UiGlobalHolder.h"
#include "widgets/UiBaseWidget.h"

namespace {

// The screen the main window's panels open on: the one that holds the main window.
int mainWindowScreenIndex() {
    const QMainWindow* window = UiGlobalHolder::getInstance()->getMainWindow();
    // Without a main window the panel falls back to the first screen.
    if (window == nullptr) {
        return 0;
    }
    // indexOf answers -1 for a screen that is not in the list; the lower bound turns that into 0,
    // the first screen.
    return std::max(0, static_cast<int>(QGuiApplication::screens().indexOf(window->screen())));
}

} // namespace

ProgressPanel createProgressPanel(QWidget* owner, const QString& title) {
    ProgressPanel progress;
    progress.panel = new UiBaseWidget(owner, title, 0, false, mainWindowScreenIndex());
    progress.bar = new UiOutputVideoClipProgressBar(progress.panel);
    progress.panel->setFrameWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    progress.panel->setWindowModality(Qt::WindowModal);
    progress.panel->setContentWidget(progress.bar);
    progress.panel->setResizable(false);
    progress.panel->raise();
    return progress;
}
