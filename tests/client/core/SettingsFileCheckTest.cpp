// The check of a settings file before the client writes it: files Qt wrote, with every kind of value, are
// sound; what a damaged disk or a cut-short write leaves is not, also when the same process read it before.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>

#include <string>

#include "ScopedDataFolder.h"
#include "core/SettingsFileCheck.h"

namespace {

// The bytes of one file and whether the check must object to them.
struct SettingsFileCase {
    const char* name;
    QByteArray bytes;
    bool damaged;
};

void PrintTo(const SettingsFileCase& fileCase, std::ostream* out) {
    *out << fileCase.name;
}

class SettingsFileCheckTest : public ::testing::TestWithParam<SettingsFileCase> {
protected:
    QString path() const { return QString::fromStdString(folder.path() + "/checked.ini"); }

    testsupport::ScopedDataFolder folder;
};

TEST_P(SettingsFileCheckTest, FindsTheFaultOfWhatIsNoSettingsFile) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().bytes);
    // Closing flushes the buffer, so the readers below see the complete bytes.
    file.close();
    // Read twice: Qt tells a format error only to the first reader of an unchanged file.
    QSettings(path(), QSettings::IniFormat).allKeys();
    // An empty text from fault() means a sound file, so its emptiness must be the opposite of the
    // damaged flag.
    EXPECT_EQ(SettingsFileCheck::fault(path()).isEmpty(), !GetParam().damaged);
    EXPECT_EQ(SettingsFileCheck::fault(path()).isEmpty(), !GetParam().damaged);
}

// An empty file, a byte order mark and keys before any section are sound. The random bytes need
// their explicit length of 10, as they contain a zero byte at which a plain literal would end.
// "CutShortInAKey" stops after "pass", before any equals sign, as a write cut off midway would.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileCheckTest,
    ::testing::Values(SettingsFileCase{"Empty", QByteArray(), false},
                      SettingsFileCase{"CommentsBlankLinesAndCrLf", "; note\r\n\r\n[a]\r\nx=1\r\n", false},
                      SettingsFileCase{"ByteOrderMark", "\xef\xbb\xbf[a]\nx=1\n", false},
                      SettingsFileCase{"KeysOutsideASection", "x=1\n", false},
                      SettingsFileCase{"RandomBytes", QByteArray("\x8f\x01[\xff\0=\x7fQ\n\x90", 10), true},
                      SettingsFileCase{"NotUtf8", "[a]\nx=\xff\xfe\n", true},
                      SettingsFileCase{"BrokenSectionHead", "[a]\nx=1\n[b\ny=2\n", true},
                      SettingsFileCase{"ALineWithoutValue", "[a]\nx=1\nrest of a line\n", true},
                      SettingsFileCase{"CutShortInAKey", "[a]\nname=op\npass", true}),
    [](const ::testing::TestParamInfo<SettingsFileCase>& info) { return std::string(info.param.name); });

TEST(SettingsFileCheck, WhatQtWritesIsSound) {
    testsupport::ScopedDataFolder folder;
    const QString path = QString::fromStdString(folder.path() + "/written.ini");
    {
        // The inner block destroys the settings object, which writes the file before the check
        // reads it.
        QSettings settings(path, QSettings::IniFormat);
        // This text holds the characters that have a meaning in the INI format, so Qt has to quote
        // or escape them.
        settings.setValue(QStringLiteral("group/text"), QStringLiteral("a, b; c = \"d\"\nnext line [x]"));
        settings.setValue(QStringLiteral("group/list"),
                          QStringList{QStringLiteral("one"), QStringLiteral("two")});
        settings.setValue(QStringLiteral("group/umlaut"), QStringLiteral("Grüße"));
        settings.setValue(QStringLiteral("group/bytes"), QByteArray("\0\x01\xff", 3));
        // Qt splits this at the slash into a group "weird key=" and a key "[value]", and must
        // escape both so that neither reads as INI syntax.
        settings.setValue(QStringLiteral("weird key=/[value]"), 5);
    }
    EXPECT_EQ(SettingsFileCheck::fault(path), QString());
}

TEST(SettingsFileCheck, AFolderOrAMissingFile) {
    testsupport::ScopedDataFolder folder;
    // A file that does not exist yet is no fault, but a folder in its place is one.
    EXPECT_EQ(SettingsFileCheck::fault(QString::fromStdString(folder.path() + "/missing.ini")), QString());
    EXPECT_NE(SettingsFileCheck::fault(QString::fromStdString(folder.path())), QString());
}

} // namespace
