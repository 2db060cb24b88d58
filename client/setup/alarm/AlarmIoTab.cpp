/*
 * Moves text between the tab's four fields and one slot of the record, with current_ naming the
 * slot that the fields belong to. A change of entry runs through show(): the edit signals are cut,
 * the old fields are stored, the new slot is loaded, the test display goes idle and the signals
 * are joined again. The record therefore lags behind the fields until storeShown() runs, so it has
 * to be called before the record is read for the entry on screen. The test display keeps its own
 * state in testing_, apart from the slot.
 */
#include "setup/alarm/AlarmIoTab.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "core/FixedTextField.h"
#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/common/IfRequestBase.h"

namespace {

constexpr int kAlarmIoDescriptionLimit = 63;
constexpr int kAlarmIoComboPadding = 30;
// The macro only marks these words for the translation tools; alarmIoText() looks them up at run
// time and must use the same context.
const char* const kAlarmIoTest = QT_TRANSLATE_NOOP("UiAlarmStatusForm", "Test");
const char* const kAlarmIoStop = QT_TRANSLATE_NOOP("UiAlarmStatusForm", "Stop");
const char* const kAlarmIoSensor = QT_TRANSLATE_NOOP("UiAlarmStatusForm", "Sensor");

QString alarmIoText(const char* text) {
    return QCoreApplication::translate("UiAlarmStatusForm", text);
}

QString alarmIoFrameStyle(const char* colour) {
    // The leading dot limits the rule to plain QFrame objects; without it, labels inside the frame
    // would get the border too, since QLabel derives from QFrame.
    return QStringLiteral(".QFrame{ border: 1px solid rgb(124, 124, 124);background-color: %1; }")
        .arg(QLatin1String(colour));
}

} // namespace

AlarmIoTab::AlarmIoTab(const AlarmIoTabWidgets& widgets, AlarmIoSettings* record, const char* itemText,
                       QObject* parent)
    : QObject(parent), widgets_(widgets), record_(record), itemText_(itemText) {
    connectEdits();
}

void AlarmIoTab::connectEdits() {
    edits_ = {
        connect(widgets_.card, &QLineEdit::editingFinished, this, &AlarmIoTab::edited),
        connect(widgets_.input, &QLineEdit::editingFinished, this, &AlarmIoTab::edited),
        connect(widgets_.description, &QPlainTextEdit::textChanged, this, &AlarmIoTab::edited),
        connect(widgets_.name, &QLineEdit::textChanged, this, &AlarmIoTab::edited),
    };
}

void AlarmIoTab::cutEdits() {
    for (const QMetaObject::Connection& connection : edits_) {
        disconnect(connection);
    }
    edits_.clear();
}

void AlarmIoTab::fillList() {
    // With no slot current, the next show() stores nothing, so old fields can't overwrite a record
    // that was filled anew.
    current_ = -1;
    widgets_.combo->clear();
    const int count = countWithin(record_->points.count, AlarmRuleBounds::kSensors);
    for (int index = 0; index < count; ++index) {
        widgets_.combo->addItem(itemLabel(index), index);
    }
}

QString AlarmIoTab::itemLabel(int index) const {
    // Two digits at least, padded with zeros: index 8 ends in "09", index 95 in "96".
    return alarmIoText(itemText_) + QLatin1Char(' ') + QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0'));
}

void AlarmIoTab::show(int index) {
    // Loading sets the name and description, which emits textChanged; still connected, it would
    // report a mere change of entry as an edit. A negative index returns with the signals cut, so
    // edits go unreported until a real entry is shown.
    cutEdits();
    if (index < 0) {
        return;
    }
    if (current_ != -1) {
        // Must come before current_ moves. Going from index 2 to 5, the fields are written to slot
        // 2 and then filled from slot 5; the other order would copy entry 2 over entry 5.
        storeShown();
    }
    current_ = index;
    load(index);
    showTestIdle();
    connectEdits();
}

void AlarmIoTab::setCurrent(int index) {
    widgets_.combo->setCurrentIndex(index);
}

void AlarmIoTab::storeShown() {
    if (current_ < 0) {
        return;
    }
    const size_t slot = static_cast<size_t>(current_);
    FixedTextField::write(record_->points.names[slot], widgets_.name->text());
    FixedTextField::write(record_->texts.cardNumbers[slot], widgets_.card->text());
    FixedTextField::write(record_->texts.inputNumbers[slot], widgets_.input->text());
    FixedTextField::write(record_->texts.descriptions[slot], widgets_.description->toPlainText());
}

void AlarmIoTab::load(int index) {
    // The index must be a real slot: a negative one would turn into a huge size_t here, which is
    // why show() turns it away first.
    const size_t slot = static_cast<size_t>(index);
    widgets_.name->setText(FixedTextField::read(record_->points.names[slot]));
    widgets_.card->setText(FixedTextField::read(record_->texts.cardNumbers[slot]));
    widgets_.input->setText(FixedTextField::read(record_->texts.inputNumbers[slot]));
    widgets_.description->setPlainText(FixedTextField::read(record_->texts.descriptions[slot]));
}

void AlarmIoTab::showTestIdle() {
    testing_ = false;
    widgets_.testButton->setText(alarmIoText(kAlarmIoTest));
    widgets_.lowLabel->hide();
    widgets_.highLabel->hide();
    widgets_.testFrame->setStyleSheet(alarmIoFrameStyle("white"));
}

void AlarmIoTab::showLevel(bool high) {
    testing_ = true;
    widgets_.testButton->setText(alarmIoText(kAlarmIoStop));
    // showLevelOnly() leaves testing_ alone, so a level shown through it doesn't make
    // retranslate() choose "Stop".
    showLevelOnly(high);
}

void AlarmIoTab::showLevelOnly(bool high) {
    widgets_.highLabel->setVisible(high);
    widgets_.lowLabel->setVisible(!high);
    widgets_.testFrame->setStyleSheet(alarmIoFrameStyle(high ? "red" : "lime"));
}

void AlarmIoTab::retranslate() {
    widgets_.testButton->setText(testing_ ? alarmIoText(kAlarmIoStop) : alarmIoText(kAlarmIoTest));
    for (int index = 0; index < widgets_.combo->count(); ++index) {
        // Only the text is replaced; rebuilding the list would lose the selected entry.
        widgets_.combo->setItemText(index, itemLabel(index));
    }
}

// Re-entered by the deletions' own text changes; the outer call finishes the work. A text longer than the
// limit with nothing before the cursor (as loaded from the recorder) is left alone.
void AlarmIoTab::limitDescription() {
    if (limiting_) {
        return;
    }
    limiting_ = true;
    // This is a copy of the widget's cursor, so it is handed back after the deletions.
    QTextCursor cursor = widgets_.description->textCursor();
    // With 65 characters and the cursor at the end, two are removed. With the cursor after the
    // first character, one is removed and the loop stops at 64. The size counts UTF-16 units, so
    // some symbols count as two.
    while (widgets_.description->toPlainText().size() > kAlarmIoDescriptionLimit && cursor.position() > 0) {
        cursor.deletePreviousChar();
    }
    widgets_.description->setTextCursor(cursor);
    limiting_ = false;
}

void AlarmIoTab::adjustComboWidth() {
    const QFontMetrics metrics(widgets_.combo->font());
    widgets_.combo->setMinimumWidth(metrics.horizontalAdvance(alarmIoText(kAlarmIoSensor)) + kAlarmIoComboPadding);
}
