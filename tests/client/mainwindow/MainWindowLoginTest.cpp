// The login of the first instance: silently as the last user, or through the "Authorization" panel, whose
// user the other programs on the local channel then learn of through the host program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

#include "LocalChannelHost.h"
#include "MainWindowFixture.h"
#include "ModalBoxAnswerer.h"
#include "OtherProgramOnTheChannel.h"
#include "StoredClientUser.h"
#include "WaitWithEvents.h"
#include "core/IPCClient.h"
#include "core/IfGlobalObjects.h"
#include "core/SecuritySettings.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "setup/UiBaseDialog.h"
#include "widgets/UiBaseWidget.h"
#include "widgets/UiLoginDialog.h"
#include "widgets/UiTitleWidget.h"

namespace mainwindowtest {
namespace {

using namespace std::chrono_literals;

// The login panel as it ran.
struct SeenPanel {
    QString title;
    QPoint position;
    QSize minimumSizeHint;
    Qt::WindowFlags flags;
    QRect screen;
};

// Answers the modal login panel once it shows: notes it, enters the user and presses the button.
class LoginPanelAnswerer {
public:
    LoginPanelAnswerer(const QString& user, const QString& password, const char* button)
        : user_(user), password_(password), button_(QString::fromLatin1(button)) {
        QObject::connect(&poll_, &QTimer::timeout, [this] { answer(); });
        poll_.start(10);
    }

    std::optional<SeenPanel> seen;

private:
    void answer() {
        auto* dialog = qobject_cast<UiBaseDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || seen) {
            return;
        }
        auto* panel = dialog->findChild<UiBaseWidget*>();
        auto* login = dialog->findChild<UiLoginDialog*>();
        if (panel == nullptr || login == nullptr) {
            return;
        }
        seen = SeenPanel{panel->getTitleWidget()->getTitle(), dialog->pos(), dialog->minimumSizeHint(),
                         dialog->windowFlags(), dialog->screen()->geometry()};
        login->findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"))->setText(user_);
        login->findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"))->setText(password_);
        QTest::mouseClick(login->findChild<QPushButton*>(button_), Qt::LeftButton);
    }

    QString user_;
    QString password_;
    QString button_;
    QTimer poll_;
};

// A client user table with the built-in administrator and "op", a user without the playback right who was
// the last to log in.
class MainWindowLogin : public MainWindowFixture {
protected:
    void SetUp() override {
        storeClientUser(QStringLiteral("op"), QStringLiteral("pw"), false);
        CmsUserStore users;
        users.setLoginUserName(QStringLiteral("op"));
    }
};

TEST_F(MainWindowLogin, TheSilentLoginTakesTheLastUserWithoutAPanel) {
    makeWindow();
    LoginPanelAnswerer answerer(QStringLiteral("admin"), builtInAdministratorPassword(), "cancelButton");

    EXPECT_TRUE(window->login(true));

    EXPECT_EQ(getCurrentUserName(), QStringLiteral("op"));
    EXPECT_FALSE(answerer.seen.has_value());
}

TEST_F(MainWindowLogin, AnotherMonitorsInstanceIsLoggedInAtOnce) {
    makeWindow(1);
    LoginPanelAnswerer answerer(QStringLiteral("admin"), builtInAdministratorPassword(), "cancelButton");

    EXPECT_TRUE(window->login(false));
    EXPECT_TRUE(window->login(true));

    EXPECT_FALSE(answerer.seen.has_value());
    EXPECT_EQ(getCurrentUserName(), QString());
}

TEST_F(MainWindowLogin, CancelClosesEveryWindowAndFails) {
    makeWindow();
    window->show();
    LoginPanelAnswerer answerer(QStringLiteral("op"), QStringLiteral("pw"), "cancelButton");

    EXPECT_FALSE(window->login(false));

    ASSERT_TRUE(answerer.seen.has_value());
    EXPECT_EQ(getCurrentUserName(), QString());
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(topLevel->isVisible()) << topLevel->metaObject()->className();
    }
    EXPECT_EQ(window->findChild<UiLoginDialog*>(), nullptr) << "the panel is gone";
}

// Another program's close (2) or import (1005) while the login panel is open: the panel gives way at once and
// the close process runs as after a login. A panel still open long after the command is cancelled, so that a
// failure ends.
class CommandDuringTheLogin : public MainWindowLogin, public ::testing::WithParamInterface<int> {};

TEST_P(CommandDuringTheLogin, ClosesThePanelAndRunsTheCloseProcess) {
    makeWindow();
    QSignalSpy ended(window.get(), &MainWindow::exitAppNotify);
    std::optional<QDeadlineTimer> sent;
    bool stuck = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<UiBaseDialog*>(QApplication::activeModalWidget());
        auto* login = dialog != nullptr ? dialog->findChild<UiLoginDialog*>() : nullptr;
        if (login == nullptr) {
            return;
        }
        if (!sent) {
            sent.emplace(std::chrono::seconds(20));
            window->recvCmd(GetParam(), QString());
        } else if (sent->hasExpired() && !stuck) {
            stuck = true;
            QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        }
    });
    poll.start(10);

    EXPECT_FALSE(window->login(false));

    EXPECT_TRUE(sent.has_value());
    EXPECT_FALSE(stuck) << "the panel stayed open";
    EXPECT_TRUE(window->isClosing());
    EXPECT_EQ(window->findChild<UiLoginDialog*>(), nullptr) << "the panel is gone";
    EXPECT_EQ(getCurrentUserName(), QString());
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return ended.count() == 1; }));
    destroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandDuringTheLogin, ::testing::Values(2, 1005),
                         [](const auto& info) { return info.param == 2 ? "Close" : "Import"; });

// Without the playback right a user who logs in while playback is shown is warned; with it, or in live
// preview, nothing is said.
TEST_F(MainWindowLogin, ALoginDuringPlaybackWarnsAUserWithoutThePlaybackRight) {
    makeWindow();
    const struct {
        int mode;
        const char* user;
        int warnings;
    } cases[] = {{1, "op", 1}, {1, "admin", 0}, {0, "op", 0}};
    for (const auto& c : cases) {
        window->toolBarExchange(c.mode);
        setCurrentUser(QString::fromLatin1(c.user));
        ModalBoxAnswerer answerer;

        window->loginWithDifferentUser();

        ASSERT_EQ(answerer.boxes().size(), c.warnings) << c.mode << " " << c.user;
        if (c.warnings > 0) {
            EXPECT_EQ(answerer.boxes()[0].title, QStringLiteral("Warning"));
            EXPECT_EQ(answerer.boxes()[0].text,
                      QStringLiteral("Sorry !!! You are not authorized to perform this function !!"));
        }
    }
}

// The local channel's host program with socat announced as another program of kind 2.
class LoginOverTheLocalChannel : public MainWindowLogin {
protected:
    void SetUp() override {
        MainWindowLogin::SetUp();
        ASSERT_TRUE(other_.start());
    }

    QByteArray received() { return other_.received(); }
    bool otherProgramKnown() { return other_.known(*window); }

private:
    OtherProgramOnTheChannel other_;
};

TEST_F(LoginOverTheLocalChannel, TheUserEnteredIsCurrentAndTheOtherProgramsLearnOfIt) {
    makeWindow();
    ASSERT_TRUE(otherProgramKnown());
    LoginPanelAnswerer answerer(QStringLiteral("admin"), builtInAdministratorPassword(), "okButton");

    EXPECT_TRUE(window->login(false));

    EXPECT_EQ(getCurrentUserName(), QStringLiteral("admin"));
    ASSERT_TRUE(answerer.seen.has_value());
    const SeenPanel& seen = *answerer.seen;
    EXPECT_EQ(seen.title, QStringLiteral("  Authorization"));
    EXPECT_TRUE(seen.flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(seen.flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(seen.position, QPoint(seen.screen.left() + (seen.screen.width() - seen.minimumSizeHint.width()) / 2,
                                    seen.screen.top() + (seen.screen.height() - seen.minimumSizeHint.height()) / 2));
    EXPECT_TRUE(testsupport::waitWithEvents([&] { return received().contains("<CMD type=\"2\" id=\"2002\">LoginUser=admin</CMD>"); }))
        << received().constData();
    EXPECT_EQ(window->findChild<UiLoginDialog*>(), nullptr) << "the panel is gone";
}

} // namespace
} // namespace mainwindowtest
