// The process's client user over a real user file in a scratch data folder, also when that file or
// "security.ini" is damaged. Each test runs in a process of its own, so each starts with no user logged in.
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QUuid>

#include <gtest/gtest.h>

#include "FileBytes.h"
#include "UserFileFixture.h"
#include "core/DamagedDataFiles.h"
#include "core/RecorderStore.h"
#include "core/SecuritySettings.h"
#include "core/TextCipher.h"
#include "interface/setup/user/CmsUserStore.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UserRightType.h"

namespace {

using testsupport::fileBytes;
using testsupport::writeBytes;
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

// A user file that a damaged disk or a cut-short write left: it is set aside as it was and reported by name,
// and the built-in administrator takes its place, so that the operator can log in to repair it.
struct DamagedUserFileCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const DamagedUserFileCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

class DamagedUserFile : public UserFileFixture, public ::testing::WithParamInterface<DamagedUserFileCase> {};

TEST_P(DamagedUserFile, IsSetAsideAndReportedAndTheBuiltInAdministratorMade) {
    writeAdminAndOperator();
    writeBytes(file("CMSUser.ini"), GetParam().bytes);

    CmsUserStore::checkFiles();

    EXPECT_EQ(fileBytes(file("CMSUser.ini.damaged")), GetParam().bytes);
    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(file("CMSUser.ini"))) << notices[0].toStdString();
    EXPECT_EQ(loginCurrentUser("admin", "velko"), 0);
    EXPECT_EQ(loginCurrentUser("op", "pw"), 1);
    EXPECT_TRUE(DamagedDataFiles::takeNotices().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedUserFile,
    ::testing::Values(
        DamagedUserFileCase{"RandomBytes", QByteArray("\x8f\x01\xff\0=\x7fQ\x02\n\x90\xe4", 11)},
        DamagedUserFileCase{"BrokenSectionHead", "[op\nusername=op\npassword=x\n"},
        DamagedUserFileCase{"CutShortInAUser", "[admin]\nusername=admin\npassword=AwIx\n[op]\nuser"},
        DamagedUserFileCase{"AUserWithoutName", "[admin]\nusername=admin\n[op]\npassword=x\nlevel=0\n"}),
    [](const ::testing::TestParamInfo<DamagedUserFileCase>& info) { return std::string(info.param.name); });

// The key of the stored passwords unreadable: no password can be read, and the client must not open itself to
// the built-in administrator's password either, not even with the user file gone.
TEST_F(CurrentUserTest, ADamagedSecurityFileOpensTheClientToNoBuiltInPassword) {
    writeBytes(file("security.ini"),
               "[TextCipher]\nkey=0102030405060708\n[BuiltInAdministrator\npassword=x\n");

    for (int call = 0; call < 2; ++call) {
        EXPECT_FALSE(securityFileFault().isEmpty()) << call;
        EXPECT_EQ(builtInAdministratorPassword(), QString()) << call;
    }
    EXPECT_EQ(loginCurrentUser("admin", "velko"), 1);
    EXPECT_EQ(loginCurrentUser("admin", ""), 1);
    EXPECT_FALSE(QSettings(file("CMSUser.ini"), QSettings::IniFormat).childGroups().contains("admin"));

    CmsUserStore::checkFiles();
    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(file("security.ini.damaged"))) << notices[0].toStdString();
    EXPECT_EQ(fileBytes(file("security.ini.damaged")), fileBytes(file("security.ini")));
    // A file that stays damaged is reported at every start, and copied once.
    CmsUserStore::checkFiles();
    EXPECT_EQ(DamagedDataFiles::takeNotices().size(), 1);
    EXPECT_FALSE(QFile::exists(file("security.ini.damaged.1")));
}

// The data folder of an installation whose passwords were stored under the built-in key, then its
// "security.ini" damaged: no key opens them in its place, so neither the administrator's stored password nor an
// empty one logs in and the recorder's password is not read; the operator is told which file to repair, and
// how.
struct DamagedKeyFileCase {
    const char* name;
    QByteArray bytes;
};

void PrintTo(const DamagedKeyFileCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

class DamagedKeyFile : public UserFileFixture, public ::testing::WithParamInterface<DamagedKeyFileCase> {
protected:
    static QByteArray storedUnderTheBuiltInKey(const char* password) {
        return TextCipher(kDefaultTextCipherKey).encipherText(QString::fromLatin1(password)).toLatin1();
    }
};

TEST_P(DamagedKeyFile, RefusesEveryStoredPasswordAndSaysHowToRepairIt) {
    writeBytes(file("security.ini"), GetParam().bytes);
    writeBytes(file("CMSUser.ini"), "[admin]\nusername=admin\npassword=" + storedUnderTheBuiltInKey("velko") +
                                        "\nlevel=1\nplayback=1\npreview=1\nsetup=1\n");
    const QByteArray recorder = QUuid::createUuid().toString().toLatin1();
    writeBytes(file("NVR/NVRLIST.ini"), recorder + "\n");
    writeBytes(file("NVR") + "/" + recorder + ".ini", "[DVR]\nip=127.0.0.1\nport=80\nusername=ops\npassword=" +
                                                          storedUnderTheBuiltInKey("s3cret") + "\nservername=A\n");

    EXPECT_EQ(loginCurrentUser("admin", "velko"), 1);
    EXPECT_EQ(loginCurrentUser("admin", ""), 1);
    EXPECT_EQ(getCurrentUserName(), QString());
    const QList<DvrConnectionInfo> recorders = RecorderStore().readIni();
    ASSERT_EQ(recorders.size(), 1);
    EXPECT_TRUE(recorders[0].passwordUnreadable);
    EXPECT_EQ(recorders[0].password, QString());

    DamagedDataFiles::takeNotices();
    CmsUserStore::checkFiles();
    const QStringList notices = DamagedDataFiles::takeNotices();
    ASSERT_EQ(notices.size(), 1);
    for (const QString& told : {file("security.ini") + ": ", QStringLiteral("no one can log in"),
                                QStringLiteral("Put back the TextCipher/key"), QStringLiteral("remove the file")}) {
        EXPECT_TRUE(notices[0].contains(told)) << notices[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedKeyFile,
    ::testing::Values(DamagedKeyFileCase{"ATenDigitKey", "[TextCipher]\nkey=0123456789\n"},
                      DamagedKeyFileCase{"RandomBytes", QByteArray("\x8f\x01\xff\0=\x7fQ\x02\n\x90\xe4", 11)}),
    [](const ::testing::TestParamInfo<DamagedKeyFileCase>& info) { return std::string(info.param.name); });

TEST_F(CurrentUserTest, AMalformedCipherKeyIsADamagedSecurityFile) {
    writeBytes(file("security.ini"), "[TextCipher]\nkey=not-a-key\n");
    EXPECT_FALSE(securityFileFault().isEmpty());
    EXPECT_EQ(builtInAdministratorPassword(), QString());
    writeBytes(file("security.ini"), "[TextCipher]\nkey=0102030405060708\n");
    EXPECT_EQ(securityFileFault(), QString());
    EXPECT_EQ(builtInAdministratorPassword(), QStringLiteral("velko"));
}

} // namespace
