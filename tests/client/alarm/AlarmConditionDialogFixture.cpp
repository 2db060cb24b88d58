/*
 * Prepares a rule record for the condition dialogs, reaches into it by byte offset and finds the
 * dialog parts that tests look at. SetUp zeroes the record and fills the guard, after which values
 * or marks can be written. A copy from bytes() spans record and guard, so comparing two copies
 * also reveals writes just past the record.
 */
#include "AlarmConditionDialogFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <cstring>

#include "setup/UiDialogTitleBar.h"

namespace alarmconditiontest {

void AlarmConditionDialogFixture::SetUp() {
    SetupDialogFixture::SetUp();
    std::memset(&record->rule, 0, sizeof record->rule);
    std::memset(record->guard, kGuardByte, sizeof record->guard);
}

void AlarmConditionDialogFixture::markEveryByte() {
    auto* rule = reinterpret_cast<unsigned char*>(&record->rule);
    for (std::size_t at = 0; at < kRuleSize; ++at) {
        // Marks run from 1 to 251 and are never 0, so a cleared byte shows. Offsets 0, 1 and 36
        // give 1, 8 and 2; the pattern repeats after 251 bytes.
        rule[at] = static_cast<unsigned char>(at * 7 % 251 + 1);
    }
}

std::vector<unsigned char> AlarmConditionDialogFixture::bytes() const {
    const auto* first = reinterpret_cast<const unsigned char*>(record.get());
    return std::vector<unsigned char>(first, first + sizeof(GuardedRule));
}

void AlarmConditionDialogFixture::putWord(std::size_t offset, int32_t value) {
    std::memcpy(reinterpret_cast<char*>(&record->rule) + offset, &value, sizeof value);
}

int32_t AlarmConditionDialogFixture::wordAt(std::size_t offset) const {
    int32_t value = 0;
    std::memcpy(&value, reinterpret_cast<const char*>(&record->rule) + offset, sizeof value);
    return value;
}

void AlarmConditionDialogFixture::putText(std::size_t offset, const char* text) {
    // Copies no terminator; the text ends only because SetUp zeroed the bytes behind it.
    std::memcpy(reinterpret_cast<char*>(&record->rule) + offset, text, std::strlen(text));
}

QString AlarmConditionDialogFixture::titleOf(const QDialog& dialog) {
    return dialog.findChild<UiDialogTitleBar*>()->findChild<QLabel*>()->text();
}

// The keyboard button is the one button of the dialog's own row without a text.
QWidget* AlarmConditionDialogFixture::keyboardButtonOf(const QDialog& dialog) {
    for (QPushButton* button : dialog.findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->text().isEmpty()) {
            return button;
        }
    }
    return nullptr;
}

void AlarmConditionDialogFixture::show(QDialog& dialog) {
    dialog.show();
    QApplication::processEvents();
}

} // namespace alarmconditiontest
