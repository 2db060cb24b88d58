// The local user list and its file "UConfig.dat" in a scratch data folder, looked at from outside with stat,
// od and Python's struct; passwords checked with the client's own decipher.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "LocalUserFile.h"
#include "ScopedDataFolder.h"
#include "core/FixedTextField.h"
#include "core/PasswordCipher.h"
#include "interface/setup/system/LocalUserList.h"

namespace localusertest {
namespace {

// Characters that all differ, so the cipher's compression cannot shorten them.
QString distinctCharacters(int count, char16_t first) {
    // The code points run upwards from the first: 31 characters from '0' end at 'N', each one byte
    // in UTF-8, while those from U+4E00 take three bytes each.
    QString text;
    for (int index = 0; index < count; ++index) {
        text += QChar(char16_t(first + index));
    }
    return text;
}

// An unreadable file gives the same empty array as an empty one, so the tests below assert a
// successful save before they take the bytes to compare with.
QByteArray bytesOf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class LocalUserListTest : public ::testing::Test {
protected:
    std::string userFile() const { return dataFolder.dataFile("UConfig.dat"); }

    testsupport::ScopedDataFolder dataFolder;
    // Entry 0 is "desk" and entry 1 is "lobby", which has no description. Both hold their
    // passwords as plain text, and constructing the list is not yet a save.
    LocalUserList list{{userRecord("desk", "0123456789abcdef", "front"), userRecord("lobby", "pw")}};
};

TEST_F(LocalUserListTest, ReplacingEntryOneWritesBothRecordsWithEncipheredPasswords) {
    ASSERT_EQ(list.replaceUser(1, userRecord("guard", "pw2", "night")), LocalUserList::kSaved);

    // The count takes 4 bytes and a record 144 (32 name, 48 password, 64 description), so two
    // records make 4 + 2 * 144 = 292.
    EXPECT_EQ(statOf("%s", userFile()), "292");
    EXPECT_EQ(statOf("%a", userFile()), "600");
    // The count 2 is stored as 32 bits with the lowest byte first.
    EXPECT_EQ(firstFourBytes(userFile()), "02 00 00 00");
    const std::optional<FileContent> file = readWithPython(userFile());
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->count, 2);
    ASSERT_EQ(file->records.size(), 2u);
    EXPECT_EQ(file->records[0].name, "desk");
    EXPECT_EQ(file->records[0].description, "front");
    EXPECT_EQ(file->records[1].name, "guard");
    EXPECT_EQ(file->records[1].description, "night");
    for (const FileRecord& record : file->records) {
        EXPECT_TRUE(record.base64ThenZeros) << record.name;
    }
    // 28 Base64 characters carry at most 21 bytes, so the cipher may add no more than five bytes
    // to this 16-byte password.
    EXPECT_LE(file->records[0].cipherText.size(), 28u);
    EXPECT_EQ(decryptPassword(QString::fromStdString(file->records[0].cipherText)), "0123456789abcdef");
    EXPECT_EQ(decryptPassword(QString::fromStdString(file->records[1].cipherText)), "pw2");

    // The list in memory must still give plain passwords after the save. If the save enciphered
    // the held records themselves, the next save would encipher them a second time.
    LocalUserRecord kept{};
    ASSERT_TRUE(list.getUser(0, kept));
    EXPECT_EQ(FixedTextField::read(kept.password), "0123456789abcdef");
    ASSERT_TRUE(list.getUser(1, kept));
    EXPECT_EQ(FixedTextField::read(kept.userName), "guard");
    EXPECT_EQ(FixedTextField::read(kept.password), "pw2");
}

TEST_F(LocalUserListTest, AnIndexOutsideTheListChangesNeitherTheListNorTheFile) {
    ASSERT_EQ(list.save(), LocalUserList::kSaved);
    const QByteArray before = bytesOf(userFile());
    // The modification time and inode number are compared as well as the bytes, because a rewrite
    // with identical content would leave the bytes equal.
    const std::string stampAndNode = statOf("%y %i", userFile());
    ASSERT_FALSE(stampAndNode.empty());

    // Valid indexes are 0 and 1 here, so 2 is the first one past the end.
    for (int index : {-1, 2, 5}) {
        EXPECT_EQ(list.replaceUser(index, userRecord("intruder", "x")), LocalUserList::kNoSuchUser) << index;
    }

    EXPECT_EQ(bytesOf(userFile()), before);
    EXPECT_EQ(statOf("%y %i", userFile()), stampAndNode);
    LocalUserRecord untouched{};
    // The record is filled with a known letter so that a write by a refused getUser would show.
    // The checks look at the first byte of the name and the last byte of the description.
    std::memset(&untouched, 'u', sizeof untouched);
    EXPECT_FALSE(list.getUser(2, untouched));
    EXPECT_FALSE(list.getUser(-1, untouched));
    EXPECT_EQ(untouched.userName[0], 'u');
    EXPECT_EQ(untouched.description[63], 'u');
}

TEST_F(LocalUserListTest, AnEmptyListStoresNothing) {
    // This local list has no entries, unlike the fixture's. Index 0 is refused too, which shows
    // that replacing does not append.
    LocalUserList empty;
    EXPECT_EQ(empty.replaceUser(1, userRecord("guard", "pw")), LocalUserList::kNoSuchUser);
    EXPECT_EQ(empty.replaceUser(0, userRecord("guard", "pw")), LocalUserList::kNoSuchUser);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(userFile())));
}

// The old file stays whole until the new one is complete: each save is a new file put in its place.
TEST_F(LocalUserListTest, EachSaveReplacesTheFileByANewOne) {
    ASSERT_EQ(list.save(), LocalUserList::kSaved);
    // The inode number identifies the file itself, so a different one after the second save means
    // the old file was not written over in place. The mode is checked again because a new file
    // gets its permissions anew.
    const std::string firstNode = statOf("%i", userFile());
    ASSERT_EQ(list.replaceUser(0, userRecord("desk", "changed")), LocalUserList::kSaved);
    EXPECT_NE(statOf("%i", userFile()), firstNode);
    EXPECT_EQ(statOf("%a", userFile()), "600");
}

// A cut cipher text could never be deciphered: the save is refused whole and the stored file kept.
TEST_F(LocalUserListTest, APasswordTooLongForTheFieldFailsTheSaveAndKeepsThePreviousFile) {
    ASSERT_EQ(list.save(), LocalUserList::kSaved);
    const QByteArray before = bytesOf(userFile());

    // 32 differing one-byte characters are one more than the longest such password that still
    // fits, as the cases at the end show.
    EXPECT_EQ(list.replaceUser(1, userRecord("guard", distinctCharacters(32, u'0'))),
              LocalUserList::kSaveFailed);

    EXPECT_EQ(bytesOf(userFile()), before);
    // The failed save does not undo the replacement: the list in memory holds "guard" while the
    // file still has the earlier records.
    LocalUserRecord replaced{};
    ASSERT_TRUE(list.getUser(1, replaced));
    EXPECT_EQ(FixedTextField::read(replaced.userName), "guard");
}

TEST_F(LocalUserListTest, AFolderInTheFilesPlaceFailsTheSaveAndStays) {
    // A directory named like the user file makes the save fail without depending on permissions,
    // which would not stop a test run as root.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(userFile())));
    EXPECT_EQ(list.replaceUser(1, userRecord("guard", "pw2")), LocalUserList::kSaveFailed);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(userFile())).isDir());
}

// One password and whether its cipher text fits the field. The label becomes part of the test's
// name, so it may hold only letters, digits and underscores.
struct EncipherCase {
    const char* label;
    QString password;
    bool fits;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncipherCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const EncipherCase& value, std::ostream* out) {
    *out << value.label;
}

class EncipherPasswordTest : public ::testing::TestWithParam<EncipherCase> {
protected:
    testsupport::ScopedDataFolder dataFolder;
};

TEST_P(EncipherPasswordTest, TheFieldHoldsAWholeCipherTextOrStaysAsItWas) {
    LocalUserRecord record = userRecord("u", GetParam().password);
    // The field is enciphered in place, so its bytes are copied first. Giving the size takes in
    // the zeros behind the text, which a copy up to the first zero would miss.
    const QByteArray before(record.password, sizeof record.password);

    ASSERT_EQ(LocalUserList::encipherPassword(record.password), GetParam().fits);

    if (!GetParam().fits) {
        EXPECT_EQ(QByteArray(record.password, sizeof record.password), before);
        return;
    }
    const QString cipherText = FixedTextField::read(record.password);
    // For the empty password this means that even no text enciphers to something that is not
    // empty.
    EXPECT_NE(cipherText, GetParam().password);
    EXPECT_EQ(decryptPassword(cipherText), GetParam().password);
    const QByteArray field(record.password, sizeof record.password);
    // Base64 text has one byte per character, so its length is also the offset of the first
    // padding byte. A text of 28 characters must be followed by 20 zeros.
    EXPECT_EQ(field.mid(cipherText.size()),
              QByteArray(int(sizeof record.password) - cipherText.size(), '\0'));
}

// The limit goes by UTF-8 bytes, not characters: ten three-byte characters make 30 bytes and pass,
// fifteen make 45 and fail. Both failing passwords would fit the 48-byte field as plain text, so
// it is the enciphered length that refuses them.
INSTANTIATE_TEST_SUITE_P(
    Lengths, EncipherPasswordTest,
    ::testing::Values(EncipherCase{"empty", QString(), true},
                      EncipherCase{"sixteenAscii", QStringLiteral("0123456789abcdef"), true},
                      EncipherCase{"thirtyOneBytesFillTheField", distinctCharacters(31, u'0'), true},
                      EncipherCase{"tenThreeByteCharacters", distinctCharacters(10, u'\u4e00'), true},
                      EncipherCase{"thirtyTwoBytesDoNotFit", distinctCharacters(32, u'0'), false},
                      EncipherCase{"fifteenThreeByteCharacters", distinctCharacters(15, u'\u4e00'), false}),
    [](const ::testing::TestParamInfo<EncipherCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace localusertest
