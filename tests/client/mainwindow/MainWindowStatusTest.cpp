// The date format and the one-second ticker, the input switch and its wait cursor, the global message, the
// language change and a renderer without device.
#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTranslator>

#include "ModalBoxAnswerer.h"
#include "WaitUntil.h"
#include "interface/shell/IfSystemTimeChecker.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiNewPageTab.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiGlobalMessageWidget.h"
#include "widgets/UiStartPanel.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace {

// Processes events before each look at the condition, so timers and queued calls can bring it
// about. Returns false once the patience runs out, and a condition that already holds ends the
// wait on the first look.
bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds patience) {
    return testsupport::waitUntil(
        [&condition] {
            QCoreApplication::processEvents();
            return condition();
        },
        patience);
}

TEST_F(MainWindowFixture, TheOperatorsDateFormatShowsInTheTextPanelEverySecond) {
    makeWindow();
    EXPECT_EQ(window->getDateTimeFormat(), "yyyy/MM/dd hh:mm:ss");
    ASSERT_NE(window->getSystemTimeChecker(), nullptr);
    EXPECT_TRUE(window->getSystemTimeChecker()->isRunning());

    // The letter case of the operator's format is corrected for Qt, where MM is the month and mm
    // the minutes, and the time part is appended: YYYY-mm-DD becomes yyyy-MM-dd hh:mm:ss.
    window->onChangeDateFormat(QStringLiteral("YYYY-mm-DD"));
    EXPECT_EQ(window->getDateTimeFormat(), "yyyy-MM-dd hh:mm:ss");
    auto* panel = child<QLineEdit>("lineEditTextPanel");
    // Emptied so that a text found later must have been written by a tick after the format
    // changed.
    panel->clear();
    QDateTime shown;
    ASSERT_TRUE(processEventsUntil(
        [&] {
            // fromString gives an invalid time for a text in another format, so a valid one proves
            // the new format and also yields the time to compare.
            shown = QDateTime::fromString(panel->text(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            return shown.isValid();
        },
        std::chrono::seconds(60)))
        << panel->text().toStdString();
    EXPECT_LE(std::abs(shown.secsTo(QDateTime::currentDateTime())), 2);
}

TEST_F(MainWindowFixture, InputSwitchesTheTitleFrameAndTheWaitCursor) {
    makeWindow();
    QSignalSpy cursor(window.get(), &MainWindow::UpdateWaitCursor);
    QSignalSpy input(window.get(), &MainWindow::enableInputSignal);

    window->enableInput(false);
    ASSERT_EQ(cursor.count(), 1);
    EXPECT_TRUE(cursor.at(0).at(0).toBool());
    ASSERT_EQ(input.count(), 1);
    // The signal carries 0 for input off and 3 for input on.
    EXPECT_EQ(input.at(0).at(0).toInt(), 0);
    // The cursor changes only when events are processed, not within enableInput itself.
    ASSERT_TRUE(processEventsUntil([] { return QApplication::overrideCursor() != nullptr; },
                                   std::chrono::seconds(60)));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    // Off twice stacks no second cursor.
    window->enableInput(false);
    // Qt keeps override cursors on a stack. Had the second switch-off pushed another one, this
    // single switch-on would leave a wait cursor behind and the last check would fail.
    window->enableInput(true);
    ASSERT_EQ(input.count(), 3);
    EXPECT_EQ(input.at(2).at(0).toInt(), 3);
    EXPECT_FALSE(cursor.at(2).at(0).toBool());
    EXPECT_TRUE(processEventsUntil([] { return QApplication::overrideCursor() == nullptr; },
                                   std::chrono::seconds(60)));
}

TEST_F(MainWindowFixture, GlobalMessageShowsNearTheTopRightAndLowerInFullScreen) {
    makeWindow();
    window->resize(1000, 700);
    // An empty text and the default argument both create no message widget, so the pointer stays
    // null until a real text comes.
    window->showGlobalMessage(QString());
    window->showGlobalMessage();
    EXPECT_EQ(window->getGlobalMessage(), nullptr);

    window->showGlobalMessage(QStringLiteral("abc"));
    UiGlobalMessageWidget* message = window->getGlobalMessage();
    ASSERT_NE(message, nullptr);
    ASSERT_NE(message->label(), nullptr);
    EXPECT_EQ(message->label()->text(), "abc");
    // The x position is counted from the right edge: 1000 - 76 = 924.
    EXPECT_EQ(message->label()->pos(), QPoint(1000 - 76, 40));

    // Checking the action is enough to choose the lower position, y = 60 instead of 40.
    window->getPageFrame()->getCommonToolBar()->getFullScreenButton()->getAction()->setChecked(true);
    window->showGlobalMessage(QStringLiteral("def"));
    // While the first message's thread is still running, the same widget takes the new text.
    EXPECT_EQ(window->getGlobalMessage(), message);
    EXPECT_EQ(message->label()->text(), "def");
    EXPECT_EQ(message->label()->pos(), QPoint(1000 - 76, 60));
}

TEST_F(MainWindowFixture, AMessageAfterTheOldOneEndedReplacesItsThread) {
    makeWindow();
    window->showGlobalMessage(QStringLiteral("abc"));
    UiGlobalMessageWidget* first = window->getGlobalMessage();
    ASSERT_NE(first, nullptr);
    first->requestInterruption();
    // The thread must really have ended, as a message shown while it runs would take the path that
    // reuses the widget.
    ASSERT_TRUE(first->wait(5000));
    window->showGlobalMessage(QStringLiteral("xyz"));
    UiGlobalMessageWidget* second = window->getGlobalMessage();
    ASSERT_NE(second, nullptr);
    // A new object could get the old one's address, so the check is for a running thread rather
    // than for a different pointer.
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(second->label()->text(), "xyz");
}

TEST_F(MainWindowFixture, ALanguageChangeRetranslatesTheForm) {
    makeWindow();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(PLAYBACK_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&translator);
    QEvent change(QEvent::LanguageChange);
    // Sent directly, so the form is retranslated before the next line reads the tab text.
    QCoreApplication::sendEvent(window.get(), &change);
    EXPECT_EQ(child<QTabWidget>("tabModeControl")->tabText(1), "Wiedergabe");
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(MainWindowFixture, WithoutAVideoDeviceConstructionStopsAfterTheErrorBox) {
    UiStartPanel* startPanel = UiGlobalHolder::getInstance()->getStartPanel();
    startPanel->show();
    // Must be set before the window is made, because the renderer is set up during construction.
    // It is removed right after so that later tests get a device.
    qputenv("QUOR_D3D_FAIL_SETUP", "1");
    // The error box opens inside the constructor, so the answerer has to be waiting before
    // makeWindow or the call would block.
    ModalBoxAnswerer answerer;
    makeWindow();
    qunsetenv("QUOR_D3D_FAIL_SETUP");

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().at(0).title, "Error");
    EXPECT_EQ(answerer.boxes().at(0).text, "Your video card does not support.");
    EXPECT_FALSE(startPanel->isVisible());
    // Construction ended before the one-second ticker was created, so a window without a device
    // returns null here and callers have to expect that.
    EXPECT_EQ(window->getSystemTimeChecker(), nullptr);
}

} // namespace
} // namespace mainwindowtest
