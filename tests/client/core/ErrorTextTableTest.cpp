// The error-text table: its fixed texts, the fallback for unknown codes, refills under changing translations
// made by lrelease, the .ts file lupdate extracts from its source, and the English translation the programs
// ship.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTranslator>
#include <QXmlStreamReader>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CapturedProgram.h"
#include "ScratchFolder.h"
#include "core/ErrorTextTable.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::ScratchFolder;

struct TextCase {
    int code;
    const char* text;
};

// No translation is installed in these cases, so a fill stores the source texts themselves.
class ErrorTextLookup : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorTextLookup, GivesTheTextOfTheCodeAfterAFill) {
    ErrorTextTable table;
    table.fillErrorTextTable();

    EXPECT_EQ(table.lookupErrorText(GetParam().code), QString::fromUtf8(GetParam().text));
}

// Code 0 is in the table with the text "Error", while code 2 is not and gets the same word as the
// fallback. Trailing spaces, "%d" and line feeds belong to the texts and must be kept exactly.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTextLookup,
    ::testing::Values(TextCase{4001401, "401 Unauthorized"}, TextCase{0, "Error"}, TextCase{2000147, "Error"},
                      TextCase{1001, "Warning"}, TextCase{2000104, "Warning"}, TextCase{2000146, "Warning"},
                      TextCase{2, "Error"}, TextCase{1011, "Error"}, TextCase{-1, "Error"}, TextCase{1, "OK"},
                      TextCase{4140004, "#KYVCODE_S_DATA_SEARCH_INFORMATION"},
                      TextCase{2000094, "Sensor %d "},
                      TextCase{4030001, "#KYVCODE_E_RECORDED_MEDIA_MEDIA_CONTROL_INIT_FAILURE "},
                      TextCase{2000193, "Server name, IP Address and server port must not be null!\n"
                                        "Server name also can't be \"Default\""},
                      TextCase{2000134,
                               "This feature enables recording 30fps of 640x480 resolution.\n Minimum "
                               "System Requirement: Intel Core2Duo CPU E6600 2.4GHz."}));

TEST(ErrorTextTable, AnswersErrorForEveryCodeBeforeTheFirstFill) {
    const ErrorTextTable table;

    EXPECT_TRUE(table.codes().isEmpty());
    // Code 1 gives "OK" and 4001401 "401 Unauthorized" once the table is filled, but before that
    // even known codes get the fallback.
    for (int code : {0, 1, 1001, 4001401}) {
        EXPECT_EQ(table.lookupErrorText(code), QStringLiteral("Error")) << code;
    }
}

// A refill must replace the entries and leave no duplicates or leftovers. The count of 378 has to
// be changed here whenever a code is added or removed.
TEST(ErrorTextTable, HoldsTheSameCodesAfterEveryFill) {
    ErrorTextTable table;
    table.fillErrorTextTable();
    const QList<int> first = table.codes();
    table.fillErrorTextTable();

    EXPECT_EQ(first.size(), 378);
    EXPECT_EQ(table.codes(), first);
    EXPECT_EQ(table.codes().first(), 0);
    EXPECT_EQ(table.codes().last(), 4140004);
}

// A lookup that inserted missing keys, as the non-const operator[] of QMap does, would raise the
// count to 379.
TEST(ErrorTextTable, LookupNeverAddsACode) {
    ErrorTextTable table;
    table.fillErrorTextTable();

    table.lookupErrorText(2);

    EXPECT_EQ(table.codes().size(), 378);
    EXPECT_FALSE(table.codes().contains(2));
}

// Translations compiled by lrelease in a scratch folder and installed one at a time.
class ErrorTextTranslation : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the application lets go of the
    // translator while it still exists.
    ~ErrorTextTranslation() override {
        if (installed_) {
            QCoreApplication::removeTranslator(installed_.get());
        }
    }

    // A .qm file with the given source and translation pairs in context "QObject"; empty when lrelease
    // failed.
    QString compile(const std::string& name, const std::vector<std::pair<std::string, std::string>>& pairs) {
        const std::string ts = folder_.file(name + ".ts");
        const std::string qm = folder_.file(name + ".qm");
        std::ofstream out(ts);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
               "<TS version=\"2.1\" language=\"de_DE\">\n<context>\n<name>QObject</name>\n";
        // The pairs go into the XML as they are, so a caller has to pass texts without markup
        // characters such as "&" or "<".
        for (const auto& [source, translation] : pairs) {
            out << "<message><source>" << source << "</source><translation>" << translation
                << "</translation></message>\n";
        }
        out << "</context>\n</TS>\n";
        // Closing writes out the buffered text, which lrelease needs to find in the file when it
        // starts.
        out.close();
        if (!CapturedProgram::run({QUOR_LRELEASE, "-silent", ts, "-qm", qm})) {
            return {};
        }
        return QString::fromStdString(qm);
    }

    // Replaces the installed translation, as a language change does.
    void install(const QString& qmFile) {
        // The old translator is taken out before the assignment below deletes it. At most one
        // translation of this fixture is therefore installed at a time.
        if (installed_) {
            QCoreApplication::removeTranslator(installed_.get());
        }
        installed_ = std::make_unique<QTranslator>();
        // A failed load ends only this method, and the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(installed_->load(qmFile)) << qmFile.toStdString();
        QCoreApplication::installTranslator(installed_.get());
    }

private:
    ScratchFolder folder_;
    std::unique_ptr<QTranslator> installed_;
};

// The second language translates "OK" alone. After the refill, "Failed" must show its source text
// again and not the German word left from the first language. Codes 1002 and 4000006 share that
// source text, so one translation serves both.
TEST_F(ErrorTextTranslation, ARefillFollowsOnlyTheLastInstalledLanguage) {
    const QString both = compile("both", {{"OK", "In Ordnung"}, {"Failed", "Fehlgeschlagen"}});
    const QString okOnly = compile("ok", {{"OK", "Bien"}});
    ASSERT_FALSE(both.isEmpty());
    ASSERT_FALSE(okOnly.isEmpty());
    ErrorTextTable table;

    install(both);
    table.fillErrorTextTable();
    EXPECT_EQ(table.lookupErrorText(1), QStringLiteral("In Ordnung"));
    EXPECT_EQ(table.lookupErrorText(1002), QStringLiteral("Fehlgeschlagen"));
    EXPECT_EQ(table.lookupErrorText(4000006), QStringLiteral("Fehlgeschlagen"));

    install(okOnly);
    table.fillErrorTextTable();
    EXPECT_EQ(table.lookupErrorText(1), QStringLiteral("Bien"));
    EXPECT_EQ(table.lookupErrorText(1002), QStringLiteral("Failed"));
    EXPECT_EQ(table.lookupErrorText(4000006), QStringLiteral("Failed"));
}

// The source texts of context "QObject" in a .ts file.
QSet<QString> sourcesOfQObject(const QString& tsFile) {
    QFile file(tsFile);
    // An unreadable file gives an empty set, which makes the comparison in the calling test fail.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QSet<QString> sources;
    QXmlStreamReader reader(&file);
    QString context;
    // atEnd() also turns true on a parse error, so a malformed file ends the loop with what was
    // read so far.
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            continue;
        }
        if (reader.name() == QLatin1String("name")) {
            // The name of a context stands before its messages, so the value kept here applies to
            // each source that follows until the next name.
            context = reader.readElementText();
        } else if (reader.name() == QLatin1String("source") && context == QLatin1String("QObject")) {
            sources.insert(reader.readElementText());
        }
    }
    return sources;
}

// Every source text of the filled table.
QSet<QString> tableTexts() {
    // The texts are source texts only while no translation is installed, because a fill stores
    // what the translation gives. Codes with the same text, such as 1002 and 4000006, make one
    // entry in the set.
    ErrorTextTable table;
    table.fillErrorTextTable();
    QSet<QString> texts;
    for (int code : table.codes()) {
        texts.insert(table.lookupErrorText(code));
    }
    return texts;
}

// Comparing both sets for equality works in two directions: a table text that lupdate cannot see
// is missing on the left, and a marked text that no code uses is one too many there.
TEST(ErrorTextTable, EveryTextIsMarkedForLupdateInContextQObject) {
    ScratchFolder folder;
    const std::string ts = folder.file("table.ts");
    ASSERT_TRUE(CapturedProgram::run({QUOR_LUPDATE, "-silent", QUOR_ERROR_TEXT_TABLE_SOURCE, "-ts", ts}));

    EXPECT_EQ(sourcesOfQObject(QString::fromStdString(ts)), tableTexts());
}

// The shipped English translation covers every source text, no more.
TEST(ErrorTextTable, TheEnglishTranslationHoldsEverySourceTextOfTheTable) {
    EXPECT_EQ(sourcesOfQObject(QStringLiteral(QUOR_ENGLISH_TS)), tableTexts());
}

// The order matters: the first table is filled before the translation is installed and so keeps
// the source texts to compare with.
TEST_F(ErrorTextTranslation, TheProgramFoldersEnglishGivesWordsForEveryCodeAndKeepsTheOtherTexts) {
    ErrorTextTable sources;
    sources.fillErrorTextTable();
    install(QStringLiteral(QUOR_ENGLISH_QM));
    ErrorTextTable english;
    english.fillErrorTextTable();

    ASSERT_EQ(english.codes(), sources.codes());
    for (int code : english.codes()) {
        const QString source = sources.lookupErrorText(code);
        const QString text = english.lookupErrorText(code);
        // Source texts that start with "#" are bare names, such as that of code 4140004, and the
        // translation must replace them with words. A text that is blank or still starts with "#"
        // fails. Other texts must come back unchanged.
        if (source.startsWith(QLatin1Char('#'))) {
            EXPECT_FALSE(text.startsWith(QLatin1Char('#')) || text.trimmed().isEmpty()) << code;
        } else {
            EXPECT_EQ(text, source) << code;
        }
    }
    EXPECT_EQ(english.lookupErrorText(4010003),
              QStringLiteral("The recorder's time form does not match the request."));
    EXPECT_EQ(english.lookupErrorText(4030005), QStringLiteral("There is no recorded video in this period."));
    // This text has a line feed and quotation marks in it, which must survive the way through the
    // translation file.
    EXPECT_EQ(english.lookupErrorText(2000193), sources.lookupErrorText(2000193));
}

} // namespace
