// The two questions of the alarm rule's sensor tables: their texts, title and buttons, and the answer.
#include <gtest/gtest.h>

#include <QMessageBox>

#include <ostream>

#include "ModalBoxAnswerer.h"
#include "setup/alarm/AlarmSensorConflictQuestions.h"

namespace {

// Each row names a question function, the text it must show and the button to press. The test sets
// up an answerer for that button, calls the function, and compares its return value and the one
// recorded box with the row.
struct QuestionCase {
    const char* name;
    int (*ask)();
    QString text;
    QMessageBox::StandardButton pressed;
};

// Lets GoogleTest print the row's name in its messages instead of the raw bytes of the struct.
void PrintTo(const QuestionCase& row, std::ostream* out) {
    *out << row.name;
}

class AlarmSensorConflictQuestions : public ::testing::TestWithParam<QuestionCase> {};

TEST_P(AlarmSensorConflictQuestions, AskAndReturnTheButtonPressed) {
    const QuestionCase& row = GetParam();
    // Must exist before ask(), which blocks in a modal box until a button is pressed.
    ModalBoxAnswerer answerer(row.pressed);

    EXPECT_EQ(row.ask(), row.pressed);

    ASSERT_EQ(answerer.boxes().size(), 1);
    const ModalBoxAnswerer::Box box = answerer.boxes().first();
    EXPECT_EQ(box.title, "Apply");
    EXPECT_EQ(box.text, row.text);
    // In the order the platform's style lays them out.
    QStringList buttons = box.buttons;
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "Yes"}));
}

const QString kResetText =
    "This sensor status of alarm reset will be disabled if you select the same status here. "
    "Are you sure to select?";
const QString kConditionText =
    "This sensor status of alarm condition will be disabled if you select the same "
    "status here. Are you sure to select?";

// Both functions run with both buttons, so one that returned a fixed answer or showed the other's
// text would fail.
INSTANTIATE_TEST_SUITE_P(
    Questions, AlarmSensorConflictQuestions,
    ::testing::Values(
        QuestionCase{"ResetYes", confirmResetConflict, kResetText, QMessageBox::Yes},
        QuestionCase{"ResetCancel", confirmResetConflict, kResetText, QMessageBox::Cancel},
        QuestionCase{"ConditionYes", confirmConditionConflict, kConditionText, QMessageBox::Yes},
        QuestionCase{"ConditionCancel", confirmConditionConflict, kConditionText, QMessageBox::Cancel}),
    [](const ::testing::TestParamInfo<QuestionCase>& info) { return info.param.name; });

} // namespace
