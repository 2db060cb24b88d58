// The device log pane: its title bar, the floating copy's buttons in the pinned, docked and floating
// placements, the signals that tell the main window where the copy goes, and the copy's end.
#include "setup/UiDeviceLogWidget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"

namespace {

// Clicks the title buttons of the pane and of its floating copy, then reads back the placement,
// the signals and the buttons that are left showing. Buttons are told apart by the picture named
// in their style sheet, which the helpers below extract. The copy exists from the first float-out
// or dock until it is pinned or closed. Its end is a deferred deletion, which waits for an event
// loop that these tests do not run, so this function must deliver it before a test checks that a
// window is gone.
void deleteClosedLogWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The widgets of a title bar after its label, in layout order.
QList<QWidget*> titleButtons(const UiSplitterToolWidget* panel) {
    QList<QWidget*> items;
    QLayout* layout = panel->getTitleWidget()->layout();
    // Starts at 1 because item 0 of the layout is the title label.
    for (int index = 1; index < layout->count(); ++index) {
        items << layout->itemAt(index)->widget();
    }
    return items;
}

// A title button's picture: "dock", "fixedleft", "floattingout", "x".
QString pictureOf(const QWidget* button) {
    const QString sheet = button->styleSheet();
    // Adds 6, the length of "Title/", to reach the start of the name. From ".../Title/dock-up.png"
    // this cuts out "dock"; the first match is the button's normal state.
    const qsizetype from = sheet.indexOf(QLatin1String("Title/")) + 6;
    return sheet.mid(from, sheet.indexOf(QLatin1String("-up.png")) - from);
}

// Includes hidden buttons, so it tells which buttons a title bar has, whatever the placement.
QStringList pictures(const UiSplitterToolWidget* panel) {
    QStringList names;
    for (const QWidget* button : titleButtons(panel)) {
        names << pictureOf(button);
    }
    return names;
}

QStringList shownPictures(const UiSplitterToolWidget* panel) {
    QStringList names;
    for (const QWidget* button : titleButtons(panel)) {
        // isHidden() asks whether the button itself was hidden. isVisible() would also be false
        // whenever a parent window is not shown.
        if (!button->isHidden()) {
            names << pictureOf(button);
        }
    }
    return names;
}

// The pane pinned in a shown host window, as the main window holds it, with a label as the viewer.
class DeviceLogPane : public ::testing::Test {
protected:
    // The spies are connected before any click, so no signal is missed, and the host is exposed
    // before the test starts because the clicks need a shown window.
    void SetUp() override {
        pane_ = new UiDeviceLogWidget(&host_, 0);
        pane_->setContentWidget(new QLabel(QStringLiteral("log")));
        pinned_ = std::make_unique<QSignalSpy>(pane_, &UiDeviceLogWidget::deviceLogPinned);
        docked_ = std::make_unique<QSignalSpy>(pane_, &UiDeviceLogWidget::deviceLogDock);
        floating_ = std::make_unique<QSignalSpy>(pane_, &UiDeviceLogWidget::deviceLogFloating);
        host_.resize(600, 300);
        pane_->resize(500, 200);
        host_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    }

    // Null while the pane is pinned, so a test asserts it before using the copy.
    UiSplitterToolWidget* copy() const { return pane_->getFloatWindow(); }

    // The signals sent so far: "pinned", "dock" and "floating", each as often as it came.
    QStringList sent() const {
        // The names are grouped by signal, not by time: a float-out followed by a dock reads
        // "dock", "floating".
        QStringList names;
        for (int count = 0; count < pinned_->count(); ++count) {
            names << QStringLiteral("pinned");
        }
        for (int count = 0; count < docked_->count(); ++count) {
            names << QStringLiteral("dock");
        }
        for (int count = 0; count < floating_->count(); ++count) {
            names << QStringLiteral("floating");
        }
        return names;
    }

    // Returns right after the click, because the click can end the panel that the buttons belong
    // to. A picture that is not found fails the test instead of passing silently.
    void clickButton(const UiSplitterToolWidget* panel, const char* picture) {
        for (QWidget* button : titleButtons(panel)) {
            if (pictureOf(button) == QLatin1String(picture)) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << picture;
    }

    // Lets a test check the signals of its last step without those of the steps that led there.
    void clearSent() {
        pinned_->clear();
        docked_->clear();
        floating_->clear();
    }

    // Declared before the spies and so destroyed after them.
    QWidget host_;
    UiDeviceLogWidget* pane_ = nullptr;
    std::unique_ptr<QSignalSpy> pinned_;
    std::unique_ptr<QSignalSpy> docked_;
    std::unique_ptr<QSignalSpy> floating_;
};

// The pinned pane has no pin button and no close button; those belong to the copy.
TEST_F(DeviceLogPane, TheTitleBarReadsLabelDockAndFloatOut) {
    EXPECT_EQ(pane_->getTitleWidget()->getTitle(), QStringLiteral(" Device Log Viewer"));
    EXPECT_EQ(pictures(pane_), QStringList({"dock", "floattingout"}));
    EXPECT_EQ(pane_->placement(), UiDeviceLogWidget::Pinned);
    EXPECT_EQ(copy(), nullptr);
    // The picture name found in the sheet is put back into the full template, which checks that
    // the normal, hover and pressed states use the same picture.
    for (const QWidget* button : titleButtons(pane_)) {
        EXPECT_EQ(button->size(), QSize(15, 15));
        EXPECT_EQ(button->styleSheet(),
                  QStringLiteral("QPushButton{border-image:url(./images/BaseWidget/Title/%1-up.png);}"
                                 "QPushButton:hover{border-image:url(./images/BaseWidget/Title/%1-on.png);}"
                                 "QPushButton:pressed{border-image:url(./images/BaseWidget/Title/%1-dw.png);}")
                      .arg(pictureOf(button)));
    }
}

TEST_F(DeviceLogPane, FloatOutMakesAResizableCopyWithPinAndDock) {
    clickButton(pane_, "floattingout");
    ASSERT_NE(copy(), nullptr);
    EXPECT_EQ(sent(), QStringList{"floating"});
    EXPECT_EQ(pane_->placement(), UiDeviceLogWidget::Floating);
    EXPECT_TRUE(copy()->isResizable());
    EXPECT_FALSE(copy()->updatesEnabled());
    // The container's close button stays after the pane's own three.
    EXPECT_EQ(pictures(copy()), QStringList({"fixedleft", "dock", "floattingout", "x"}));
    // The button for the current placement is the hidden one: a floating copy has no use for
    // "floattingout".
    EXPECT_EQ(shownPictures(copy()), QStringList({"fixedleft", "dock", "x"}));
    // The label set as the pane's content in SetUp must now be in the copy.
    EXPECT_NE(qobject_cast<QLabel*>(copy()->getContentWidget()), nullptr);
}

// Docking keeps the same window and changes its buttons and its resizing. Floating out again must
// bring back the first set of buttons without adding new ones to the title bar.
TEST_F(DeviceLogPane, DockFixesTheCopyAndShowsPinAndFloatOut) {
    clickButton(pane_, "floattingout");
    UiSplitterToolWidget* floatingCopy = copy();
    clickButton(floatingCopy, "dock");
    EXPECT_EQ(copy(), floatingCopy);
    // "floating" is left from the first click; the dock itself added only "dock".
    EXPECT_EQ(sent(), QStringList({"dock", "floating"}));
    EXPECT_EQ(pane_->placement(), UiDeviceLogWidget::Docked);
    EXPECT_FALSE(copy()->isResizable());
    // A docked copy hides its close button along with the dock button, so it is left by pinning or
    // floating out.
    EXPECT_EQ(shownPictures(copy()), QStringList({"fixedleft", "floattingout"}));

    clearSent();
    clickButton(copy(), "floattingout");
    EXPECT_EQ(sent(), QStringList{"floating"});
    EXPECT_EQ(shownPictures(copy()), QStringList({"fixedleft", "dock", "x"}));
    EXPECT_EQ(pictures(copy()), QStringList({"fixedleft", "dock", "floattingout", "x"}));
}

TEST_F(DeviceLogPane, DockingFromThePinnedPaneFloatsItOutFirst) {
    clickButton(pane_, "dock");
    ASSERT_NE(copy(), nullptr);
    // The copy has to be made on the way, but the step must not be announced: only "dock" is sent,
    // with no "floating" before it.
    EXPECT_EQ(sent(), QStringList{"dock"});
    EXPECT_EQ(pane_->placement(), UiDeviceLogWidget::Docked);
    EXPECT_FALSE(copy()->isResizable());
    EXPECT_EQ(shownPictures(copy()), QStringList({"fixedleft", "floattingout"}));
}

// The same full-size state is left in two ways. Dock must bring the copy back to normal size,
// while float-out must leave it at full size.
TEST_F(DeviceLogPane, DockRestoresAFullSizeCopyWhileFloatOutKeepsIt) {
    clickButton(pane_, "floattingout");
    copy()->maximumWindow();
    ASSERT_EQ(copy()->getWidgetStates(), UiBaseWidget::MaximumState);
    clickButton(copy(), "dock");
    EXPECT_EQ(copy()->getWidgetStates(), UiBaseWidget::NormalState);

    copy()->maximumWindow();
    ASSERT_EQ(copy()->getWidgetStates(), UiBaseWidget::MaximumState);
    clickButton(copy(), "floattingout");
    EXPECT_EQ(copy()->getWidgetStates(), UiBaseWidget::MaximumState);
}

// The counterpart for a minimised copy: float-out has to restore it, or the window would stay
// minimised after the operator asked for it.
TEST_F(DeviceLogPane, FloatOutRestoresAMinimisedDockedCopy) {
    clickButton(pane_, "dock");
    copy()->minimumWidget();
    ASSERT_EQ(copy()->getWidgetStates(), UiBaseWidget::MinimumState);
    clickButton(copy(), "floattingout");
    EXPECT_EQ(copy()->getWidgetStates(), UiBaseWidget::NormalState);
}

TEST_F(DeviceLogPane, PinEndsTheCopyAndAFreshCopyGetsItsOwnButtons) {
    clickButton(pane_, "floattingout");
    // A QPointer turns null when its object is deleted, which is how the test can see the end of
    // the copy without touching freed memory.
    const QPointer<UiSplitterToolWidget> first = copy();
    clearSent();
    clickButton(first, "fixedleft");
    deleteClosedLogWindows();
    EXPECT_EQ(sent(), QStringList{"pinned"});
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(copy(), nullptr);
    EXPECT_EQ(pane_->placement(), UiDeviceLogWidget::Pinned);
    EXPECT_TRUE(pane_->isVisible());
    // The content has to return to the pane, since the copy that held it is gone.
    EXPECT_NE(qobject_cast<QLabel*>(pane_->getContentWidget()), nullptr);

    clickButton(pane_, "dock");
    ASSERT_NE(copy(), nullptr);
    // The second copy must carry one set of buttons, with none missing and none doubled from the
    // first.
    EXPECT_EQ(pictures(copy()), QStringList({"fixedleft", "dock", "floattingout", "x"}));
    EXPECT_EQ(shownPictures(copy()), QStringList({"fixedleft", "floattingout"}));
}

// Closing leaves the pane in the same placement as pinning does, but pinning sends "pinned" and
// closing sends nothing.
TEST_F(DeviceLogPane, ClosingTheCopyPinsThePaneWithoutASignal) {
    clickButton(pane_, "floattingout");
    clearSent();
    const QPointer<UiSplitterToolWidget> closed = copy();
    clickButton(closed, "x");
    deleteClosedLogWindows();
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(pane_->placement(), UiDeviceLogWidget::Pinned);
    EXPECT_TRUE(sent().isEmpty());
}

// The main window makes the pane delete-on-close: closing the copy then ends both, the pane first.
TEST(DeviceLogPaneOfTheMainWindow, ClosingTheCopyEndsThePaneAndTheCopy) {
    QWidget host;
    const QPointer<UiDeviceLogWidget> pane = new UiDeviceLogWidget(&host, 0);
    pane->setAttribute(Qt::WA_DeleteOnClose);
    host.show();
    // Calls the slot directly, so no exposed window or mouse click is needed here.
    pane->onFloating();
    const QPointer<UiSplitterToolWidget> copy = pane->getFloatWindow();
    // Asserted because copy->close() would go through a null pointer if no copy had been made.
    ASSERT_FALSE(copy.isNull());
    copy->close();
    deleteClosedLogWindows();
    EXPECT_TRUE(pane.isNull());
    EXPECT_TRUE(copy.isNull());
}

} // namespace
