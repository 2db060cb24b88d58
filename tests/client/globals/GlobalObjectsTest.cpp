// The global objects: language commands against translations made by lrelease in a working folder, the font
// family table, the monitor-settings command and the holder's forwarding.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QWidget>

#include <cctype>
#include <fstream>
#include <string>

#include "CapturedProgram.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "core/IfGlobalObjects.h"
#include "interface/shell/UiGlobalHolder.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::ScopedDataFolder;
using testsupport::ScratchFolder;

// Feeds commands straight into recvCmd, without a channel, and checks the language name, the
// fonts, the error texts and the signal that follow. The singleton outlives each test, so its
// language and loaded translation carry over to later tests of the same process. Translations are
// found relative to the working directory, which is why the fixture moves into its scratch folder
// and why a .qm file has to be compiled before the command that names it. The holder is checked
// against the singleton, as it hands out the same texts, language and channel client.
constexpr int kUnauthorized = 4001401;

// A scratch folder as the working directory, with translations compiled into its "language" folder, and a
// data folder of its own for the client's log, which names the translations that are missing.
class LanguageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder_.path())));
        // A relative path, so it works only after the change of directory. It creates "language"
        // and, inside it, the folder for the translation that must not be reached.
        ASSERT_TRUE(QDir().mkpath(QStringLiteral("language/sub")));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    // Compiles "<relative path>.qm" from a .ts that translates "401 Unauthorized" (context "QObject") as given;
    // an empty translation gives a file without messages.
    void compile(const std::string& relativePath, const std::string& translation) const {
        const std::string ts = folder_.file(relativePath + ".ts");
        std::ofstream out(ts);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\">\n";
        // Without a context the .qm still loads but answers nothing, so lookups fall back to the
        // source text.
        if (!translation.empty()) {
            out << "<context>\n<name>QObject</name>\n<message><source>401 Unauthorized</source><translation>"
                << translation << "</translation></message>\n</context>\n";
        }
        out << "</TS>\n";
        // Flushes the text to disk before lrelease, a separate process, reads it.
        out.close();
        ASSERT_TRUE(CapturedProgram::run({QUOR_LRELEASE, "-silent", ts, "-qm", folder_.file(relativePath + ".qm")}));
    }

    // Constructed before SetUp runs, so the log messages of a test go into this folder; the log
    // test builds its path from it.
    const ScopedDataFolder data_;

private:
    ScratchFolder folder_;
    QString previous_;
};

TEST_F(LanguageFolder, LanguageCommandsLoadOnlyTranslationsInsideTheLanguageFolder) {
    const QString thai = QString::fromUtf8("ไม่ได้รับอนุญาต");
    compile("language/Thai", thai.toStdString());
    // This file and the one in "sub" are real translations, the targets of "../x" and "sub/Thai"
    // below. If such a name were followed, the error text would turn into "escaped" or "below".
    compile("x", "escaped");
    compile("language/sub/Thai", "below");
    compile("language/English", "");
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    // Exists before the command, to show that the new font also reaches widgets already made.
    const QWidget shownBefore;

    globals->recvCmd(1006, QStringLiteral("Language=Thai"));
    EXPECT_EQ(globals->getLanguage(), QStringLiteral("Thai"));
    EXPECT_EQ(globals->getFontFamily(), QStringLiteral("Droid Sans Thai"));
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Droid Sans Thai"));
    // Lets pending events run, so that the font change can reach the widget.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownBefore.font().family(), QStringLiteral("Droid Sans Thai"));
    // The error table, the holder and Qt's own translate must agree, so both the table and the
    // installed translator have changed.
    EXPECT_EQ(globals->getErrorText(kUnauthorized), thai);
    EXPECT_EQ(holder->getErrorText(kUnauthorized), thai);
    EXPECT_EQ(holder->getLanguage(), QStringLiteral("Thai"));
    EXPECT_EQ(QCoreApplication::translate("QObject", "401 Unauthorized"), thai);

    // No file: the name and the font change, translator and table stay.
    globals->recvCmd(1006, QStringLiteral("Language=German"));
    EXPECT_EQ(globals->getLanguage(), QStringLiteral("German"));
    // German has no font of its own and gets the fallback family.
    EXPECT_EQ(globals->getFontFamily(), QStringLiteral("Roboto"));
    EXPECT_EQ(QGuiApplication::font().family(), QStringLiteral("Roboto"));
    EXPECT_EQ(globals->getErrorText(kUnauthorized), thai);

    // The value starts after the first equals sign, and later ones belong to it: "Language=a=b"
    // names the language "a=b".
    globals->recvCmd(1006, QStringLiteral("Language=a=b"));
    EXPECT_EQ(globals->getLanguage(), QStringLiteral("a=b"));

    // Names with a slash or a backslash are still taken over as the language name, but no
    // translation is loaded for them, so the Thai text stays.
    for (const char* name : {"../x", "sub/Thai", "sub\\Thai", "..\\x"}) {
        globals->recvCmd(1006, QStringLiteral("Language=") + QString::fromLatin1(name));
        EXPECT_EQ(globals->getLanguage(), QString::fromLatin1(name));
        EXPECT_EQ(globals->getErrorText(kUnauthorized), thai) << name;
    }

    // A file that is no translation keeps the one installed.
    std::ofstream("language/Broken.qm") << "not a translation";
    globals->recvCmd(1006, QStringLiteral("Language=Broken"));
    EXPECT_EQ(globals->getLanguage(), QStringLiteral("Broken"));
    EXPECT_EQ(globals->getErrorText(kUnauthorized), thai);
    EXPECT_EQ(QCoreApplication::translate("QObject", "401 Unauthorized"), thai);

    // A later translation replaces the earlier one rather than stacking on it.
    globals->recvCmd(1006, QStringLiteral("Language=English"));
    // English.qm loads but holds no messages. Were the Thai translator still installed beneath it,
    // the lookup would find the Thai text instead of falling back to the source.
    EXPECT_EQ(globals->getErrorText(kUnauthorized), QStringLiteral("401 Unauthorized"));
    EXPECT_EQ(QCoreApplication::translate("QObject", "401 Unauthorized"), QStringLiteral("401 Unauthorized"));
}

// Before a translation loads, and when the configured one is missing, every listed code has its source text,
// and the client's log names the missing file once.
TEST_F(LanguageFolder, WithoutATranslationTheCodesKeepTheirSourceTextsAndTheMissingFileIsLoggedOnce) {
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    EXPECT_EQ(globals->getErrorText(1), QStringLiteral("OK"));
    EXPECT_EQ(globals->getErrorText(kUnauthorized), QStringLiteral("401 Unauthorized"));

    // This test compiles nothing, so the language folder has no English.qm and the command runs
    // into the missing file.
    globals->recvCmd(1006, QStringLiteral("Language=English"));

    EXPECT_EQ(globals->getLanguage(), QStringLiteral("English"));
    EXPECT_EQ(globals->getErrorText(kUnauthorized), QStringLiteral("401 Unauthorized"));
    EXPECT_EQ(globals->getErrorText(2000091),
              QStringLiteral("Video segment duration must be longer than 1 second !!!"));
    EXPECT_EQ(globals->getErrorText(4010003), QStringLiteral("#KYVCODE_E_SERVER_TIME_TYPE_MISMATCH"));
    EXPECT_EQ(globals->getErrorText(2), QStringLiteral("Error"));
    QFile log(QString::fromStdString(data_.dataFile("PldLog/PldLog_1.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The data folder belongs to this test alone, so exactly one mention of the path means one log
    // entry for the one command.
    EXPECT_EQ(log.readAll().count("./language/English.qm"), 1);
}

struct FontCase {
    const char* language;
    const char* fontFamily;
};

class LanguageFontFamily : public ::testing::TestWithParam<FontCase> {};

TEST_P(LanguageFontFamily, FollowsTheExactLanguageName) {
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();

    // Sets the language directly, without a command or a translation file: the font family depends
    // on the name alone.
    globals->setLanguage(QString::fromLatin1(GetParam().language));

    EXPECT_EQ(globals->getLanguage(), QString::fromLatin1(GetParam().language));
    EXPECT_EQ(globals->getFontFamily(), QString::fromLatin1(GetParam().fontFamily));
}

// The comparison is exact: "thai" in lower case, "Chinese" without its prefix and the empty name
// all fall back to Roboto, as does English.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageFontFamily,
    ::testing::Values(FontCase{"Arabic", "Droid Arabic Kufi"}, FontCase{"Thai", "Droid Sans Thai"},
                      FontCase{"Simplified Chinese", "Droid Sans Fallback"},
                      FontCase{"Traditional Chinese", "Droid Sans Fallback"},
                      FontCase{"Japanese", "Droid Sans Fallback"}, FontCase{"Korean", "Droid Sans Fallback"},
                      FontCase{"Hebrew", "Alef"}, FontCase{"thai", "Roboto"}, FontCase{"Chinese", "Roboto"},
                      FontCase{"", "Roboto"}, FontCase{"English", "Roboto"}),
    [](const ::testing::TestParamInfo<FontCase>& info) {
        // The index keeps the names unique and non-empty: "Simplified Chinese" becomes
        // Case2_SimplifiedChinese, and the empty language becomes Case9_.
        std::string name = "Case" + std::to_string(info.index) + "_";
        for (const char* c = info.param.language; *c; ++c) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can have.
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        }
        return name;
    });

TEST(GlobalObjects, MonitorCommandSignalsOnceAndOtherCommandsNothing) {
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();
    // Recorded rather than assumed, since earlier tests may have left a different language in the
    // singleton.
    const QString language = globals->getLanguage();
    QSignalSpy modified(globals, &IfGlobalObjects::monitorModified);

    globals->recvCmd(1008, QString());
    EXPECT_EQ(modified.count(), 1);

    // The neighbours of 1008 and two small ids, each with a text that 1006 would accept: if one
    // were handled as a language command, the language would become "Other".
    for (int id : {1007, 1009, 2, 0}) {
        globals->recvCmd(id, QStringLiteral("Language=Other"));
    }
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(globals->getLanguage(), language);
}

TEST(GlobalObjects, OneInstanceForEveryCallerAndTheHolderHandsOutItsChannelClient) {
    IfGlobalObjects* globals = IfGlobalObjects::getInstance();

    EXPECT_EQ(IfGlobalObjects::getInstance(), globals);
    // The holder keeps no client of its own; both getters must give the same pointer.
    EXPECT_EQ(UiGlobalHolder::getInstance()->getIpcClient(), globals->getIpcClient());
    EXPECT_NE(globals->getIpcClient(), nullptr);
}

} // namespace
