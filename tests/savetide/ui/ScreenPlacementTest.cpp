// Centring the program's windows and dialogs on a screen, on two offscreen screens of 1920 x 1080 side by
// side: the test program runs its "OnTwoScreens" tests again in a process on those screens.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "CenterOnScreen.h"
#include "OffscreenScreenConfig.h"
#include "OwnedManager.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "UiBackupWindow.h"
#include "UiMiniWindow.h"
#include "UiTaskPreview.h"
#include "UiTaskSettingForm.h"

namespace savetideforms {
namespace {

class PlacementOnTwoScreens : public ::testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::screens().size() != 2) {
            GTEST_SKIP() << "runs in the two-screen child of ScreenPlacement.OnTwoScreensSideBySide";
        }
    }

    // Where centring puts a rectangle of that size on the screen.
    static QPoint centred(const QRect& screen, const QSize& size) {
        return {screen.left() + (screen.width() - size.width()) / 2,
                screen.top() + (screen.height() - size.height()) / 2};
    }
};

TEST(ScreenPlacement, OnTwoScreensSideBySide) {
    const testsupport::ScratchFolder folder;
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(
        testsupport::writeOffscreenScreens(folder.path(), 2, 1920, 1080), "PlacementOnTwoScreens.*"));
}

TEST_F(PlacementOnTwoScreens, CentresTheMinimumSizeHintOnTheChosenScreen) {
    QWidget plain;
    plain.resize(800, 600);
    centerOnScreen(&plain, 1);
    EXPECT_EQ(plain.pos(), QPoint(2480, 240)) << "a widget without a hint by its size";

    QWidget laidOut;
    auto* layout = new QVBoxLayout(&laidOut);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QWidget;
    inner->setMinimumSize(800, 600);
    layout->addWidget(inner);
    laidOut.resize(1000, 900);
    centerOnScreen(&laidOut, 1);
    EXPECT_EQ(laidOut.pos(), QPoint(2480, 240));

    for (int screen : {-1, 2}) {
        centerOnScreen(&plain, screen);
        EXPECT_EQ(plain.pos(), QPoint(560, 240)) << screen << " is the primary screen";
    }
}

TEST_F(PlacementOnTwoScreens, TheFormAndItsWeeklyViewMoveTogether) {
    UiTaskSettingForm form(nullptr);
    auto* preview = form.findChild<UiTaskPreview*>();
    ASSERT_NE(preview, nullptr);
    form.moveToMonitor(-1);
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(), centred(primary, form.minimumSizeHint()));
    EXPECT_EQ(preview->pos(), centred(primary, preview->minimumSizeHint()));

    form.moveToMonitor(1);
    const QRect second = QGuiApplication::screens().at(1)->geometry();
    EXPECT_EQ(form.pos(), centred(second, form.minimumSizeHint()));
    EXPECT_EQ(preview->pos(), centred(second, preview->minimumSizeHint()));
    EXPECT_GE(form.x(), 1920);
}

// Both starts open the main window in the middle of the primary screen, the hidden one once it is asked to
// show without a screen; the mini window is centred there too.
TEST_F(PlacementOnTwoScreens, TheMainWindowOpensInTheMiddleOfThePrimaryScreen) {
    const testsupport::ScopedDataFolder dataFolder;
    const OwnedManager manager;
    const QRect primary = QGuiApplication::primaryScreen()->geometry();
    for (bool visible : {true, false}) {
        UiBackupWindow window(visible);
        if (!visible) {
            window.onShowWindow();
        }
        EXPECT_TRUE(window.isVisible()) << visible;
        EXPECT_EQ(window.pos(), centred(primary, QSize(800, 600))) << visible;
        EXPECT_EQ(window.miniWindow()->pos(), centred(primary, window.miniWindow()->minimumSizeHint()))
            << visible;
    }
}

} // namespace
} // namespace savetideforms
