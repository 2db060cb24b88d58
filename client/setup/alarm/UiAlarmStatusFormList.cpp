// The alarm table of the alarm status page: the rows, their check boxes as one choice that follows the row
// selection made with the mouse, Add, Setting and Delete.
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QtDebug>

#include "core/FixedTextField.h"
#include "interface/setup/alarm/AlarmCameraText.h"
#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/UiSetupCheckBoxWidget.h"
#include "setup/alarm/UiAlarmStatusForm.h"
#include "ui_UiAlarmStatusForm.h"

namespace {

// Columns 0 and 5 hold widgets that stay in place across refills; columns 1 to 4 hold items that
// are replaced from the records.
constexpr int kAlarmSelectColumn = 0;
constexpr int kAlarmNumberColumn = 1;
constexpr int kAlarmNameColumn = 2;
constexpr int kAlarmDescriptionColumn = 3;
constexpr int kAlarmCameraColumn = 4;
constexpr int kAlarmSettingColumn = 5;
// Carries the zero-based row on each check box and button, so that one shared slot can tell from
// sender() which row was clicked.
const char* const kAlarmRowProperty = "index";

} // namespace

// Creates the widgets for the largest possible list once. Later refills only hide or show rows, so
// a check box exists for each row up to kRules.
void UiAlarmStatusForm::initAlarmRows() {
    QTableWidget* table = form_->alarmListView;
    table->setRowCount(AlarmRuleBounds::kRules);
    for (int row = 0; row < AlarmRuleBounds::kRules; ++row) {
        auto* cell = new UiSetupCheckBoxWidget(table);
        cell->getCheckBox()->setProperty(kAlarmRowProperty, row);
        // clicked is emitted for the user's clicks but not for setChecked(), so the code can tick
        // and untick boxes without re-entering the slot.
        connect(cell->getCheckBox(), &QCheckBox::clicked, this, &UiAlarmStatusForm::onCheckBoxClicked);
        table->setCellWidget(row, kAlarmSelectColumn, cell);
    }
    rebuildSettingButtons();
}

// Can be called again, for example to renew the button text: setCellWidget() hands the new cell to
// the table, which drops the former one.
void UiAlarmStatusForm::rebuildSettingButtons() {
    QTableWidget* table = form_->alarmListView;
    for (int row = 0; row < table->rowCount(); ++row) {
        auto* cell = new UiSetupButtonWidget(table);
        cell->getButton()->setProperty(kAlarmRowProperty, row);
        cell->getButton()->setText(tr("Setting"));
        connect(cell->getButton(), &QPushButton::clicked, this, &UiAlarmStatusForm::onSettingButtonClicked);
        table->setCellWidget(row, kAlarmSettingColumn, cell);
    }
}

// Loops over the rules take their bound from here and not from the raw record count, as rows and
// boxes exist only up to kRules.
int UiAlarmStatusForm::alarmCount() const {
    return countWithin(alarms_->count, AlarmRuleBounds::kRules);
}

// Gives null for a row without a check box cell. Callers use the result directly, so they must
// pass a row that initAlarmRows() has set up.
QCheckBox* UiAlarmStatusForm::checkBoxOf(int row) const {
    auto* cell = qobject_cast<UiSetupCheckBoxWidget*>(form_->alarmListView->cellWidget(row, kAlarmSelectColumn));
    return cell != nullptr ? cell->getCheckBox() : nullptr;
}

void UiAlarmStatusForm::fillAlarmTable() {
    // Stops onSelectionChanged() from ticking boxes while the rows are being replaced.
    followSelection_ = false;
    QTableWidget* table = form_->alarmListView;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = kAlarmNumberColumn; column <= kAlarmCameraColumn; ++column) {
            // takeItem() hands the item over to the caller, hence the delete; an empty cell gives
            // null, which delete accepts. Hidden rows are emptied too, so no text of a removed
            // rule stays behind.
            delete table->takeItem(row, column);
        }
    }
    const int count = alarmCount();
    for (int row = 0; row < table->rowCount(); ++row) {
        // With three rules, rows 0 to 2 stay visible and the rest are hidden.
        table->setRowHidden(row, row >= count);
    }
    showAlarmCount(count);
    for (int row = 0; row < count; ++row) {
        fillAlarmRow(row);
    }
    table->clearSelection();
}

void UiAlarmStatusForm::showAlarmCount(int count) {
    form_->alarmAddButton->setEnabled(count < AlarmRuleBounds::kRules);
    form_->alarmDeleteButton->setEnabled(count > 0);
    form_->alarmstatusLabel->setText(count >= AlarmRuleBounds::kRules ? tr("The number of alarm is already max.")
                                                                      : QString());
}

void UiAlarmStatusForm::fillAlarmRow(int row) {
    QTableWidget* table = form_->alarmListView;
    const AlarmRuleRecord& rule = alarms_->rules[row];
    auto* number = new QTableWidgetItem();
    // Stored as a number counted from 1, so the rule at index 0 shows as 1.
    number->setData(Qt::DisplayRole, row + 1);
    table->setItem(row, kAlarmNumberColumn, number);
    table->setItem(row, kAlarmNameColumn, new QTableWidgetItem(FixedTextField::read(rule.header.name)));
    table->setItem(row, kAlarmDescriptionColumn,
                   new QTableWidgetItem(FixedTextField::read(rule.header.description)));
    table->setItem(row, kAlarmCameraColumn, new QTableWidgetItem(alarmCameraText(rule)));
    checkBoxOf(row)->setChecked(false);
}

void UiAlarmStatusForm::onSettingButtonClicked() {
    const QObject* button = sender();
    if (button == nullptr) {
        return;
    }
    emit changedSettingChildSignal(button->property(kAlarmRowProperty).toInt(), kAlarmStatusTab);
}

void UiAlarmStatusForm::on_alarmAddButton_clicked() {
    // Needs both a free slot and a capacity that the table can show. The -1 sent below is no row
    // index and so stands apart from the rows that the Setting buttons send.
    if (alarms_->count < alarms_->capacity && alarms_->capacity <= AlarmRuleBounds::kRules) {
        emit changedSettingChildSignal(-1, kAlarmStatusTab);
    }
}

void UiAlarmStatusForm::clearOtherBoxes(int row) {
    for (int other = 0; other < alarmCount(); ++other) {
        if (other != row) {
            checkBoxOf(other)->setChecked(false);
        }
    }
}

// The box has already changed when this runs, so checked is its new state. Following is switched
// off first, so the selection change made by selectRow() is ignored.
void UiAlarmStatusForm::onCheckBoxClicked(bool checked) {
    followSelection_ = false;
    const QObject* box = sender();
    if (box == nullptr) {
        return;
    }
    if (!checked) {
        form_->alarmListView->clearSelection();
        return;
    }
    const int row = box->property(kAlarmRowProperty).toInt();
    clearOtherBoxes(row);
    form_->alarmListView->selectRow(row);
}

// Pressing a row toggles its box. Pressing row 3 while it is ticked unticks it and stores 3 in
// lastClearedRow_, so a selection change back to row 3 during the same drag does not tick it
// again.
void UiAlarmStatusForm::on_alarmListView_cellPressed(int row, int) {
    followSelection_ = false;
    clearOtherBoxes(row);
    QCheckBox* box = checkBoxOf(row);
    if (box->isChecked()) {
        box->setChecked(false);
        form_->alarmListView->clearSelection();
        lastClearedRow_ = row;
    } else {
        box->setChecked(true);
        // kNoClearedRow lies beyond the last row index, so it matches no row in
        // onSelectionChanged().
        lastClearedRow_ = kNoClearedRow;
    }
    // From here until the button is released, dragging over other rows moves the tick along with
    // the selection.
    followSelection_ = true;
}

void UiAlarmStatusForm::onSelectionChanged(const QItemSelection& selected, const QItemSelection&) {
    if (!followSelection_ || selected.indexes().isEmpty()) {
        return;
    }
    // Lowered while this slot changes the selection itself, because those changes signal back
    // synchronously.
    followSelection_ = false;
    const int row = selected.indexes().first().row();
    if (row == lastClearedRow_) {
        form_->alarmListView->clearSelection();
    } else if (row < alarmCount()) {
        clearOtherBoxes(row);
        QCheckBox* box = checkBoxOf(row);
        // Reaching an unticked row ends the memory of the cleared one, so dragging from row 3 to 4
        // and back ticks row 3 again.
        if (!box->isChecked()) {
            lastClearedRow_ = kNoClearedRow;
        }
        box->setChecked(true);
    }
    followSelection_ = true;
}

// Ends the following of the selection at the mouse release. The event still goes on to the base
// class, so the table handles it as usual.
bool UiAlarmStatusForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_->alarmListView->viewport() && event->type() == QEvent::MouseButtonRelease) {
        followSelection_ = false;
    }
    return UiFormObject::eventFilter(watched, event);
}

// Searches from the end, so the highest row wins if several boxes are ticked; -1 means none.
int UiAlarmStatusForm::lastCheckedRow() const {
    for (int row = alarmCount() - 1; row >= 0; --row) {
        if (checkBoxOf(row)->isChecked()) {
            return row;
        }
    }
    return -1;
}

// The box stays checked when the recorder refuses, so that Delete can be tried again.
void UiAlarmStatusForm::on_alarmDeleteButton_clicked() {
    const int row = lastCheckedRow();
    if (row < 0) {
        return;
    }
    AlarmRuleRecord* rule = &alarms_->rules[row];
    qDebug() << "deleteAlarm UID: " << rule->alarmId;
    if (!cautionUnlessApplied(alarmSetting_.deleteAlarm(rule), this)) {
        return;
    }
    // A refill unticks only rows still in use. After deleting the last of three rules, row 2 would
    // be hidden with its tick left on.
    checkBoxOf(row)->setChecked(false);
    reloadAll();
    // Carries the index that the rule had before the deletion.
    emit deleteChildItemSignal(row);
}
