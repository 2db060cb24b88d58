// The process's client user over a real user file in a scratch data folder. Each test runs in a process of
// its own, so each starts with no user logged in.
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "UserFileFixture.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UserRightType.h"

namespace {

using CurrentUserTest = UserFileFixture;

TEST_F(CurrentUserTest, RightsFollowTheUserLoggedIn) {
    writeAdminAndOperator();
    for (int right : {RightPlayback, RightSetup}) {
        EXPECT_FALSE(isCurrentUserAuthorized(right)) << right;
    }
    for (int right : {int(RightPreview), 3, int(RightEMap), int(RightExit)}) {
        EXPECT_TRUE(isCurrentUserAuthorized(right)) << right;
    }

    EXPECT_EQ(loginCurrentUser("op", "pw"), 0);
    EXPECT_EQ(getCurrentUserName(), "op");
    EXPECT_FALSE(isCurrentUserAuthorized(RightPlayback));
    EXPECT_TRUE(isCurrentUserAuthorized(RightPreview));
    EXPECT_EQ(checkCurrentUserPassword("pw"), 0);
    EXPECT_EQ(checkCurrentUserPassword("PW"), 1);
    EXPECT_EQ(getCurrentUserLevel(""), 0);

    EXPECT_EQ(loginCurrentUser("admin", "a1"), 0);
    EXPECT_TRUE(isCurrentUserAuthorized(RightPlayback));
    EXPECT_TRUE(isCurrentUserAuthorized(RightSetup));
    EXPECT_EQ(getCurrentUserLevel("op"), 1);
}

TEST_F(CurrentUserTest, IdsAndPasswordsCompareExactlyAndAFailedLoginKeepsTheUser) {
    writeAdminAndOperator();
    ASSERT_EQ(loginCurrentUser("op", "pw"), 0);
    const struct {
        const char* name;
        const char* password;
    } refused[] = {{"OP", "pw"}, {"op", "PW"}, {"op", ""}, {"nobody", "pw"}, {"", ""}};
    for (const auto& attempt : refused) {
        EXPECT_EQ(loginCurrentUser(attempt.name, attempt.password), 1) << attempt.name << "/" << attempt.password;
    }
    EXPECT_EQ(getCurrentUserName(), "op");
}

TEST_F(CurrentUserTest, AFileWithoutGroupsLogsInTheBuiltInAdministrator) {
    EXPECT_EQ(loginCurrentUser("admin", "velko"), 0);
    EXPECT_EQ(getCurrentUserLevel(""), 1);
    EXPECT_TRUE(isCurrentUserAuthorized(RightSetup));
}

TEST_F(CurrentUserTest, LoginChecksTheFirstOfTwoUsersWithOneIdAndSettingTakesTheLast) {
    writeUsers({{"x1", "x", "p1", 0, 1, 1, 0}, {"x2", "x", "p2", 0, 1, 1, 1}, {"op", "op", "pw", 0, 1, 0, 0}});
    EXPECT_EQ(loginCurrentUser("x", "p2"), 1);
    EXPECT_EQ(loginCurrentUser("x", "p1"), 0);
    EXPECT_FALSE(isCurrentUserAuthorized(RightSetup));

    setCurrentUser("x");
    EXPECT_TRUE(isCurrentUserAuthorized(RightSetup));
    EXPECT_EQ(checkCurrentUserPassword("p2"), 0);

    setCurrentUser("nobody");
    EXPECT_EQ(getCurrentUserName(), "x");
    EXPECT_TRUE(isCurrentUserAuthorized(RightSetup));

    setCurrentUser("op");
    EXPECT_EQ(getCurrentUserName(), "op");
    QProcess python;
    python.start("/usr/bin/python3",
                 {"-c",
                  "import configparser, sys\n"
                  "c = configparser.ConfigParser(); c.read(sys.argv[1])\n"
                  "print(c['LoginUser']['loginname'])\n",
                  file("cms_info.ini")});
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "op");
}

TEST_F(CurrentUserTest, ALoginDoesNotStoreTheLastLoginName) {
    writeAdminAndOperator();
    ASSERT_EQ(loginCurrentUser("op", "pw"), 0);
    EXPECT_FALSE(QFile::exists(file("cms_info.ini")));
}

} // namespace
