// The busy dialog: a hidden window-modal panel whose Stop button only reports.
#include "widgets/UiProcessDialog.h"
#include "widgets/UiTitleWidget.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for a busy application window and counts the mouse presses that reach it, which shows
// whether the dialog's modality holds them back.
class PressCountingWindow : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

} // namespace

TEST(UiProcessDialog, IsAHiddenSearchingPanelWithItsForm) {
    QWidget parent;
    UiProcessDialog dialog(&parent);
    EXPECT_EQ(dialog.getTitleWidget()->getTitle(), QStringLiteral("  Searching"));
    // The title's layout holds a single item.
    EXPECT_EQ(dialog.getTitleWidget()->layout()->count(), 1);
    // Constructing the dialog does not show it; the caller has to.
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_FALSE(dialog.isResizable());
    EXPECT_EQ(dialog.windowFlags(), Qt::Dialog | Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);

    QWidget* frame = dialog.getContentWidget();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), QStringLiteral("UiProcessDialog"));
    EXPECT_EQ(frame->minimumSize(), QSize(300, 100));
    auto* stop = frame->findChild<QPushButton*>(QStringLiteral("btnStop"));
    auto* label = frame->findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(label, nullptr);
    // The form has fixed coordinates, so these rectangles can be checked without showing the
    // dialog.
    EXPECT_EQ(stop->geometry(), QRect(220, 70, 75, 23));
    EXPECT_EQ(stop->text(), QStringLiteral("Stop"));
    EXPECT_EQ(label->geometry(), QRect(20, 30, 300, 31));
    EXPECT_EQ(label->text(), QStringLiteral("Please Wait..."));
    EXPECT_EQ(label->font().pointSize(), 14);
}

TEST(UiProcessDialog, StopOnlyReportsAndTheParentGetsNoPressWhileItIsShown) {
    PressCountingWindow parent;
    parent.resize(400, 300);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    auto* dialog = new UiProcessDialog(&parent);
    QSignalSpy stopped(dialog, &UiProcessDialog::btnStopClicked);

    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    // Stop emits btnStopClicked once and leaves the dialog open, so whoever listens must hide it
    // when the work has really ended.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("btnStop")), Qt::LeftButton);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_TRUE(dialog->isVisible());

    // The click goes to the window handle rather than the widget, so that it takes the window
    // system's path, where Qt holds back input for a window blocked by a modal one. A click sent
    // straight to the widget would go round that check.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(parent.presses, 0);
    dialog->hide();
    // The same click now counts, which shows that the zero above came from the modality and not
    // from a point that misses the window.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(parent.presses, 1);
}
