// The program's main window and mini window offscreen, over the real controller on a temporary data folder:
// the two starts, minimising to the mini window and back, the mini window's animation, and moving and
// resizing the frameless window with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "OwnedManager.h"
#include "ScopedDataFolder.h"
#include "UiAnimatedLabel.h"
#include "UiBackupWindow.h"
#include "UiMiniWindow.h"

namespace savetideforms {
namespace {

// A missing widget is reported by its name and the null pointer is still returned, because a fatal
// ASSERT cannot be used in a function that returns a value.
template <typename Widget> Widget* child(const QWidget& parent, const char* name) {
    auto* found = parent.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class BackupWindow : public ::testing::Test {
protected:
    // Tests call this themselves, since the argument decides whether the window is shown and which
    // of "btnHide" and "btnClose" it offers.
    void start(bool visible) { window = std::make_unique<UiBackupWindow>(visible); }

    // A mouse event at a point of the window, with the global position the window's place gives it.
    void send(QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
        const QPoint global = window->mapToGlobal(local);
        // "buttons" is the state after the event: the left button for a press or a move, none for
        // a release.
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
    }
    // A drag from a point of the window by a displacement, in single steps as a hand makes it.
    void drag(QPoint from, QPoint by) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The press point is fixed in screen coordinates before the first move, because the window
        // may travel or grow under the pointer. Each step is then turned into window coordinates
        // at the window's current place.
        const QPoint pressGlobal = window->mapToGlobal(from);
        const int steps = std::max(std::abs(by.x()), std::abs(by.y()));
        for (int step = 1; step <= steps; ++step) {
            // One step per pixel of the longer axis: {40, 25} takes 40 steps, and step 20 lies at
            // {20, 13}, since dividing a QPoint rounds. A zero displacement sends just the press
            // and the release.
            const QPoint global = pressGlobal + by * step / steps;
            send(QEvent::MouseMove, window->mapFromGlobal(global), Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, window->mapFromGlobal(pressGlobal + by), Qt::NoButton);
    }

    testsupport::ScopedDataFolder dataFolder;
    OwnedManager manager;
    // Declared last, so the window is destroyed first, while the manager and the data folder still
    // exist.
    std::unique_ptr<UiBackupWindow> window;
};

TEST_F(BackupWindow, VisibleStartShowsTheWindowWithClose) {
    start(true);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(800, 600));
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(child<QFrame>(*window, "frameTitle")->height(), 18);
    EXPECT_EQ(child<QLabel>(*window, "labelTitle")->text(), QStringLiteral("Savetide"));
    EXPECT_TRUE(child<QPushButton>(*window, "btnHide")->isHidden());
    EXPECT_FALSE(child<QPushButton>(*window, "btnClose")->isHidden());
    EXPECT_FALSE(window->miniWindow()->isVisible());
}

TEST_F(BackupWindow, HiddenStartShowsOnRequestAndItsCloseOnlyHides) {
    start(false);
    EXPECT_FALSE(window->isVisible());
    // isHidden() tells whether the button itself is hidden; isVisible() would be false anyway
    // while the window is not shown.
    EXPECT_TRUE(child<QPushButton>(*window, "btnClose")->isHidden());
    EXPECT_TRUE(window->testAttribute(Qt::WA_QuitOnClose));
    window->onShowWindow(0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->currentScreen(), 0);
    QTest::mouseClick(child<QPushButton>(*window, "btnHide"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BackupWindow, MinimiseShowsTheMiniWindowAndItsDoubleClickBringsTheWindowBack) {
    start(true);
    QTest::mouseClick(child<QPushButton>(*window, "btnMinimize"), Qt::LeftButton);
    UiMiniWindow* mini = window->miniWindow();
    EXPECT_TRUE(mini->isVisible());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(mini->size(), QSize(70, 73));
    EXPECT_TRUE(mini->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTest::mouseDClick(mini, Qt::LeftButton);
    EXPECT_FALSE(mini->isVisible());
    EXPECT_TRUE(window->isVisible());
}

QImage frameImage(int frame) {
    // The path is relative, so the test has to run from the folder that holds "images". A file
    // that cannot be read gives a null image.
    return QImage(QStringLiteral("./images/Savetide/Backup-%1.png").arg(frame))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage shownImage(const UiAnimatedLabel& label) {
    return label.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST_F(BackupWindow, MiniWindowAnimatesOnlyWhileABackupRuns) {
    start(true);
    UiMiniWindow* mini = window->miniWindow();
    UiAnimatedLabel* label = mini->label();
    // Two null images could compare equal, so the files' presence is checked first.
    ASSERT_FALSE(frameImage(1).isNull());
    mini->show();
    EXPECT_FALSE(label->timer()->isActive());
    EXPECT_EQ(shownImage(*label), frameImage(1));

    mini->changeBackupState(BACKUP_STATUS_BACKUP);
    EXPECT_TRUE(label->timer()->isActive());
    EXPECT_EQ(label->timer()->interval(), 500);
    // changeImage() is called directly instead of waiting for the 500 ms timer. From frame 1 it
    // goes to 2, 3 and 4, then wraps to 1.
    for (int frame : {2, 3, 4, 1, 2}) {
        label->changeImage();
        EXPECT_EQ(shownImage(*label), frameImage(frame)) << frame;
    }
    // Hiding pauses the timer but does not end the backup state, so showing the window starts it
    // again.
    mini->hide();
    EXPECT_FALSE(label->timer()->isActive());
    mini->show();
    EXPECT_TRUE(label->timer()->isActive());

    // Leaving the backup state stops the timer and puts frame 1 back; the label stood on frame 2.
    mini->changeBackupState(static_cast<BACKUP_STATUS>(BACKUP_STATUS_BACKUP + 1));
    EXPECT_FALSE(label->timer()->isActive());
    EXPECT_EQ(shownImage(*label), frameImage(1));
}

TEST(AnimatedLabel, WithoutFramesShowsNothing) {
    UiAnimatedLabel label(nullptr);
    label.changeImage();
    label.changeImage(3);
    EXPECT_TRUE(label.pixmap().isNull());
}

TEST_F(BackupWindow, LeftEdgeFollowsThePointerDownToTheMinimumWidth) {
    start(true);
    window->move(300, 100);
    const int right = window->x() + window->width();
    // The right side is at 300 + 800 = 1100. The pointer goes from screen x 306 to 266, which
    // makes the width 834.
    drag({6, 300}, {-40, 0});
    // The pointer, 6 pixels inside the edge, becomes the left side.
    EXPECT_EQ(window->x(), 266);
    EXPECT_EQ(window->x() + window->width(), right);
    // The pointer goes from 272 to 372, which would leave a width of 728. The width stops at 800
    // and the right side stays at 1100.
    drag({6, 300}, {100, 0});
    EXPECT_EQ(window->width(), 800);
    EXPECT_EQ(window->x() + window->width(), right);
}

TEST_F(BackupWindow, RightAndBottomEdgesFollowThePointer) {
    start(true);
    window->move(100, 100);
    // The press at x 794 ends at 824, which becomes the width; below, 594 + 20 gives the height
    // 614.
    drag({window->width() - 6, 300}, {30, 0});
    EXPECT_EQ(window->size(), QSize(824, 600));
    drag({400, window->height() - 6}, {0, 20});
    EXPECT_EQ(window->size(), QSize(824, 614));
    EXPECT_EQ(window->pos(), QPoint(100, 100));
}

TEST_F(BackupWindow, APressOnTheTitleMovesTheWindowByTheDisplacement) {
    start(true);
    window->move(100, 100);
    const QLabel* title = child<QLabel>(*window, "labelTitle");
    drag(title->mapTo(window.get(), title->rect().center()), {40, 25});
    EXPECT_EQ(window->pos(), QPoint(140, 125));
    EXPECT_EQ(window->size(), QSize(800, 600));
}

TEST_F(BackupWindow, APressInsideNeitherMovesNorResizes) {
    start(true);
    window->move(100, 100);
    drag({400, 500}, {30, 30});
    EXPECT_EQ(window->geometry(), QRect(100, 100, 800, 600));
}

} // namespace
} // namespace savetideforms
