// Where the dialogs that open over the main window stand: centred on it at every showing, also after the
// operator dragged them away the last time; the search progress window over the panel it belongs to.
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "SetupDialogFixture.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiSearchNvrProgressDialog.h"
#include "setup/camera/UiCameraConnectionDialog.h"
#include "setup/system/UiHdCalculatorDialog.h"
#include "setup/system/UiSystemHardwareDeviceDialog.h"
#include "widgets/UiProcessDialog.h"

namespace setuptest {
namespace {

struct PlacedDialog {
    const char* name;
    // Makes the dialog; `owner` is a panel shown in the main window, for the dialogs that belong to one.
    std::function<std::unique_ptr<QWidget>(QWidget* owner)> make;
};

void PrintTo(const PlacedDialog& dialog, std::ostream* out) {
    *out << dialog.name;
}

class DialogPlacementTest : public SetupDialogFixture, public ::testing::WithParamInterface<PlacedDialog> {
protected:
    void SetUp() override {
        SetupDialogFixture::SetUp();
        mainWindow.setCentralWidget(panel);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    }

    QPoint centred(const QWidget& dialog) const {
        return MainWindowCentring::centredTopLeft(mainWindow.geometry(), dialog.size());
    }

    QWidget* panel = new QWidget;
};

TEST_P(DialogPlacementTest, OpensCentredOnTheMainWindowAlsoAfterADrag) {
    std::unique_ptr<QWidget> dialog = GetParam().make(panel);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_EQ(dialog->pos(), centred(*dialog));

    dialog->move(dialog->pos() + QPoint(-90, 140));
    dialog->hide();
    dialog->show();

    EXPECT_EQ(dialog->pos(), centred(*dialog));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogPlacementTest,
    ::testing::Values(PlacedDialog{"PosDevice", [](QWidget*) { return std::make_unique<UiSystemHardwareDeviceDialog>(); }},
                      PlacedDialog{"DiskCalculator",
                                   [](QWidget*) { return std::make_unique<UiHdCalculatorDialog>(nullptr); }},
                      PlacedDialog{"SearchProgress",
                                   [](QWidget* owner) { return std::make_unique<UiProcessDialog>(owner); }},
                      PlacedDialog{"RecorderSearchProgress",
                                   [](QWidget*) { return std::make_unique<UiSearchNvrProgressDialog>(nullptr); }},
                      PlacedDialog{"CameraConnecting",
                                   [](QWidget*) { return std::make_unique<UiCameraConnectionDialog>(nullptr); }}),
    [](const ::testing::TestParamInfo<PlacedDialog>& info) { return std::string(info.param.name); });

// A search panel floating as a window of its own: its progress window opens over it, not over the main window.
TEST_F(SetupDialogFixture, TheSearchProgressWindowOfAFloatingPanelOpensOverThatPanel) {
    QWidget floating;
    floating.setGeometry(1000, 500, 400, 300);
    floating.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
    UiProcessDialog progress(&floating);

    progress.show();

    EXPECT_EQ(progress.pos(), MainWindowCentring::centredTopLeft(floating.geometry(), progress.size()));
}

} // namespace
} // namespace setuptest
