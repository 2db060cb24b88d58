// The condition dialogs and the test e-mail dialog in a new language: each takes its title and its form's
// texts from its own translation context, and keeps what it shows of the rule.
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QTranslator>

#include <functional>
#include <ostream>
#include <string>

#include "AlarmConditionDialogFixture.h"
#include "setup/alarm/UiAlarmActionTestEmailDialog.h"
#include "setup/alarm/UiAlarmConditionIvaDialog.h"
#include "setup/alarm/UiAlarmConditionMotionDialog.h"
#include "setup/alarm/UiAlarmConditionPosKeywordDialog.h"
#include "setup/alarm/UiAlarmConditionVideoLossDialog.h"

namespace alarmconditiontest {
namespace {

// A dialog, its title and one text of its form in German, and where that text shows.
struct TranslatedDialog {
    const char* name;
    // A factory and not a finished dialog, because the table below is built before main, when no
    // application object exists yet and widgets cannot be created.
    std::function<QDialog*()> make;
    const char* title;
    const char* formText;
    std::function<QString(const QDialog&)> shownFormText;
};

// The test framework prints a parameter through this operator, so a failure shows the dialog's
// name instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TranslatedDialog& dialog) {
    return out << dialog.name;
}

QString languageLabelText(const QDialog& dialog) {
    return dialog.findChild<QLabel*>("label")->text();
}

const TranslatedDialog kTranslatedDialogs[] = {
    {"VideoLoss", [] { return new UiAlarmConditionVideoLossDialog; }, "Videoverlust", "Erkennungsdauer",
     languageLabelText},
    {"Motion", [] { return new UiAlarmConditionMotionDialog; }, "Bewegungserkennung", "Erkennungsdauer",
     languageLabelText},
    {"Iva", [] { return new UiAlarmConditionIvaDialog; }, "Videoanalyse", "Erkennungsdauer",
     languageLabelText},
    {"PosKeyword", [] { return new UiAlarmConditionPosKeywordDialog; }, "Kassenstichworte", "Stichwort",
     [](const QDialog& dialog) { return dialog.findChild<QGroupBox*>("posKeywordGroupBox")->title(); }},
    {"TestEmail", [] { return new UiAlarmActionTestEmailDialog; }, "Testmail", "Test läuft",
     languageLabelText},
};

class DialogLanguageTest : public AlarmConditionDialogFixture,
                           public ::testing::WithParamInterface<TranslatedDialog> {};

TEST_P(DialogLanguageTest, TitleAndFormComeInTheNewLanguage) {
    // The dialog is made before the translator is installed, so German texts can only come from
    // its handling of the language change.
    std::unique_ptr<QDialog> dialog(GetParam().make());
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(GERMAN_TRANSLATION_FILE)));

    QCoreApplication::installTranslator(&german);
    // The change reaches the dialog as a posted event, which has to be handled before the texts
    // are read.
    QCoreApplication::processEvents();
    // Both texts are copied while German is installed, since removing the translator changes the
    // language again.
    const QString title = titleOf(*dialog);
    const QString formText = GetParam().shownFormText(*dialog);
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::processEvents();

    EXPECT_EQ(title, QString::fromUtf8(GetParam().title));
    EXPECT_EQ(formText, QString::fromUtf8(GetParam().formText));
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(EachDialog, DialogLanguageTest, ::testing::ValuesIn(kTranslatedDialogs),
                         [](const auto& info) { return std::string(info.param.name); });

class DurationLanguageTest : public AlarmConditionDialogFixture {};

TEST_F(DurationLanguageTest, ALanguageChangeKeepsTheShownDuration) {
    // Offset 13828 + 4 = 13832 is the motion duration, which the dialog shows once it has its
    // target and initSetting has run.
    putWord(kCameraBlockAt + 4, 25);
    UiAlarmConditionMotionDialog dialog;
    dialog.setSettingTarget(&record->rule.conditions.cameras);
    dialog.initSetting(3);
    QEvent change(QEvent::LanguageChange);

    // sendEvent delivers at once, so no event loop is needed. No translator is installed: the
    // handling of the event alone must neither reset the spin box nor count as an edit.
    QCoreApplication::sendEvent(&dialog, &change);

    EXPECT_EQ(dialog.findChild<QSpinBox*>("triggerSpin")->value(), 25);
    EXPECT_FALSE(dialog.isModified());
}

} // namespace
} // namespace alarmconditiontest
