/*
 * Both questions go through one helper that translates title and text and returns the box's answer
 * unchanged; acting on it is left to the caller.
 */
#include "setup/alarm/AlarmSensorConflictQuestions.h"

#include <QCoreApplication>

#include "widgets/ShowMessageBox.h"

namespace {

// The question must be marked for translation in this same context, or the lookup falls back to
// the English text.
int askSensorConflict(const char* question) {
    return showMessageBox(QCoreApplication::translate("UiAlarmSettingForm", "Apply"),
                          QCoreApplication::translate("UiAlarmSettingForm", question), MessageBoxYesCancel,
                          nullptr);
}

} // namespace

int confirmResetConflict() {
    return askSensorConflict(QT_TRANSLATE_NOOP(
        "UiAlarmSettingForm", "This sensor status of alarm reset will be disabled if you select "
                              "the same status here. Are you sure to select?"));
}

int confirmConditionConflict() {
    return askSensorConflict(QT_TRANSLATE_NOOP(
        "UiAlarmSettingForm", "This sensor status of alarm condition will be disabled if you "
                              "select the same status here. Are you sure to select?"));
}
