// The view pages' frame: its form, the tool bar with the page header, and the page slot under them.
#include "preview_playback/UiNewPageTab.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPageHeader.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(NewPageTab, FormGivesTheFrameItsLookAndItsLayout) {
    UiNewPageTab frame(0, 0, nullptr);
    EXPECT_EQ(frame.objectName(), QStringLiteral("UiNewPageTab"));
    // The frame is never shown, so this is the size set during construction and not the result of
    // a layout pass.
    EXPECT_EQ(frame.size(), QSize(400, 300));
    EXPECT_EQ(frame.windowTitle(), QStringLiteral("Frame"));
    EXPECT_EQ(frame.frameShape(), QFrame::NoFrame);
    // The style selects the frame by its object name. Renaming the object would lose the
    // background, and child frames with other names do not match it.
    EXPECT_EQ(frame.styleSheet(),
              QStringLiteral("QFrame#UiNewPageTab{background-image : url(./images/ToolBar/background.png);}"));
    EXPECT_EQ(frame.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(frame.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    auto* layout = qobject_cast<QVBoxLayout*>(frame.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), QStringLiteral("ViewPageLayout"));
    EXPECT_EQ(layout->spacing(), 0);
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST(NewPageTab, ToolBarComesFirstAndCarriesThePageHeaderAsItsSecondItem) {
    UiNewPageTab frame(0, 0, nullptr);
    UiCommonToolBar* toolBar = frame.getCommonToolBar();
    UiPageHeader* header = frame.getPageHeader();
    // The layout holds the tool bar alone at first; the page header is not a layout item of the
    // frame but a widget inside the tool bar.
    ASSERT_EQ(frame.layout()->count(), 1);
    EXPECT_EQ(frame.layout()->itemAt(0)->widget(), toolBar);
    EXPECT_EQ(toolBar->parent(), &frame);
    EXPECT_EQ(toolBar->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    // A maximum policy keeps the bar from growing beyond its size hint, which leaves spare height
    // to the page.
    EXPECT_EQ(toolBar->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);

    // This stops the test before the indexed accesses below could run past the list.
    ASSERT_GE(toolBar->actions().size(), 3);
    EXPECT_EQ(toolBar->widgetForAction(toolBar->actions().at(0)), static_cast<QWidget*>(toolBar->getEnlargeButton()));
    EXPECT_EQ(toolBar->widgetForAction(toolBar->actions().at(1)), header);
    EXPECT_EQ(header->parent(), toolBar);
    EXPECT_EQ(header->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(header->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
}

TEST(NewPageTab, SettingAPageReturnsThePreviousOneWhichStaysBelowIt) {
    UiNewPageTab frame(0, 0, nullptr);
    // Declared after the frame, the pages go first and leave it on their own.
    QWidget first;
    QWidget second;
    EXPECT_EQ(frame.setViewPage(&first), nullptr);
    EXPECT_EQ(frame.setViewPage(&second), &first);

    QLayout* layout = frame.layout();
    // The tool bar stays at 0 and a new page goes in at 1, pushing the earlier one to 2. The
    // returned page is neither taken out of the layout nor given another parent, so hiding or
    // removing it is up to the caller.
    ASSERT_EQ(layout->count(), 3);
    EXPECT_EQ(layout->itemAt(1)->widget(), &second);
    EXPECT_EQ(layout->itemAt(2)->widget(), &first);
    EXPECT_EQ(first.parent(), &frame);
}

} // namespace
