// The panel's title bar: which buttons the flags give, their pictures by state, its items and the outlined
// title text.
#include "widgets/UiBaseWidget.h"
#include "widgets/UiTitleBarButton.h"
#include "widgets/UiTitleWidget.h"
#include "widgets/UiTitleWidgetTextLabel.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A button's picture lives in its style sheet, so the tests compare that text and need no image
// files to be loaded.
QString imageOf(const UiTitleBarButton* button) {
    return button->styleSheet();
}

// Compares the whole style sheet, so a changed state, path or order of the rules fails too. For
// "x" the three paths end in Title/x-up.png, x-on.png and x-dw.png; the one arg call fills all
// three places marked %1.
bool showsImage(const UiTitleBarButton* button, const char* name) {
    const QString folder = QStringLiteral("./images/BaseWidget/Title/") + QLatin1String(name);
    return imageOf(button) == QStringLiteral("QPushButton{border-image: url(%1-up.png);}"
                                             "QPushButton:hover{border-image: url(%1-on.png);}"
                                             "QPushButton:pressed{border-image: url(%1-dw.png);}")
                                  .arg(folder);
}

} // namespace

TEST(UiTitleWidget, FlagsAppendTheirButtonsInOrderAfterTheTitle) {
    QWidget host;
    // 15 has its four low bits set, and the bar answers with four buttons; with the title at index
    // 0 that makes the five layout items counted below.
    UiBaseWidget panel(&host, QStringLiteral("Docked"), 15, false, 0);
    UiTitleWidget* bar = panel.getTitleWidget();
    const auto* layout = qobject_cast<QHBoxLayout*>(bar->layout());
    ASSERT_EQ(layout->count(), 5);
    EXPECT_EQ(layout->itemAt(1)->widget(), bar->floattingButton());
    EXPECT_EQ(layout->itemAt(2)->widget(), bar->minimumButton());
    EXPECT_EQ(layout->itemAt(3)->widget(), bar->maximumButton());
    EXPECT_EQ(layout->itemAt(4)->widget(), bar->closeButton());
    EXPECT_EQ(bar->getTitle(), QStringLiteral("Docked"));
    EXPECT_EQ(bar->closeButton()->size(), QSize(15, 15));
    // 60 fits four buttons of 15 pixels, so the maximum button counts towards the width although
    // it is hidden on this docked panel.
    EXPECT_EQ(bar->getButtonsWidth(), 60);
    // A docked panel floats out and minimises; it does not fill the screen.
    EXPECT_TRUE(showsImage(bar->floattingButton(), "floattingout"));
    // isHidden reads the button's own state. isVisible would be no use here, since the panel is
    // never shown and it would be false for each button.
    EXPECT_TRUE(bar->maximumButton()->isHidden());
    EXPECT_FALSE(bar->minimumButton()->isHidden());
    EXPECT_TRUE(showsImage(bar->closeButton(), "x"));

    // With no flag set the title is the sole layout item, and the width of the buttons is 0 rather
    // than an error value.
    UiBaseWidget bare(nullptr, QStringLiteral("Bare"), 0, false, 0);
    EXPECT_EQ(bare.getTitleWidget()->layout()->count(), 1);
    EXPECT_EQ(bare.getTitleWidget()->getButtonsWidth(), 0);
}

TEST(UiTitleWidget, ButtonsShowTheOtherPictureWhileThePanelIsMinimisedOrFullScreen) {
    // Without a parent the panel is a window of its own, and the choice turns round: maximum is
    // offered and minimum is hidden.
    UiBaseWidget panel(nullptr, QStringLiteral("Window"), UiTitleWidget::MinimumButton | UiTitleWidget::MaximumButton,
                       false, 0);
    UiTitleWidget* bar = panel.getTitleWidget();
    EXPECT_TRUE(bar->minimumButton()->isHidden());
    EXPECT_FALSE(bar->maximumButton()->isHidden());

    // The handler is called directly because the minimum button is hidden here and has no place to
    // be clicked.
    bar->minimumButtonClicked();
    EXPECT_TRUE(showsImage(bar->minimumButton(), "fixeddefaultsize"));
    bar->setMinimumState(false);
    EXPECT_TRUE(showsImage(bar->minimumButton(), "minimum"));

    panel.show();
    // The clicks and the full-screen state need a real, exposed window, so a window that never
    // appears ends the test at this point.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QTest::mouseClick(bar->maximumButton(), Qt::LeftButton);
    EXPECT_TRUE(panel.isFullScreen());
    EXPECT_TRUE(showsImage(bar->maximumButton(), "defaultsize"));
    QTest::mouseClick(bar->maximumButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.isFullScreen());
    EXPECT_TRUE(showsImage(bar->maximumButton(), "maximum"));
}

TEST(UiTitleWidget, ItemsAreInsertedAroundTheTitleAndRemovedWithTheirButtonPointers) {
    UiBaseWidget panel(nullptr, QStringLiteral("Items"), UiTitleWidget::MaximumButton | UiTitleWidget::CloseButton,
                       false, 0);
    UiTitleWidget* bar = panel.getTitleWidget();
    QLayout* layout = bar->layout();
    auto* before = new QLabel(QStringLiteral("before"));
    auto* after = new QLabel(QStringLiteral("after"));
    // -2 lies below the lowest accepted index, -1. The refused call must leave the label usable,
    // because the same label is inserted further down.
    EXPECT_FALSE(bar->insertWidget(-2, before));
    EXPECT_FALSE(bar->insertWidget(0, nullptr));
    EXPECT_FALSE(bar->addWidget(nullptr));
    // Index 0 lands just right of the title and -1 just left of it, which gives before, title,
    // after, then the buttons.
    EXPECT_TRUE(bar->insertWidget(0, after));
    EXPECT_TRUE(bar->insertWidget(-1, before));
    EXPECT_EQ(layout->itemAt(0)->widget(), before);
    EXPECT_EQ(layout->itemAt(2)->widget(), after);
    EXPECT_EQ(bar->getTitle(), QStringLiteral("Items"));

    // A QPointer turns null when its object is destroyed, so it tells a deleted button from one
    // merely taken out of the layout.
    const QPointer<QWidget> maximum = bar->maximumButton();
    // The layout now holds before, title, after, maximum and close. The maximum button stands at
    // layout index 3 yet goes by number 2, as the title is not counted.
    EXPECT_TRUE(bar->removeButton(2));
    EXPECT_TRUE(maximum.isNull());
    EXPECT_EQ(bar->maximumButton(), nullptr);
    EXPECT_FALSE(bar->removeItem(-1));
    EXPECT_FALSE(bar->removeItem(9));

    EXPECT_TRUE(bar->removeItem(0));
    const QPointer<QWidget> close = bar->closeButton();
    // Four items were left before removeItem(0), so three remain here. A count of 1 afterwards
    // means that the leftover label goes along with the close button.
    EXPECT_TRUE(bar->removeAllButtons());
    EXPECT_EQ(layout->count(), 1);
    EXPECT_TRUE(close.isNull());
    EXPECT_EQ(bar->closeButton(), nullptr);

    EXPECT_FALSE(bar->setTitleBarHeight(-1));
    EXPECT_TRUE(bar->setTitleBarHeight(20));
    EXPECT_EQ(bar->height(), 20);
    EXPECT_EQ(bar->titleBarHeight(), 20);
}

TEST(UiTitleWidget, TheOutlinedLabelDrawsWhiteTextOverABlackOutline) {
    QWidget host;
    UiBaseWidget panel(&host, QStringLiteral("Outlined"), 0, true, 0);
    auto* label = qobject_cast<UiTitleWidgetTextLabel*>(panel.getTitleWidget()->layout()->itemAt(0)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(panel.getTitleWidget()->getTitle(), QStringLiteral("Outlined"));
    panel.getTitleWidget()->setTitle(QStringLiteral("MMMM"));
    EXPECT_EQ(label->text(), QStringLiteral("MMMM"));
    // The qualified call reads the base class's text. It has to stay empty, or QLabel would hold a
    // plain copy of the title beside the outlined one.
    EXPECT_TRUE(label->QLabel::text().isEmpty());

    label->resize(80, 15);
    // grab paints the label into a pixmap, so the panel need not be shown.
    const QImage picture = label->grab().toImage();
    int white = 0;
    int black = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            // Exact white and exact black are counted. Smoothed edge pixels of a colour in between
            // count for neither, which is why the limits below are low.
            const QRgb pixel = picture.pixel(x, y);
            white += pixel == qRgb(255, 255, 255) ? 1 : 0;
            black += pixel == qRgb(0, 0, 0) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(black, 0);
}
