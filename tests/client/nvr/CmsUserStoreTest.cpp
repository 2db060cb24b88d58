// The client user store over real files in a scratch data folder; files that another program wrote come
// from Python's configparser, and what the store wrote is read back with it.
#include <QProcess>
#include <QSettings>
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "ScopedDataFolder.h"
#include "core/PasswordCipher.h"
#include "interface/setup/user/CmsUserStore.h"

namespace {

constexpr char kPython[] = "/usr/bin/python3";

// The store loads in its constructor, as the tests read count right after it without calling
// load(). So a file that a test prepares must be in place before its CmsUserStore is made.
// GoogleTest builds a new fixture object for each test, so no test finds the files of another in
// its folder.
class CmsUserStoreTest : public ::testing::Test {
protected:
    QString file(const char* name) const {
        return QString::fromStdString(dataFolder.dataFile(name));
    }

    // Runs the Python program with the data folder as its first argument and gives its standard output.
    QString python(const QString& program) const {
        // file("") is the data folder itself. It may not exist yet when no store has been made,
        // and a program that opens a file for writing there would fail without it. The programs
        // join a file name straight onto this argument, so the path has to end in a separator.
        QDir().mkpath(file(""));
        QProcess process;
        process.start(QString::fromLatin1(kPython), {QStringLiteral("-c"), program, file("")});
        // EXPECT rather than ASSERT, because an ASSERT can only stand in a function that returns
        // void. A program that can't be started fails here too, since waitForFinished() is then
        // false.
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The bytes go to disk as given, because the file isn't opened in text mode; the line-end
    // tests depend on that. An existing file is replaced, and the QFile destructor closes it, so
    // the content is complete when the helper returns.
    void writeRaw(const char* name, const QByteArray& bytes) const {
        QDir().mkpath(file(""));
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    static void expectAdministrator(const CmsUserRecord& user, const QString& name, const QString& password) {
        EXPECT_EQ(user.name, name);
        EXPECT_EQ(user.password, password);
        EXPECT_EQ(user.description, "Admin");
        EXPECT_EQ(user.level, 1);
        EXPECT_TRUE(user.preview);
        EXPECT_TRUE(user.playback);
        EXPECT_TRUE(user.setup);
    }

    testsupport::ScopedDataFolder dataFolder;
};

TEST_F(CmsUserStoreTest, AnEmptyFolderGetsTheBuiltInAdministratorInAPrivateFile) {
    CmsUserStore store;
    ASSERT_EQ(store.count, 1);
    EXPECT_EQ(store.capacity, 128);
    expectAdministrator(*store.getUser(0), "admin", "velko");
    // The records pointer and slot 0 are the same address: the slots begin at the start of the
    // array.
    EXPECT_EQ(store.records, store.getUser(0));
    EXPECT_EQ(*store.getGroupOrder(), QStringList{"admin"});

    struct stat status {};
    ASSERT_EQ(stat(dataFolder.dataFile("CMSUser.ini").c_str(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QFile raw(file("CMSUser.ini"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_FALSE(raw.readAll().contains('\r'));

    const QString read = python(QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.ConfigParser(); c.read(sys.argv[1] + 'CMSUser.ini')\n"
        "print(c.sections())\n"
        "a = c['admin']\n"
        "print(a['username'], a['descript'], a['level'], a['playback'], a['preview'], a['setup'])\n"
        "print(a['password'])\n"));
    const QStringList lines = read.split('\n');
    ASSERT_EQ(lines.size(), 3) << read.toStdString();
    EXPECT_EQ(lines[0], "['admin']");
    EXPECT_EQ(lines[1], "admin Admin 1 1 1 1");
    // The password line must not hold the plain text, yet decryptPassword() has to give it back.
    EXPECT_NE(lines[2], "velko");
    EXPECT_EQ(decryptPassword(lines[2]), "velko");
}

TEST_F(CmsUserStoreTest, TheFirstAccountOfTheOlderFileIsTakenOverOnceAsAnAdministrator) {
    // zeta is written before alpha, so a store that took the first group in alphabetical order
    // would end up with bert. The passwords in this older file are plain text.
    python(QStringLiteral(
        "import configparser, sys\n"
        "c = configparser.ConfigParser()\n"
        "c['zeta'] = {'username': 'olga', 'password': 'first!'}\n"
        "c['alpha'] = {'username': 'bert', 'password': 'second'}\n"
        "with open(sys.argv[1] + 'DefaultUser.ini', 'w') as f: c.write(f)\n"));
    CmsUserStore store;
    ASSERT_EQ(store.count, 1);
    expectAdministrator(*store.getUser(0), "olga", "first!");
    EXPECT_EQ(*store.getGroupOrder(), QStringList{"DefaultUser"});
    EXPECT_FALSE(QFile::exists(file("DefaultUser.ini")));

    // The older file is gone by now, so a second load shows that the account taken over neither
    // doubles nor disappears.
    store.load();
    EXPECT_EQ(store.count, 1);
    EXPECT_EQ(*store.getGroupOrder(), QStringList{"DefaultUser"});
}

TEST_F(CmsUserStoreTest, UsersLoadInFileOrderWithTheirRightsAndLevels) {
    const QString b = encryptPassword("bee");
    // B stands before A so that file order and alphabetical order differ. The rights cover the
    // accepted spellings: true, 1 and yes switch a right on, while FALSE, 0 and an empty value
    // leave it off. Group A has no password line, which must give an empty password and not an
    // error.
    writeRaw("CMSUser.ini",
             "[B]\nusername=B\npassword=" + b.toUtf8() +
                 "\ndescript=second letter\nlevel=2\nplayback=true\npreview=FALSE\nsetup=\n"
                 "[A]\nusername=A\nlevel=0\nplayback=1\npreview=0\nsetup=yes\n");
    CmsUserStore store;
    ASSERT_EQ(store.count, 2);
    const CmsUserRecord* first = store.getUser(0);
    EXPECT_EQ(first->name, "B");
    EXPECT_EQ(first->password, "bee");
    EXPECT_EQ(first->description, "second letter");
    EXPECT_EQ(first->level, 2);
    EXPECT_TRUE(first->playback);
    EXPECT_FALSE(first->preview);
    EXPECT_FALSE(first->setup);
    const CmsUserRecord* second = store.getUser(1);
    EXPECT_EQ(second->name, "A");
    EXPECT_EQ(second->password, "");
    EXPECT_EQ(second->level, 0);
    EXPECT_TRUE(second->playback);
    EXPECT_FALSE(second->preview);
    EXPECT_TRUE(second->setup);

    // Loading again must replace the records: the count stays 2 and doesn't grow to 4.
    store.load();
    ASSERT_EQ(store.count, 2);
    EXPECT_EQ(store.getUser(0)->name, "B");
    EXPECT_EQ(store.getUser(0)->password, "bee");
    EXPECT_EQ(store.getUser(1)->name, "A");
    EXPECT_EQ(*store.getGroupOrder(), (QStringList{"B", "A"}));
}

// Long names, names QSettings escapes, and CR LF line ends: each user that the client accepts loads.
TEST_F(CmsUserStoreTest, EveryNameQSettingsWritesLoadsWithEitherLineEnd) {
    const QString longName(40, 'w');
    const QStringList names = {"anna", longName, QString::fromUtf8("Jürgen")};
    {
        // The inner block matters: the QSettings destructor writes pending changes to the file, so
        // the raw read below sees all three users.
        QSettings writer(file("CMSUser.ini"), QSettings::IniFormat);
        for (const QString& name : names) {
            writer.setValue(name + "/username", name);
            writer.setValue(name + "/level", "1");
        }
    }
    QFile raw(file("CMSUser.ini"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray written = raw.readAll();
    raw.close();
    // The file order is QSettings's; the store must follow it.
    QStringList inFileOrder = names;
    // Names are compared by where their username text occurs in the raw bytes, which gives the
    // expected slot order without asking QSettings for it.
    std::sort(inFileOrder.begin(), inFileOrder.end(), [&](const QString& left, const QString& right) {
        return written.indexOf("username=" + left.toUtf8()) < written.indexOf("username=" + right.toUtf8());
    });

    // The first round reads the file just as QSettings wrote it, the second the same bytes with
    // each LF turned into CR LF. Both must give the same slots.
    for (const bool crlf : {false, true}) {
        if (crlf) {
            QByteArray withCr = written;
            writeRaw("CMSUser.ini", withCr.replace("\n", "\r\n"));
        }
        CmsUserStore store;
        ASSERT_EQ(store.count, 3) << crlf;
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(store.getUser(slot)->name, inFileOrder[slot]) << crlf;
        }
        EXPECT_EQ(*store.getGroupOrder(), inFileOrder);
        // With a capacity of 128 the valid slots are 0 to 127, so 128 is the first index past the
        // end. It gives null, as a negative index does.
        EXPECT_EQ(store.getUser(128), nullptr);
        EXPECT_EQ(store.getUser(-1), nullptr);
    }
}

// A header whose group holds no key is no group for QSettings: it takes no slot, and the next user does.
TEST_F(CmsUserStoreTest, AHeaderWithoutAGroupLeavesNoGapInTheSlots) {
    // QSettings treats keys under [General] as belonging to no group, so that section adds no user
    // either, and only real is counted.
    writeRaw("CMSUser.ini", "[ghost]\n[real]\nusername=real\n[General]\nloose=1\n");
    CmsUserStore store;
    ASSERT_EQ(store.count, 1);
    EXPECT_EQ(store.getUser(0)->name, "real");
}

TEST_F(CmsUserStoreTest, OfMoreThan128GroupsTheFirst128Load) {
    QByteArray text;
    // The groups run from u0 to u129. The capacity of 128 is filled by u0 to u127, and the last
    // two are left out without making the load fail.
    for (int user = 0; user < 130; ++user) {
        text += "[u" + QByteArray::number(user) + "]\nusername=u" + QByteArray::number(user) + "\n";
    }
    writeRaw("CMSUser.ini", text);
    CmsUserStore store;
    EXPECT_EQ(store.count, 128);
    EXPECT_EQ(store.getUser(127)->name, "u127");
}

TEST_F(CmsUserStoreTest, TheLastLoginNameIsKeptInTheIdentityFile) {
    CmsUserStore store;
    EXPECT_EQ(store.getLoginUserName(), "");
    store.setLoginUserName("olga");
    EXPECT_EQ(store.getLoginUserName(), "olga");
    // The key is read through a QSettings object of the test's own, which pins the file name and
    // the key and not just the store's getter.
    EXPECT_EQ(QSettings(file("cms_info.ini"), QSettings::IniFormat).value("LoginUser/loginname").toString(), "olga");
}

} // namespace
