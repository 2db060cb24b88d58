// The alarm status page's schedule, sensor and relay tabs: filling them from the records, applying and
// cancelling their edits, and the sensor and relay tests.
#include <QtDebug>

#include <functional>

#include "setup/CautionUnlessApplied.h"
#include "setup/alarm/AlarmIoTab.h"
#include "setup/alarm/UiAlarmStatusForm.h"
#include "ui_UiAlarmStatusForm.h"

namespace {

// Grid rows are days and columns are hours. Filling and applying share these bounds, so a cell is
// read back into the field it was painted from.
constexpr int kScheduleDays = 7;
constexpr int kScheduleHours = 24;

} // namespace

// A cell holding neither 0 nor 1 is left without colour, so that an apply keeps its value.
void UiAlarmStatusForm::fillScheduleGrid() {
    UiScheduleTableWidget* grid = form_->scheduleRegularTable;
    const QList<QColor>& palette = grid->colorList();
    for (int day = 0; day < kScheduleDays; ++day) {
        for (int hour = 0; hour < kScheduleHours; ++hour) {
            const int32_t value = schedule_->days[day][hour];
            // The stored value is an index into the palette, so it is range-checked first: with
            // two colours, 0 and 1 pick a colour, while 2 or -1 gives an empty brush.
            const bool painted = value >= 0 && value < palette.size();
            grid->item(day, hour)->setBackground(painted ? QBrush(palette.at(value)) : QBrush());
        }
    }
}

// Turns each cell's colour back into its palette position, the reverse of fillScheduleGrid(): a
// cell in the second colour stores 1. A cell whose colour is not in the palette leaves its record
// value alone.
bool UiAlarmStatusForm::applySchedule() {
    if (!modified_) {
        return true;
    }
    UiScheduleTableWidget* grid = form_->scheduleRegularTable;
    for (int day = 0; day < kScheduleDays; ++day) {
        for (int hour = 0; hour < kScheduleHours; ++hour) {
            const QBrush background = grid->item(day, hour)->background();
            // The style has to be tested before the colour, because a default QBrush still reports
            // black and could match a palette entry.
            const qsizetype index =
                background.style() == Qt::NoBrush ? -1 : grid->colorList().indexOf(background.color());
            if (index >= 0) {
                schedule_->days[day][hour] = static_cast<int32_t>(index);
            }
        }
    }
    return appliedOrCaution(alarmSetting_.setAlarmSchedule());
}

bool UiAlarmStatusForm::appliedOrCaution(int result) {
    if (!cautionUnlessApplied(result, this)) {
        return false;
    }
    setModified(false);
    return true;
}

void UiAlarmStatusForm::on_scheduleApplyButton_clicked() {
    applySchedule();
}

// Repaints from schedule_ without a new request, unlike the sensor and relay cancels. Until an
// apply, edits are held in the cells' backgrounds.
void UiAlarmStatusForm::on_scheduleCancelButton_clicked() {
    fillScheduleGrid();
    setModified(false);
}

void UiAlarmStatusForm::fillSensorRelayLists() {
    sensorTab_->fillList();
    relayTab_->fillList();
}

void UiAlarmStatusForm::on_sensorCombo_currentIndexChanged(int index) {
    sensorTab_->show(index);
}

void UiAlarmStatusForm::on_relayCombo_currentIndexChanged(int index) {
    // Must precede show(), so that resetting the test display belongs to the old relay and not to
    // the one about to appear.
    switchTestedRelayOff();
    relayTab_->show(index);
}

void UiAlarmStatusForm::on_sensorDescriptionText_textChanged() {
    sensorTab_->limitDescription();
}

void UiAlarmStatusForm::on_relayDescriptionText_textChanged() {
    relayTab_->limitDescription();
}

bool UiAlarmStatusForm::applySensors() {
    if (!modified_) {
        return true;
    }
    // The request takes no argument, so the item still on screen has to be stored before it is
    // sent.
    sensorTab_->storeShown();
    return appliedOrCaution(sensorSetting_.setSensorSetting());
}

bool UiAlarmStatusForm::applyRelays() {
    if (!modified_) {
        return true;
    }
    relayTab_->storeShown();
    return appliedOrCaution(relaySetting_.setRelaySetting());
}

void UiAlarmStatusForm::on_sensorApplyButton_clicked() {
    applySensors();
}

void UiAlarmStatusForm::on_relayApplyButton_clicked() {
    applyRelays();
}

void UiAlarmStatusForm::on_sensorCancelButton_clicked() {
    cancelIoEdits(sensorTab_, [this] { sensorSetting_.getSensorSetting(); });
}

void UiAlarmStatusForm::on_relayCancelButton_clicked() {
    cancelIoEdits(relayTab_, [this] { relaySetting_.getRelaySetting(); });
}

// Both lists are filled again; the tab's record is read again first and the same item shown.
void UiAlarmStatusForm::cancelIoEdits(AlarmIoTab* tab, const std::function<void()>& readAgain) {
    // Taken before the lists are refilled, since refilling can move the selection.
    const int shown = tab->current();
    readAgain();
    fillSensorRelayLists();
    tab->setCurrent(shown);
    // Comes last, so that a change signal raised while refilling cannot leave the page marked as
    // modified.
    setModified(false);
}

// The state is read once a press, never polled.
void UiAlarmStatusForm::on_sensorStopButton_clicked() {
    const int sensor = sensorTab_->current();
    // Nothing is selected; a negative index must not reach the entries array below.
    if (sensor < 0) {
        return;
    }
    // A second press only ends the display of the test and sends no request.
    if (sensorTab_->testing()) {
        sensorTab_->showTestIdle();
        return;
    }
    sensorSetting_.getSensorStatus(&sensorStates_);
    sensorTab_->showLevel(sensorStates_.entries[sensor] != 0);
}

// Works as a toggle. With relay 2 idle, the first press sends 1 for entry 2 and sets testedRelay_
// to 2; the next press sends 0 and sets it back to -1.
void UiAlarmStatusForm::on_relayStopButton_clicked() {
    const int relay = relayTab_->current();
    if (relay < 0) {
        return;
    }
    const bool on = !relayTab_->testing();
    sendRelayState(relay, on);
    if (on) {
        relayTab_->showLevel(true);
    } else {
        relayTab_->showTestIdle();
        relayTab_->showLevelOnly(false);
    }
}

// Every other relay keeps the state just read.
void UiAlarmStatusForm::sendRelayState(int relay, bool on) {
    relaySetting_.getRelayStatus(&relayStates_);
    relayStates_.entries[relay] = on ? 1 : 0;
    relaySetting_.setRelayStatus(&relayStates_);
    // Both directions pass through here, so testedRelay_ follows the last state sent, and a
    // repeated switchTestedRelayOff() finds -1 and does nothing.
    testedRelay_ = on ? relay : -1;
}

// Uses testedRelay_ and not the combo's current item, because the combo already points at the new
// relay when its index signal arrives.
void UiAlarmStatusForm::switchTestedRelayOff() {
    if (testedRelay_ < 0) {
        return;
    }
    qDebug() << "switch tested relay off:" << testedRelay_;
    sendRelayState(testedRelay_, false);
    relayTab_->showTestIdle();
}
