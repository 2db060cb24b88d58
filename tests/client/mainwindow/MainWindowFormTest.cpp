// The form by the width of the monitor's screen: each case runs this program again on one offscreen screen of
// that size, where the check of that run finds its case by the screen's width.
#include "MainWindowFixture.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>

namespace mainwindowtest {
namespace {

// Carries the case's screen width into the child run; empty in an ordinary run, where
// MainWindowFormOnScreen skips.
constexpr const char* kCaseVariable = "MAIN_WINDOW_FORM_CASE";
const QString kTabPadding = QStringLiteral("QTabBar::tab {padding:0px 6px 0px 6px;}");

struct FormCase {
    int screenWidth;
    int screenHeight;
    int panelWidth;
    bool tabPadding;
};

// The width alone identifies a case in the child run, so no two rows may share one.
const FormCase kFormCases[] = {
    {1920, 1080, 258, true},
    {1024, 768, 226, true},
    {1280, 1024, 290, false},
    {1600, 900, 290, false},
};

class MainWindowFormByScreen : public MainWindowFixture, public ::testing::WithParamInterface<FormCase> {};

TEST_P(MainWindowFormByScreen, GivesTheLeftPanelItsWidthAndTheTabsTheirPadding) {
    const FormCase& form = GetParam();
    EXPECT_TRUE(testsupport::runTestsOnOffscreenScreens(writeScreens(1, form.screenWidth, form.screenHeight),
                                                        "MainWindowFormOnScreen.*", kCaseVariable,
                                                        std::to_string(form.screenWidth)));
}

INSTANTIATE_TEST_SUITE_P(Widths, MainWindowFormByScreen, ::testing::ValuesIn(kFormCases),
                         [](const ::testing::TestParamInfo<FormCase>& info) {
                             // Names the cases by size, such as 1920x1080, so a failure shows
                             // which screen it was.
                             return std::to_string(info.param.screenWidth) + "x" +
                                    std::to_string(info.param.screenHeight);
                         });

class MainWindowFormOnScreen : public MainWindowFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kCaseVariable)) {
            GTEST_SKIP() << "runs in the one-screen children of MainWindowFormByScreen";
        }
    }
};

TEST_F(MainWindowFormOnScreen, MatchesItsCase) {
    const int width = QGuiApplication::primaryScreen()->geometry().width();
    // Confirms that the child really got the screen its parent asked for, before the width picks
    // the case.
    ASSERT_EQ(width, qEnvironmentVariableIntValue(kCaseVariable));
    const FormCase* form = nullptr;
    for (const FormCase& candidate : kFormCases) {
        // Keeps the match found so far, and stays null if no row has this width. On a 1024-pixel
        // screen the second row matches, giving a panel width of 226 with tab padding.
        form = candidate.screenWidth == width ? &candidate : form;
    }
    ASSERT_NE(form, nullptr);
    makeWindow();

    // Equal minimum and maximum widths mean that the panel is fixed and cannot be resized by its
    // layout.
    EXPECT_EQ(child<QWidget>("widgetTab")->minimumWidth(), form->panelWidth);
    EXPECT_EQ(child<QWidget>("widgetTab")->maximumWidth(), form->panelWidth);
    EXPECT_EQ(window->styleSheet().endsWith(kTabPadding), form->tabPadding)
        << window->styleSheet().toStdString();
    auto* mainToolBar = child<QToolBar>("mainToolBar");
    // The window is never shown here, so isVisible() would be false for any child; isHidden() is
    // true only because the tool bar itself was hidden.
    EXPECT_TRUE(mainToolBar->isHidden());
    EXPECT_EQ(mainToolBar->minimumHeight(), 41);
    EXPECT_EQ(mainToolBar->maximumHeight(), 41);
    EXPECT_TRUE(child<QPushButton>("btnPreview")->isChecked());
    EXPECT_TRUE(child<QTabWidget>("tabModeControl")->isHidden());
    EXPECT_EQ(child<QStackedWidget>("stackModeControl")->currentIndex(), 0);
}

} // namespace
} // namespace mainwindowtest
