// The setup tool bar at the head of the setup page's tree: shown in setup mode only, its one action opening
// the local user dialog over the real main window.
#include "MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

#include "SetupDialogKeys.h"
#include "UserDialogDriver.h"
#include "core/FixedTextField.h"
#include "interface/setup/system/LocalUserList.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "main/SetupToolBar.h"
#include "setup/UiDialogTitleBar.h"
#include "widgets/DialogButtonIds.h"

namespace mainwindowtest {
namespace {

// Page indices of stackModeControl, which agree with the window's mode numbers.
constexpr int kLiveView = 0;
constexpr int kPlayback = 1;

// The record is zeroed first, so the fields other than the name are blank.
LocalUserRecord storedUser(const char* name) {
    LocalUserRecord record{};
    FixedTextField::write(record.userName, QString::fromLatin1(name));
    return record;
}

// Shows a real window with the built-in administrator as current user. Both matter: isVisible is
// true only when the parents are shown too, and setup mode is entered only by a user who has the
// setup right.
class MainWindowSetupToolBar : public MainWindowFixture {
protected:
    void SetUp() override {
        makeWindow();
        setCurrentUser(CmsUserStore::builtInAdministratorName);
        window->resize(1280, 720);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The user list lives in a global holder that outlasts the window, so it is emptied here to
    // keep one test's users out of the next.
    void TearDown() override {
        *UiGlobalHolder::getInstance()->getLocalUserList() = LocalUserList();
        MainWindowFixture::TearDown();
    }

    int page() const { return child<QStackedWidget>("stackModeControl")->currentIndex(); }
};

TEST_F(MainWindowSetupToolBar, HeadsTheSetupTreeAndShowsInSetupModeOnly) {
    SetupToolBar* bar = window->getSetupToolBar();
    ASSERT_NE(bar, nullptr);
    // The bar must come first in this layout, with the tree, widget_3, directly below it.
    auto* layout = child<QVBoxLayout>("pageSetupFrameLayout");
    EXPECT_EQ(layout->indexOf(bar), 0);
    EXPECT_EQ(layout->indexOf(child<QWidget>("widget_3")), 1);
    EXPECT_EQ(bar->height(), 38);
    ASSERT_EQ(bar->actions().size(), 1);
    EXPECT_EQ(bar->actions().first(), bar->getRemoteUserAction());
    EXPECT_EQ(bar->getRemoteUserAction()->text(), "User Management");

    EXPECT_EQ(page(), kLiveView);
    EXPECT_FALSE(bar->isVisible());
    window->on_btnPlayback_clicked();
    ASSERT_EQ(page(), kPlayback);
    EXPECT_FALSE(bar->isVisible());
    window->SwitchToSetupPage();
    ASSERT_EQ(page(), MainWindow::kSetupMode);
    EXPECT_TRUE(bar->isVisible());
    // Leaving setup has to hide the bar again, so the way back is checked as well as the way in.
    window->on_btnPreview_clicked();
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(MainWindowSetupToolBar, ItsActionShowsTheUserDialogModallyAndCancelWritesNothing) {
    *UiGlobalHolder::getInstance()->getLocalUserList() =
        LocalUserList({storedUser("desk"), storedUser("lobby")});
    window->SwitchToSetupPage();
    // Optionals tell a dialog that was not reached, which leaves them unset, from one that showed
    // an empty text.
    std::optional<QString> title;
    std::optional<QString> name;
    // Set up before the trigger, because the modal dialog holds the trigger until it is closed.
    // The Cancel click at the end of the callback lets it return.
    localusertest::UserDialogDriver driver([&](UiRemoteUserSettingForm& dialog) {
        title = dialog.findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text();
        name = dialog.findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"))->text();
        setuptest::clickDialogButton(&dialog, kCancelId);
    });

    window->getSetupToolBar()->getRemoteUserAction()->trigger();

    ASSERT_TRUE(driver.ran());
    EXPECT_EQ(title, "User Management");
    // Of the two stored users, desk and lobby, the name field shows the second.
    EXPECT_EQ(name, "lobby");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The user file must not exist afterwards: cancelling leaves the list unsaved.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dataFolder.dataFile("UConfig.dat"))));
}

} // namespace
} // namespace mainwindowtest
