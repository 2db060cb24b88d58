// The setup mode of the main window against the recorder emulator's four live cameras: the title frame's
// Setup button with and without the setup right, the setup page with its tree, and the way back to live view
// and playback.
#include <gtest/gtest.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QStackedWidget>
#include <QTreeView>

#include <chrono>
#include <string>
#include <vector>

#include "FourLiveCamerasFixture.h"
#include "ModalBoxAnswerer.h"
#include "QtMessageCapture.h"
#include "StoredClientUser.h"
#include "ToolBarActionShown.h"
#include "WaitWithEvents.h"
#include "core/DVRConnectManager.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "preview_playback/UiNewPageTab.h"
#include "render/D3DRender.h"
#include "setup/UiTreeViewWidget.h"
#include "widgets/BaseToolButton.h"
#include "widgets/UiBasePushButton.h"
#include "widgets/UiCommonToolBar.h"
#include "widgets/UiPushButton.h"
#include "widgets/UiToolButton.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

constexpr int kLiveView = 0;
constexpr int kPlayback = 1;
constexpr int kSetup = MainWindow::kSetupMode;

class MainWindowSetupMode : public FourLiveCamerasFixture {
protected:
    void SetUp() override {
        storeClientUser(QStringLiteral("viewer"), QStringLiteral("pw"), true);
        FourLiveCamerasFixture::SetUp();
    }
    // The demo's settings store enables the cameras to its account, so a page brought back from the stored
    // pages plays them.
    std::vector<std::string> emulatorOptions() const override { return {"--setting-file", DEMO_RECORDER_SETTINGS}; }

    int page() const { return child<QStackedWidget>("stackModeControl")->currentIndex(); }
    UiTreeViewWidget* tree() const { return child<UiTreeViewWidget>("widget_3"); }
    QItemSelectionModel* treeSelection() const { return tree()->findChild<QTreeView*>()->selectionModel(); }
    // "NVR Management" under "CMS Setting".
    QModelIndex nvrManagementRow() const {
        const QAbstractItemModel* model = tree()->findChild<QTreeView*>()->model();
        return model->index(0, 0, model->index(0, 0));
    }
    QString setupTitle() const { return child<QLabel>("setupTittleLabel")->text(); }
    UiCommonToolBar* commonBar() const { return window->getPageFrame()->getCommonToolBar(); }
    bool commonActionShown(UiToolButton* button) const { return actionShown(commonBar(), button->getButton()); }
    bool setupPageEntered() const {
        return testsupport::waitWithEvents(
            [&] { return tree()->getSystemSettingIndex(recorder.dvrId).isValid() && treeSelection()->hasSelection(); },
            20s);
    }
};

TEST_F(MainWindowSetupMode, WithoutTheSetupRightTheButtonWarnsAndChangesNothing) {
    setCurrentUser(QStringLiteral("viewer"));
    ModalBoxAnswerer answerer;
    D3DRender* wallRenderer = window->getD3DRender();

    window->SwitchToSetupPage();

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(answerer.boxes()[0].text, QStringLiteral("Sorry !!! You are not authorized to perform this function !!"));
    EXPECT_EQ(page(), kLiveView);
    EXPECT_EQ(window->getCurrentMode(), kLiveView);
    EXPECT_EQ(window->getD3DRender(), wallRenderer);
    EXPECT_TRUE(streamsGrow()) << "the wall plays on";
}

TEST_F(MainWindowSetupMode, TheSetupPageStopsTheWallAndShowsTheRecordersTree) {
    D3DRender* wallRenderer = window->getD3DRender();
    testsupport::QtMessageCapture traces;

    window->SwitchToSetupPage();

    EXPECT_EQ(traces.messages().filter(QStringLiteral("....Total setup action =")).size(), 1);
    EXPECT_EQ(page(), kSetup);
    EXPECT_EQ(window->getCurrentMode(), kSetup);
    D3DRender* setupRenderer = window->getD3DRender();
    ASSERT_NE(setupRenderer, nullptr);
    EXPECT_NE(setupRenderer, wallRenderer);
    EXPECT_EQ(setupRenderer->cellDrawSize(0), QSize(0, 0)) << "one cell";
    EXPECT_FALSE(setupRenderer->cellDrawSize(1).isValid());
    EXPECT_FALSE(commonActionShown(commonBar()->getFullScreenButton()));
    EXPECT_FALSE(commonActionShown(commonBar()->getAutoScanButton()));
    EXPECT_FALSE(actionShown(commonBar(), commonBar()->getAlarmButton()->getButton()));
    EXPECT_FALSE(window->getSetupBaseFrame()->isHidden()) << "the setup frame is the right side";
    EXPECT_TRUE(window->getPageFrame()->isHidden());
    EXPECT_TRUE(setupPageEntered()) << "the tree lists recorder A and enters its first node";
    EXPECT_TRUE(streamsStop());

    window->SwitchToSetupPage();
    EXPECT_EQ(window->getD3DRender(), setupRenderer) << "a second click changes nothing";
}

// A second visit enters again the row that was current when setup was left: the selection comes back and the
// setup area shows that row's page under its title.
TEST_F(MainWindowSetupMode, ASecondVisitEntersTheRowLeftBefore) {
    window->SwitchToSetupPage();
    ASSERT_TRUE(setupPageEntered());
    const QModelIndex management = nvrManagementRow();
    ASSERT_TRUE(management.isValid());
    treeSelection()->setCurrentIndex(management, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(setupTitle(), QStringLiteral("NVR Management"));
    window->on_btnPreview_clicked();
    ASSERT_FALSE(treeSelection()->hasSelection());
    window->setSetupTitle(QString());

    window->SwitchToSetupPage();

    EXPECT_TRUE(treeSelection()->isRowSelected(management.row(), management.parent()));
    EXPECT_EQ(setupTitle(), QStringLiteral("NVR Management")) << "the row's page is entered again";
    EXPECT_TRUE(child<QWidget>("setupLayer1Frame")->isVisible());
}

// The close process begun in setup leaves the entered page: the tree keeps no selection.
TEST_F(MainWindowSetupMode, TheCloseProcessInSetupClearsTheTreesSelection) {
    window->SwitchToSetupPage();
    ASSERT_TRUE(setupPageEntered());

    window->begeinCloseProcess();

    EXPECT_TRUE(window->isClosing());
    EXPECT_FALSE(treeSelection()->hasSelection());
}

// Live View and Playback bring the wall back from setup: a collapsed left panel shows again, the tree's page is
// left, and the wall gets a renderer of 36 cells.
class MainWindowBackFromSetup : public MainWindowSetupMode, public ::testing::WithParamInterface<int> {};

TEST_P(MainWindowBackFromSetup, TheModeButtonBringsTheWallBack) {
    window->leftTabCornerButtonClicked();
    ASSERT_TRUE(child<QWidget>("widgetTab")->isHidden());
    window->SwitchToSetupPage();
    ASSERT_TRUE(setupPageEntered());
    ASSERT_TRUE(streamsStop());
    D3DRender* setupRenderer = window->getD3DRender();

    if (GetParam() == kLiveView) {
        window->on_btnPreview_clicked();
    } else {
        window->on_btnPlayback_clicked();
    }

    EXPECT_EQ(window->getCurrentMode(), GetParam());
    EXPECT_FALSE(child<QWidget>("widgetTab")->isHidden()) << "the left panel is expanded";
    EXPECT_FALSE(treeSelection()->hasSelection());
    D3DRender* wallRenderer = window->getD3DRender();
    ASSERT_NE(wallRenderer, nullptr);
    EXPECT_NE(wallRenderer, setupRenderer);
    EXPECT_TRUE(wallRenderer->cellDrawSize(35).isValid()) << "36 cells";
    EXPECT_FALSE(wallRenderer->cellDrawSize(36).isValid());
    EXPECT_TRUE(window->getSetupBaseFrame()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Modes, MainWindowBackFromSetup, ::testing::Values(kLiveView, kPlayback),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kLiveView ? "LiveView" : "Playback";
                         });

} // namespace
} // namespace mainwindowtest
