// Docked panels floating out into top-level copies and docking back, on one screen.
#include "widgets/UiSplitterToolWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Runs the pending deleteLater() calls of all objects. A window with WA_DeleteOnClose is deleted
// that way, normally on the return to the event loop, which a test body does not reach by itself;
// without this call the QPointers to closed copies would not be null yet.
void deleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A panel docked in a shown host window, holding a label.
class DockedPanel : public ::testing::Test {
protected:
    void SetUp() override {
        docked_ = new UiSplitterToolWidget(&host_, QStringLiteral(" PTZ"), UiTitleWidget::FloattingButton, 0);
        content_ = new QLabel(QStringLiteral("content"));
        docked_->setContentWidget(content_);
        docked_->resize(300, 200);
        host_.resize(400, 300);
        host_.show();
        // The host must be really on screen, because isVisible() on a child is false while its
        // window is hidden.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
        ASSERT_FALSE(docked_->isFloating());
    }

    QWidget host_;
    UiSplitterToolWidget* docked_ = nullptr;
    // The label travels between the windows; a QPointer turns null if one of them deletes it,
    // where a plain pointer would dangle.
    QPointer<QLabel> content_;
};

} // namespace

TEST_F(DockedPanel, FloatsOutIntoAWindowHoldingTheContentAndDocksBackFromIt) {
    // The first argument of EnablefloatWindow, and the second of floatWindowSwitchEnd, is 1 after
    // floating out and 0 after docking back. Both spies exist before the click so that the first
    // emission is caught.
    QSignalSpy enabled(docked_, &UiSplitterToolWidget::EnablefloatWindow);
    QSignalSpy switched(docked_, &UiSplitterToolWidget::floatWindowSwitchEnd);
    QTest::mouseClick(docked_->getTitleWidget()->floattingButton(), Qt::LeftButton);

    // Held weakly, since docking back deletes the copy and the test checks for that.
    const QPointer<UiSplitterToolWidget> copy = docked_->getFloatWindow();
    ASSERT_FALSE(copy.isNull());
    EXPECT_TRUE(docked_->isFloating());
    EXPECT_TRUE(docked_->isHidden());
    EXPECT_TRUE(copy->isWindow());
    EXPECT_TRUE(copy->isVisible());
    EXPECT_EQ(copy->getDockedPanel(), docked_);
    EXPECT_EQ(copy->getTitleWidget()->getTitle(), QStringLiteral(" PTZ"));
    EXPECT_EQ(copy->getContentWidget(), content_);
    // The content is moved, not shared: while the copy holds it, the docked panel has none.
    EXPECT_EQ(docked_->getContentWidget(), nullptr);
    EXPECT_EQ(copy->size(), docked_->size());
    ASSERT_EQ(enabled.count(), 1);
    EXPECT_EQ(enabled.at(0).at(0).toInt(), 1);
    ASSERT_EQ(switched.count(), 1);
    EXPECT_EQ(switched.at(0).at(1).toInt(), 1);

    // The docked panel has no content item while floating, so its size states do nothing.
    QSignalSpy minimized(docked_, &UiBaseWidget::minimizedWidget);
    docked_->minimumWidget();
    EXPECT_EQ(minimized.count(), 0);
    EXPECT_EQ(docked_->getWidgetStates(), UiBaseWidget::NormalState);

    // The same method works both ways: called on a docked panel it floats it out, called on the
    // copy it docks the content back and closes the copy.
    copy->floattingWindow();
    deleteClosedWindows();
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(docked_->getFloatWindow(), nullptr);
    EXPECT_FALSE(docked_->isFloating());
    EXPECT_EQ(docked_->getContentWidget(), content_);
    EXPECT_TRUE(docked_->isVisible());
    EXPECT_TRUE(content_->isVisible());
    ASSERT_EQ(enabled.count(), 2);
    EXPECT_EQ(enabled.at(1).at(0).toInt(), 0);
    ASSERT_EQ(switched.count(), 2);
    EXPECT_EQ(switched.at(1).at(1).toInt(), 0);
}

TEST_F(DockedPanel, ClosingTheCopyHandsTheContentBackAndClosesBoth) {
    QSignalSpy enabled(docked_, &UiSplitterToolWidget::EnablefloatWindow);
    // Watches the docked panel, not the copy: closing the copy must close the panel it came from
    // as well.
    QSignalSpy dockedClosed(docked_, &UiBaseWidget::widgetClose);
    docked_->floattingWindow();
    const QPointer<UiSplitterToolWidget> copy = docked_->getFloatWindow();
    ASSERT_FALSE(copy.isNull());
    docked_->setFloatGeometry(0, 0, 199, 99, 0);

    // Unlike docking back, this leaves the docked panel hidden. The content still has to return to
    // it, or it would be deleted with the copy.
    copy->close();
    deleteClosedWindows();
    EXPECT_TRUE(copy.isNull());
    EXPECT_EQ(docked_->getFloatWindow(), nullptr);
    EXPECT_FALSE(docked_->isFloating());
    EXPECT_EQ(docked_->getContentWidget(), content_);
    // This is the difference from docking back, after which the panel is visible.
    EXPECT_FALSE(docked_->isVisible());
    EXPECT_EQ(dockedClosed.count(), 1);
    ASSERT_EQ(enabled.count(), 2);
    EXPECT_EQ(enabled.at(1).at(0).toInt(), 0);
}

TEST_F(DockedPanel, ShowHideAndTheContentFollowTheChainOfCopies) {
    docked_->floattingWindow();
    UiSplitterToolWidget* first = docked_->getFloatWindow();
    ASSERT_NE(first, nullptr);
    // A copy can itself be floated out, giving the chain docked_, first, second with the content
    // at its end. getFloatContentWidget() on the docked panel must follow the chain to find it.
    first->switchFloatState(1);
    UiSplitterToolWidget* second = first->getFloatWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getContentWidget(), content_);
    EXPECT_EQ(docked_->getFloatContentWidget(), content_);
    EXPECT_TRUE(first->isHidden());

    // The docked panel is already hidden while it floats; its hide() and show() act on the window
    // at the end of the chain instead.
    docked_->hide();
    EXPECT_FALSE(second->isVisible());
    // The content is hidden on its own as well, so show() has to show it explicitly and not merely
    // the window around it.
    content_->hide();
    docked_->show();
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(content_->isVisible());
    EXPECT_TRUE(docked_->isHidden());

    // Floating out again takes the content from the end of the chain; the new copy replaces the old one.
    docked_->switchFloatState(1);
    // Floating out again builds one new copy directly below docked_, which takes the place of the
    // whole old chain.
    UiSplitterToolWidget* third = docked_->getFloatWindow();
    ASSERT_NE(third, nullptr);
    EXPECT_NE(third, first);
    EXPECT_EQ(third->getContentWidget(), content_);
    // This reads second through a plain pointer. Running deleteClosedWindows() before this line
    // could leave it dangling.
    EXPECT_EQ(second->getContentWidget(), nullptr);

    // A content set on the docked panel goes to its copy.
    auto* replacement = new QLabel(QStringLiteral("replacement"));
    // The call is passed on to the copy and returns the content it replaced, here the original
    // label.
    EXPECT_EQ(docked_->setContentWidget(replacement), content_);
    EXPECT_EQ(third->getContentWidget(), replacement);
}

TEST(UiSplitterToolWidget, ScreenIndexIsPassedToTheFourLogWindowsInOrder) {
    // The last argument, 1, makes a panel that counts as floating and deletes itself on close; the
    // docked panels in these tests pass 0.
    UiSplitterToolWidget panel(nullptr, QStringLiteral("Log"), 0, 1);
    QStringList calls;
    QObject::connect(&panel, &UiSplitterToolWidget::setEventLogIndex, [&](int i) { calls << QStringLiteral("event %1").arg(i); });
    QObject::connect(&panel, &UiSplitterToolWidget::setPosLogIndex, [&](int i) { calls << QStringLiteral("pos %1").arg(i); });
    QObject::connect(&panel, &UiSplitterToolWidget::setAlarmLogIndex, [&](int i) { calls << QStringLiteral("alarm %1").arg(i); });
    QObject::connect(&panel, &UiSplitterToolWidget::setEventSearchIndex,
                     [&](int i) { calls << QStringLiteral("search %1").arg(i); });
    panel.setScreenIndex(2);
    // One list collects all four signals, so the comparison checks their order as well as their
    // values.
    EXPECT_EQ(calls, QStringList({"event 2", "pos 2", "alarm 2", "search 2"}));
    EXPECT_EQ(panel.getScreenIndex(), 2);
    EXPECT_TRUE(panel.isFloating());
    EXPECT_TRUE(panel.testAttribute(Qt::WA_DeleteOnClose));

    QWidget toolBar;
    EXPECT_EQ(panel.getToolBar(), nullptr);
    panel.setToolBar(&toolBar);
    EXPECT_EQ(panel.getToolBar(), &toolBar);
}

TEST(UiSplitterToolWidget, TitleButtonsOfThePanelReportAsTitleButtonClicks) {
    QWidget host;
    auto* panel = new UiSplitterToolWidget(&host, QStringLiteral("Log"),
                                           UiTitleWidget::MinimumButton | UiTitleWidget::MaximumButton, 0);
    QSignalSpy clicks(panel, &UiSplitterToolWidget::titleButtonClick);
    // Called directly, without a mouse click, each of these two methods must still emit
    // titleButtonClick once.
    panel->setMinimumStates();
    panel->maximumWindow();
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_FALSE(panel->testAttribute(Qt::WA_DeleteOnClose));
}
