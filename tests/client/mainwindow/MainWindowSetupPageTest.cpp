// The setup frame's title and the page it shows, which the setup tree swaps.
#include "MainWindowFixture.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "setup/SetupAreaOwner.h"

namespace mainwindowtest {
namespace {

TEST_F(MainWindowFixture, TheSetupFrameShowsOnePageAtATime) {
    makeWindow();
    auto* layer = child<QFrame>("setupLayer1Frame");
    auto* pageLayout = child<QVBoxLayout>("setupLayer2VerticalLayout");
    // With no page set, the area stays hidden; the first page brings it up.
    EXPECT_TRUE(layer->isHidden());

    window->setSetupTitle(QStringLiteral("Recorders"));
    EXPECT_EQ(child<QLabel>("setupTittleLabel")->text(), "Recorders");

    auto* first = new QWidget(window.get());
    window->setSetupPageWidget(first);
    EXPECT_FALSE(layer->isHidden());
    EXPECT_EQ(pageLayout->count(), 1);
    EXPECT_EQ(pageLayout->indexOf(first), 0);
    EXPECT_FALSE(first->isHidden());

    auto* second = new QWidget(window.get());
    window->setSetupPageWidget(second);
    // The count stays at 1 because the new page replaces the old one in the layout instead of
    // joining it.
    EXPECT_EQ(pageLayout->count(), 1);
    EXPECT_EQ(pageLayout->indexOf(second), 0);
    // The replaced page is taken out and hidden but not deleted, so it can still be read here and
    // could be shown again.
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());

    // Null is a valid argument: it removes the current page and hides the area, returning to the
    // state before the first page.
    window->setSetupPageWidget(nullptr);
    EXPECT_TRUE(layer->isHidden());
    EXPECT_EQ(pageLayout->count(), 0);
    EXPECT_TRUE(second->isHidden());
}

TEST_F(MainWindowFixture, TheSetupFrameAndTheScrollAreaComeFromTheForm) {
    makeWindow();
    EXPECT_EQ(window->getSetupBaseFrame(), child<QFrame>("setupBaseFrame"));
    EXPECT_TRUE(window->getSetupBaseFrame()->isHidden());
    EXPECT_EQ(window->getScrollArea(), child<QScrollArea>("scrollArea"));
    EXPECT_EQ(child<QWidget>("mainWindow"), window->centralWidget());
    EXPECT_NE(child<QWidget>("setupMainFrame"), nullptr);
}

TEST_F(MainWindowFixture, TheSetupPagesReachTheSetupAreaThroughTheWindowTheyFind) {
    makeWindow();
    SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    // The cast makes the comparison one between base pointers, as the SetupAreaOwner part need not
    // start at the window's own address.
    ASSERT_EQ(area, static_cast<SetupAreaOwner*>(window.get()));
    EXPECT_EQ(area->getSetupBaseFrame(), child<QFrame>("setupBaseFrame"));
    EXPECT_EQ(area->getScrollArea(), child<QScrollArea>("scrollArea"));
    // The renderer is asked of both at the same moment, since the window exchanges it when the
    // mode changes.
    EXPECT_EQ(area->getD3DRender(), window->getD3DRender());

    auto* page = new QWidget(window.get());
    area->setSetupPageWidget(page);
    area->setSetupTitle(QStringLiteral("Network"));
    EXPECT_EQ(child<QVBoxLayout>("setupLayer2VerticalLayout")->indexOf(page), 0);
    EXPECT_FALSE(page->isHidden());
    EXPECT_EQ(child<QLabel>("setupTittleLabel")->text(), "Network");

    // The lookup must forget a destroyed window; a pointer kept past this would dangle in the
    // setup pages that use it.
    destroyWindow();
    EXPECT_EQ(SetupAreaOwner::ofMainWindow(), nullptr);
}

} // namespace
} // namespace mainwindowtest
