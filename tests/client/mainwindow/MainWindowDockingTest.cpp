// Tool windows docked in the left panel's page layouts or floating on a screen: which ones a mode change and
// the compact mode close, where a restored or docked-back window sits, and which one a page remembers.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "widgets/UiSplitterToolWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

namespace mainwindowtest {
namespace {

// Set to "1" only for the child run that ToolWindowsOnTwoScreensRunOnTwoScreens starts. While it
// is unset or empty the two-screen tests skip, so a run on an ordinary single screen does not fail
// their screen count.
constexpr const char* kTwoScreensVariable = "MAIN_WINDOW_DOCKING_TWO_SCREENS";

class MainWindowDocking : public MainWindowFixture {
protected:
    void SetUp() override {
        makeWindow();
        setCurrentUser(QString::fromLatin1(CmsUserStore::builtInAdministratorName));
        window->show();
    }

    // The tool window is in no page's layout yet; restoreDockedToolWindow puts it there.
    UiSplitterToolWidget* makeToolWindow(const char* title) {
        auto* tool = new UiSplitterToolWidget(
            window.get(), QString::fromLatin1(title),
            UiTitleWidget::FloattingButton | UiTitleWidget::MinimumButton | UiTitleWidget::CloseButton, 0);
        tool->setContentWidget(new QLabel(QString::fromLatin1(title)));
        return tool;
    }
    // A new tool window brought back docked on the live-view page.
    UiSplitterToolWidget* dockedToolWindow(const char* title) {
        UiSplitterToolWidget* tool = makeToolWindow(title);
        window->restoreDockedToolWindow(previewLayout(), tool);
        return tool;
    }
    // The screen index is set first so that it is in place when the window floats. The result is
    // another widget than `tool`, held in a QPointer that reads null once that widget is deleted.
    static QPointer<UiSplitterToolWidget> floatOn(UiSplitterToolWidget* tool, int screen) {
        tool->setScreenIndex(screen);
        tool->floattingWindow();
        return tool->getFloatWindow();
    }
    QVBoxLayout* previewLayout() const { return window->getPreviewPageLayout(); }
    QVBoxLayout* playbackLayout() const { return window->getPlaybackPageLayout(); }
    // The layout's last item, which keeps the last place while tool windows go in before it: of
    // four items the filler has index 3 and the newest tool window index 2, which is count() - 2.
    // The layout must not be empty, since the item is used without a check.
    static QWidget* filler(QVBoxLayout* layout) { return layout->itemAt(layout->count() - 1)->widget(); }
    // Leaving the live-view page closes its docked window and coming back reopens the one it
    // remembers. A failed ASSERT here ends only this helper, not the test that called it.
    void roundTripThroughPlayback() {
        window->on_btnPlayback_clicked();
        window->on_btnPreview_clicked();
        ASSERT_EQ(window->getCurrentMode(), 0);
    }
};

TEST_F(MainWindowDocking, ARestoredWindowTakesTheFillersPlaceAndIsThePagesDockedWindow) {
    UiSplitterToolWidget* first = dockedToolWindow("first");
    EXPECT_EQ(previewLayout()->indexOf(first), previewLayout()->indexOf(filler(previewLayout())) - 1);
    EXPECT_FALSE(first->isHidden());

    UiSplitterToolWidget* second = dockedToolWindow("second");
    EXPECT_EQ(previewLayout()->indexOf(second), previewLayout()->count() - 2);
    EXPECT_FALSE(second->isHidden());
    EXPECT_TRUE(first->isHidden()) << "the other visible tool windows of the page close";

    window->on_btnPlayback_clicked();
    // isHidden() tells the widget's own state. isVisible() would be false anyway once the page is
    // left, and so would not show that the window was closed.
    EXPECT_TRUE(second->isHidden()) << "leaving the page closes its docked window";
    // With a window docked on each page, the switches below show that either page brings back its
    // own. `first` stays closed although it was docked on the live-view page too, because `second`
    // replaced it as the remembered one.
    UiSplitterToolWidget* third = makeToolWindow("third");
    window->restoreDockedToolWindow(playbackLayout(), third);
    EXPECT_EQ(playbackLayout()->indexOf(third), playbackLayout()->count() - 2);

    window->on_btnPreview_clicked();
    EXPECT_FALSE(second->isHidden()) << "the page's remembered window comes back";
    EXPECT_TRUE(first->isHidden());
    EXPECT_TRUE(third->isHidden());
    window->on_btnPlayback_clicked();
    EXPECT_FALSE(third->isHidden());
    EXPECT_TRUE(second->isHidden());
}

TEST_F(MainWindowDocking, AClosedDockedWindowIsForgotten) {
    UiSplitterToolWidget* tool = dockedToolWindow("tool");
    // The test makes the tool window itself, so it also makes the connection through which the
    // main window hears of the close.
    QObject::connect(tool, &UiSplitterToolWidget::EnablefloatWindow, window.get(),
                     &MainWindow::getCloseToolWidget);

    tool->close();
    emit tool->EnablefloatWindow(0);
    // The same round trip reopens a remembered window in the test above, so a window that stays
    // hidden here has been forgotten.
    roundTripThroughPlayback();

    EXPECT_TRUE(tool->isHidden());
}

TEST_F(MainWindowDocking, AWindowThatDocksBackSitsBeforeTheFillerWithItsMinimumStateCleared) {
    UiSplitterToolWidget* tool = dockedToolWindow("tool");
    // Connected before the window floats, so that the end of the switch back reaches the main
    // window, whose slot the checks below depend on.
    QObject::connect(tool, &UiSplitterToolWidget::floatWindowSwitchEnd, window.get(),
                     &MainWindow::onSplitterFloatWindowSwitchEnd);
    tool->getTitleWidget()->setMinimumState(true);
    // Makes sure the button has left its normal look, or the check for minimum-up.png at the end
    // could pass without any reset.
    ASSERT_TRUE(
        tool->getTitleWidget()->minimumButton()->styleSheet().contains(QStringLiteral("fixeddefaultsize")));
    QPointer<UiSplitterToolWidget> floating = floatOn(tool, 0);
    ASSERT_FALSE(floating.isNull());
    // Takes the place before the filler while `tool` floats, so that `tool` has to win it back and
    // cannot pass by having kept its old index.
    UiSplitterToolWidget* other = dockedToolWindow("other");
    ASSERT_EQ(previewLayout()->indexOf(other), previewLayout()->count() - 2);

    // The call that floated the docked window, made on the floating one, docks it back.
    floating->floattingWindow();

    EXPECT_FALSE(tool->isFloating());
    EXPECT_EQ(previewLayout()->indexOf(tool), previewLayout()->count() - 2);
    EXPECT_EQ(previewLayout()->stretch(previewLayout()->indexOf(tool)), 1);
    EXPECT_FALSE(tool->isHidden());
    EXPECT_TRUE(
        tool->getTitleWidget()->minimumButton()->styleSheet().contains(QStringLiteral("minimum-up.png")));
}

// Uses the plain fixture, so this process builds no main window of its own. The filter leaves this
// test out of the child run, which therefore starts no further child.
TEST_F(MainWindowFixture, ToolWindowsOnTwoScreensRunOnTwoScreens) {
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(
        writeScreens(2, 1280, 720), "MainWindowDockingOnTwoScreens.*", kTwoScreensVariable, "1"));
}

// A docked window, one floating on the first screen and one floating on the second.
class MainWindowDockingOnTwoScreens : public MainWindowDocking {
protected:
    // Docking a window closes the page's other visible tool windows, so each floating one leaves
    // the page before the next is docked, and the window that stays docked comes last. The asserts
    // confirm that all three are still open before a test changes the mode.
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kTwoScreensVariable)) {
            GTEST_SKIP()
                << "runs in the two-screen child of MainWindowFixture.ToolWindowsOnTwoScreensRunOnTwoScreens";
        }
        ASSERT_EQ(QGuiApplication::screens().size(), 2);
        MainWindowDocking::SetUp();
        onSecondScreen = floatOn(dockedToolWindow("second screen"), 1);
        onFirstScreen = floatOn(dockedToolWindow("first screen"), 0);
        docked = dockedToolWindow("docked");
        ASSERT_FALSE(onSecondScreen.isNull());
        ASSERT_FALSE(onFirstScreen.isNull());
        ASSERT_TRUE(onScreen(*onSecondScreen, 1));
        ASSERT_TRUE(onScreen(*onFirstScreen, 0));
        ASSERT_TRUE(onSecondScreen->isVisible());
        ASSERT_TRUE(onFirstScreen->isVisible());
        ASSERT_FALSE(docked->isHidden());
    }

    // Goes by the centre, so a window reaching over a screen's edge still counts for one screen.
    // With two screens of 1280 pixels side by side from x = 0, a centre at x = 1500 is on screen
    // 1.
    static bool onScreen(const QWidget& floating, int screen) {
        return QGuiApplication::screens().at(screen)->geometry().contains(floating.geometry().center());
    }

    QPointer<UiSplitterToolWidget> onSecondScreen;
    QPointer<UiSplitterToolWidget> onFirstScreen;
    UiSplitterToolWidget* docked = nullptr;
};

TEST_F(MainWindowDockingOnTwoScreens, PlaybackClosesTheFirstScreensWindowsAndKeepsTheSecondScreens) {
    window->on_btnPlayback_clicked();
    ASSERT_EQ(window->getCurrentMode(), 1);

    ASSERT_FALSE(onSecondScreen.isNull());
    EXPECT_TRUE(onSecondScreen->isVisible());
    // The closed floating window may be deleted or merely hidden; both count as closed, and the
    // null test comes first to guard the call.
    EXPECT_TRUE(onFirstScreen.isNull() || onFirstScreen->isHidden());
    EXPECT_TRUE(docked->isHidden());
}

TEST_F(MainWindowDockingOnTwoScreens, CompactModeClosesTheFirstScreensFloatingWindowAndKeepsTheDockedOne) {
    window->EnableCompact();

    ASSERT_FALSE(onSecondScreen.isNull());
    EXPECT_TRUE(onSecondScreen->isVisible());
    EXPECT_TRUE(onFirstScreen.isNull() || onFirstScreen->isHidden());
    // Unlike the switch to playback, compact mode does not leave the docked window's page.
    EXPECT_FALSE(docked->isHidden());
}

} // namespace
} // namespace mainwindowtest
