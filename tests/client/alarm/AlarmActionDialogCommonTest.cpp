// What the four action dialogs share, one table over them: the title and keyboard button, the place over the
// main window, edits announced to the page, and a new language for title, form and lists with the choices
// kept.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTranslator>

#include <functional>
#include <ostream>
#include <string>

#include "AlarmActionDialogFixture.h"
#include "SetupDialogKeys.h"
#include "setup/alarm/UiAlarmActionEnlargeCameraViewDialog.h"
#include "setup/alarm/UiAlarmActionFtpDialog.h"
#include "setup/alarm/UiAlarmActionRelayDialog.h"
#include "setup/alarm/UiAlarmActionSpotMonitorDialog.h"

namespace alarmactiontest {
namespace {

// What a dialog is bound to, as the page hands it over.
struct ActionTargets {
    // Held by reference, and the openers take addresses of blocks inside it, so the rule has to
    // outlive the dialog that is bound to it.
    AlarmRuleRecord& rule;
    const AlarmActionCapability* capability;
    // Used by the relay opener alone; the other three bind the camera list instead.
    const AlarmIoSettings* relays;
    const CameraSettingList* cameras;
};

// One row of the table: how to make the dialog and what it must show in English and in German. The
// tests read a row through GetParam(), so a further dialog needs a row here and a seeded choice in
// SetUp.
struct ActionDialogKind {
    const char* name;
    const char* title;
    // Made, bound and loaded as the rule at list position 1.
    std::function<UiAlarmActionDialog*(const ActionTargets&)> open;
    const char* germanTitle;
    // One text of the form and one of the rule's choices as shown, in German.
    const char* germanFormText;
    // A function rather than a stored text, because the same dialog is read again after each
    // language change.
    std::function<QString(const QDialog&)> formText;
    const char* germanChoice;
    std::function<QString(const QDialog&)> choice;
};

// GoogleTest prints a parameter through this operator when a test fails; without it the message
// would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const ActionDialogKind& kind) {
    return out << kind.name;
}

// Serves the three dialogs whose third target is the camera list. Block is deduced from the
// pointer passed in, while Dialog appears in no parameter and has to be named by the caller.
template <typename Dialog, typename Block>
UiAlarmActionDialog* openBound(Block* block, const ActionTargets& targets) {
    // Handed back as a bare pointer; the test fixture's unique_ptr takes ownership and deletes it.
    auto* dialog = new Dialog;
    dialog->setSettingTarget(block, targets.capability, targets.cameras);
    // Comes after setSettingTarget, since loading reads from the block bound there.
    dialog->initSetting(1);
    return dialog;
}

// Looks the widget up by object name and uses it unchecked, so a renamed combo box crashes the
// test instead of failing an expectation.
QString comboText(const QDialog& dialog, const char* name) {
    return dialog.findChild<QComboBox*>(name)->currentText();
}

QString checkText(const QDialog& dialog, const char* name) {
    return dialog.findChild<QCheckBox*>(name)->text();
}

// The German choices match what SetUp stores. Cameras are stored as zero-based indexes, so FTP
// camera 2 shows as "Kamera 03", spot monitor camera 4 as "Kamera 05" and enlarge camera 6 as
// "Kamera 07"; relay word 0 set to 1 shows as "Ein" in row 0, column 2.
const ActionDialogKind kActionDialogKinds[] = {
    {"Relay", "Relay Output",
     [](const ActionTargets& targets) -> UiAlarmActionDialog* {
         auto* dialog = new UiAlarmActionRelayDialog;
         dialog->setSettingTarget(&targets.rule.actions.relay, targets.capability, targets.relays);
         dialog->initSetting(1);
         return dialog;
     },
     "Relaisausgang", "Rückstellzeit", [](const QDialog& d) { return checkText(d, "retrieveEnableCheck"); },
     "Ein", [](const QDialog& d) { return d.findChild<QTableWidget*>("tableWidget")->item(0, 2)->text(); }},
    {"Ftp", "File Transmission via FTP",
     [](const ActionTargets& targets) {
         return openBound<UiAlarmActionFtpDialog>(&targets.rule.actions.ftp, targets);
     },
     "Dateiübertragung per FTP", "FTP-Server",
     [](const QDialog& d) { return d.findChild<QGroupBox*>("groupBox")->title(); }, "Kamera 03",
     [](const QDialog& d) { return comboText(d, "cameraCombo"); }},
    {"SpotMonitor", "Spot Monitor",
     [](const ActionTargets& targets) {
         return openBound<UiAlarmActionSpotMonitorDialog>(&targets.rule.actions.spotMonitor, targets);
     },
     "Spot-Monitor", "Spot-Monitor 1", [](const QDialog& d) { return checkText(d, "spot1Check"); },
     "Kamera 05", [](const QDialog& d) { return comboText(d, "spot2Combo"); }},
    {"EnlargeCameraView", "Enlarge Camera View",
     [](const ActionTargets& targets) {
         return openBound<UiAlarmActionEnlargeCameraViewDialog>(&targets.rule.actions.enlargeView, targets);
     },
     "Kamerabild vergrößern", "Rückkehrzeit",
     [](const QDialog& d) { return d.findChild<QLabel*>("label")->text(); }, "Kamera 07",
     [](const QDialog& d) { return comboText(d, "comboBox"); }},
};

class ActionDialogCommonTest : public AlarmActionDialogFixture,
                               public ::testing::WithParamInterface<ActionDialogKind> {
protected:
    // The order matters: the base SetUp clears the relay settings, so the relays are reported
    // after it, and the choices are written before the dialog opens because opening loads them.
    void SetUp() override {
        AlarmActionDialogFixture::SetUp();
        reportRelays(4);
        AlarmActionBlock& actions = record->rule.actions;
        actions.relay.relays[0] = 1;
        actions.ftp.camera = 2;
        actions.spotMonitor.monitor2Camera = 4;
        actions.enlargeView.camera = 6;
        // The braces build an ActionTargets that lasts for this call only; what lives on in the
        // dialog are pointers to the rule's block and to the fixture's data.
        dialog.reset(GetParam().open({record->rule, actionCapability(), relays.get(), &cameras}));
    }
    void TearDown() override {
        // Destroys the dialog before the base teardown runs, while everything it points to still
        // exists.
        dialog.reset();
        AlarmActionDialogFixture::TearDown();
    }

    std::unique_ptr<UiAlarmActionDialog> dialog;
};

TEST_P(ActionDialogCommonTest, ShowsItselfCentredOverTheMainWindow) {
    mainWindow.setGeometry(100, 50, 1000, 700);
    // An odd size makes the rounding visible: 100 + (1000 - 401) / 2 gives 399 and 50 + (700 -
    // 301) / 2 gives 249, with the halves dropped.
    dialog->setFixedSize(401, 301);

    show(*dialog);

    EXPECT_EQ(dialog->pos(), QPoint(399, 249));
    EXPECT_EQ(titleOf(*dialog), GetParam().title);
    ASSERT_NE(keyboardButtonOf(*dialog), nullptr);
    EXPECT_TRUE(keyboardButtonOf(*dialog)->isVisible());
    EXPECT_FALSE(dialog->isModified());
}

TEST_P(ActionDialogCommonTest, AnEditIsAnnouncedToThePage) {
    show(*dialog);
    QSignalSpy edits(dialog.get(), &UiAlarmActionDialog::alarmModified);
    // Any spin box will do, so no name is given; each dialog in the table must therefore have at
    // least one.
    auto* spin = dialog->findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);

    // One more than the shown value, so that the typed number is a real change whatever the dialog
    // loaded.
    setuptest::retypeByKeys(spin, QString::number(spin->value() + 1));

    // Typing sends several keys and each may be announced, so the exact number of signals is left
    // open.
    EXPECT_GE(edits.count(), 1);
    EXPECT_TRUE(dialog->isModified());
}

TEST_P(ActionDialogCommonTest, ANewLanguageReachesTitleFormAndListsAndKeepsTheChoices) {
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(ACTION_GERMAN_TRANSLATION_FILE)));
    const QString englishChoice = GetParam().choice(*dialog);

    QCoreApplication::installTranslator(&german);
    // Qt posts the language change to top-level widgets, so the dialog retranslates only once
    // pending events are processed.
    QCoreApplication::processEvents();
    // Everything German is read into locals first, since the translator must be gone again before
    // the last check and must not leak into other tests.
    const QString title = titleOf(*dialog);
    const QString formText = GetParam().formText(*dialog);
    const QString choice = GetParam().choice(*dialog);
    const bool modified = dialog->isModified();
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::processEvents();

    EXPECT_EQ(title, QString::fromUtf8(GetParam().germanTitle));
    EXPECT_EQ(formText, QString::fromUtf8(GetParam().germanFormText));
    EXPECT_EQ(choice, QString::fromUtf8(GetParam().germanChoice));
    EXPECT_FALSE(modified);
    // With the translator removed the choice reads as it did at the start, which shows that the
    // selection survived both language changes.
    EXPECT_EQ(GetParam().choice(*dialog), englishChoice);
}

// The returned name becomes the end of the test's name, such as "/Relay", so names in the table
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachDialog, ActionDialogCommonTest, ::testing::ValuesIn(kActionDialogKinds),
                         [](const auto& info) { return std::string(info.param.name); });

class ActionCautionLanguageTest : public AlarmActionDialogFixture {};

TEST_F(ActionCautionLanguageTest, TheRefusalComesInTheDialogsLanguageNumbersIncluded) {
    reportRelays(4);
    UiAlarmActionRelayDialog dialog;
    dialog.setSettingTarget(&record->rule.actions.relay, actionCapability(), relays.get());
    // As a rule not yet stored, the dialog shows the cleared block's retrieve time of 0, which
    // lies below the lowest allowed 5, so OK is refused without any typing.
    dialog.initSetting(-1);
    show(dialog);
    QTranslator german;
    ASSERT_TRUE(german.load(QStringLiteral(ACTION_GERMAN_TRANSLATION_FILE)));
    QCoreApplication::installTranslator(&german);
    // The language changes while the dialog is already open, so the caution must follow the
    // language in force when OK is pressed.
    QCoreApplication::processEvents();

    pressOk(dialog);

    QCoreApplication::removeTranslator(&german);
    EXPECT_EQ(onlyCaution(), "Bitte eine ganze Zahl zwischen 5 und 300 eingeben");
}

} // namespace
} // namespace alarmactiontest
