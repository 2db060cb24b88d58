/*
 * Sets up the alarm rule page, loads a rule into it and keeps track of unsaved edits.
 * setCurrentChild turns an alarm id into a list position, and refreshSetting must follow it: that
 * reads the recorder's data, points record_ at a slot inside the alarm list, rebuilds the tables
 * for the counts found and shows the rule. Selecting cells or changing spin boxes from code raises
 * the same signals as a user does, so the refresh clears the modified mark after showing. The
 * counts, the tables and record_ must match each other.
 */
#include "setup/alarm/UiAlarmSettingForm.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>

#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/UiCautionBox.h"
#include "setup/alarm/AlarmPageLook.h"
#include "ui_UiAlarmSettingForm.h"

namespace {

// The file kinds that loadData and readCapabilities ask capabilityPath for.
constexpr int kSystemCapabilityFile = 1;
constexpr int kAlarmCapabilityFile = 3;
constexpr int kLongestDuration = 999;
constexpr int kNameCharacters = 15;
constexpr int kDescriptionCharacters = 21;
// Multiples of the text size rather than pixels, so that sizeTables lets the cells follow the
// font.
constexpr double kCellWidthFactor = 1.2;
constexpr double kCellHeightFactor = 1.8;

// The page constructed last, or null once that page is destroyed.
UiAlarmSettingForm* alarmSettingFormInstance = nullptr;

// Pads to two places, 7 giving "07"; a three-digit number is kept whole.
QString twoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// Numbers the cells from 1, row by row: with 18 columns, cell 18 lands in row 1, column 0 and
// reads "19". Places after the last cell get no item, so item() returns null there. The table owns
// the items, and clear() deletes those of the previous refresh.
void fillTableCells(QTableWidget* table, int rows, int columns, int cells) {
    table->clear();
    table->setRowCount(rows);
    table->setColumnCount(columns);
    for (int cell = 0; cell < cells; ++cell) {
        auto* item = new QTableWidgetItem(twoDigits(cell + 1));
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(cell / std::max(columns, 1), cell % std::max(columns, 1), item);
    }
}

// The table shows every cell whole inside its frame, and a table without cells its frame only.
void fitTableToCells(QTableWidget* table) {
    // The frame width comes from the style, so the page's style sheet must have been applied
    // before it is read.
    table->ensurePolished();
    const int frame = 2 * table->frameWidth();
    table->setFixedSize(table->horizontalHeader()->length() + frame, table->verticalHeader()->length() + frame);
}

} // namespace

UiAlarmSettingForm::UiAlarmSettingForm(int, QWidget* parent)
    : UiFormObject(parent), form_(std::make_unique<Ui::UiAlarmSettingForm>()) {
    // setupUi also connects the on_..._... slots by name, so they can run from here on, before
    // initPage has finished.
    form_->setupUi(this);
    alarmSettingFormInstance = this;
    // Before the controls are set up: the spin boxes' handlers read the capability.
    alarms_ = alarmSetting_.getData();
    // These pointers are fetched once and kept; later reads such as getAlarmList() are expected to
    // fill the same storage.
    cameras_ = cameraSetting_.getRecord();
    sensors_ = sensorSetting_.getData();
    conditionCapability_ = alarmCapability_.getCapabilityData();
    actionCapability_ = alarmCapability_.getActionCapabilityData();
    systemCapability_ = alarmCapability_.readSystemMaximum(QString());
    initPage();
    connectModifiedSignals();
}

UiAlarmSettingForm::~UiAlarmSettingForm() {
    // A newer page may have taken the place: with A made before B, deleting A must leave
    // instance() returning B.
    if (alarmSettingFormInstance == this) {
        alarmSettingFormInstance = nullptr;
    }
}

UiAlarmSettingForm* UiAlarmSettingForm::instance() {
    if (alarmSettingFormInstance == nullptr) {
        // The constructor enters the new page in alarmSettingFormInstance, so the result of new is
        // not needed here.
        new UiAlarmSettingForm(0);
    }
    return alarmSettingFormInstance;
}

void UiAlarmSettingForm::initPage() {
    setModified(false);
    setStyleSheet(alarmTableStyleSheet());
    // The action tab only repeats the rule's number, name, description and trigger mode. storeName
    // reads the condition tab's fields for both applies, so edits made in these would be lost.
    for (QWidget* widget : {static_cast<QWidget*>(form_->conditionNoEdit), static_cast<QWidget*>(form_->actionNoEdit),
                            static_cast<QWidget*>(form_->actionNameEdit),
                            static_cast<QWidget*>(form_->actionDescriptionEdit),
                            static_cast<QWidget*>(form_->actionTriggerAnyRadio),
                            static_cast<QWidget*>(form_->actionTriggerAllRadio),
                            static_cast<QWidget*>(form_->actionSpotMonitorCheck),
                            static_cast<QWidget*>(form_->actionSpotMonitorButton)}) {
        widget->setEnabled(false);
    }
    // Neither applyCondition nor applyAction reads these hidden controls.
    for (QWidget* widget : {static_cast<QWidget*>(form_->conditionPriorityCombo),
                            static_cast<QWidget*>(form_->conditionPriorityLabel),
                            static_cast<QWidget*>(form_->actionPriorityCombo),
                            static_cast<QWidget*>(form_->actionPriorityLabel),
                            static_cast<QWidget*>(form_->conditionSystemFanFailedCheck),
                            static_cast<QWidget*>(form_->actionSnapshotCheck),
                            static_cast<QWidget*>(form_->actionSnapshotButton),
                            static_cast<QWidget*>(form_->conditionCameraIvaWarningLebel)}) {
        widget->hide();
    }
    for (QSpinBox* spin : {form_->conditionSensorTriggerDurationSpin, form_->actionAlarmResetTimeSpin}) {
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    bindSoftKeyboardButtons({form_->keyboardButton01, form_->keyboardButton02});
    initTables();
    connectDialogs();
}

void UiAlarmSettingForm::initTables() {
    for (QTableWidget* table :
         {form_->conditionCameraMotionTableWidget, form_->conditionCameraVideoLossTableWidget,
          form_->conditionCameraIvaTableWidget, form_->conditionCameraPosKeywordTableWidget,
          form_->conditionSensorHighTableWidget, form_->conditionSensorLowTableWidget,
          form_->actionAlarmResetHighTableWidget, form_->actionAlarmResetLowTableWidget}) {
        // The tables work as rows of toggle buttons: in MultiSelection mode a click flips one
        // cell, and a selected cell means that the flag is on. Scroll bars can stay off because
        // sizeTables fits the tables to their cells.
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->setSelectionMode(QAbstractItemView::MultiSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectItems);
        table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        connect(table, &QTableWidget::itemSelectionChanged, this, qOverload<>(&UiAlarmSettingForm::onContentModified));
    }
}

void UiAlarmSettingForm::connectModifiedSignals() {
    // clicked is raised by the user only, so showing a rule with setChecked() does not mark the
    // page modified. The spin boxes below use valueChanged, which setValue() raises too.
    for (QCheckBox* check :
         {form_->conditionSystemAbnormalRebootCheck, form_->conditionSystemHdFailedCheck,
          form_->conditionSystemRebootCheck, form_->conditionSystemRecordStopCheck, form_->actionAlarmResetTimeCheck,
          form_->actionEmailCheck, form_->actionEmapCheck, form_->actionEnlargeCheck, form_->actionFtpCheck,
          form_->actionIpCamRelayCheck, form_->actionPtzCheck, form_->actionRelayCheck, form_->actionSpotMonitorCheck,
          form_->actionWarningSoundCheck}) {
        connect(check, &QCheckBox::clicked, this, qOverload<>(&UiAlarmSettingForm::onContentModified));
    }
    for (QSpinBox* spin : {form_->conditionSensorTriggerDurationSpin, form_->actionAlarmResetTimeSpin}) {
        connect(spin, &QSpinBox::valueChanged, this, qOverload<int>(&UiAlarmSettingForm::onContentModified));
    }
}

bool UiAlarmSettingForm::isModified() {
    return modified_;
}

// One mark serves both tabs, so an edit on either enables all four buttons. Both applies return at
// once while it is false.
void UiAlarmSettingForm::setModified(bool modified) {
    modified_ = modified;
    for (QPushButton* button : {form_->conditionApplyButton, form_->conditionCancelButton, form_->actionApplyButton,
                                form_->actionCancelButton}) {
        button->setEnabled(modified);
    }
}

void UiAlarmSettingForm::apply() {
    if (currentTab_ == kConditionTab) {
        applyCondition();
    } else {
        applyAction();
    }
}

// The requested index has no effect; refreshSetting opens the condition tab.
void UiAlarmSettingForm::setCurrentTab(int) {}

// Reads the list again before searching, since positions may have shifted. With ids 4, 7 and 9, id
// 7 gives position 1 and id 5 gives -1, a new rule. record_ still points at the previous rule
// until refreshSetting runs.
void UiAlarmSettingForm::setCurrentChild(int alarmId) {
    alarmSetting_.getAlarmList();
    alarmIndex_ = -1;
    for (int position = 0; position < alarms_->count; ++position) {
        if (alarms_->rules[position].alarmId == alarmId) {
            alarmIndex_ = position;
            qDebug() << "alarmindex: " << position << " uid: " << alarms_->rules[position].alarmId
                     << "alarmItem.alarmId: " << alarmId;
            break;
        }
    }
}

// The order matters: selectRecord needs the counts loadData has read, the dialogs and showAlarm
// need record_, and the limits must be in place before values are shown. setModified(false) comes
// after showAlarm because filling the controls raises change signals.
void UiAlarmSettingForm::refreshSetting() {
    loadData();
    if (!selectRecord()) {
        refuseNewRule();
        return;
    }
    // Undoes the lock that refuseNewRule puts on the page when the list is full.
    form_->tabWidget->setEnabled(true);
    buildTables();
    attachDialogs();
    applyLimits();
    showAlarm();
    setModified(false);
    qDebug() << "formUiRefresh";
    showConditionTabQuietly();
    cameraDataLoaded_ = false;
    sizeTables();
}

void UiAlarmSettingForm::loadData() {
    // A new rule has no stored details to read.
    if (alarmIndex_ != -1) {
        alarmSetting_.getAlarm(alarmIndex_);
        qDebug() << "reading alarm " << alarmIndex_;
    }
    readCapabilities();
    systemCapability_ = alarmCapability_.readSystemMaximum(capabilityPath(kSystemCapabilityFile));
    cameraSetting_.getCameraList();
    relaySetting_.getRelaySetting();
    sensorSetting_.getSensorSetting();
}

// The path of the recorder's capability file of that kind, empty when it has none.
QString UiAlarmSettingForm::capabilityPath(int kind) {
    // "0" stands for no file. It is set beforehand, so a call that leaves the path alone gives the
    // same empty result as one that writes "0".
    QString path = QStringLiteral("0");
    cameraSetting_.getCapabilityFilePath(QUuid(), kind, path, QString(), QString(), -1);
    return path == QLatin1String("0") ? QString() : path;
}

void UiAlarmSettingForm::readCapabilities() {
    const QString path = capabilityPath(kAlarmCapabilityFile);
    // Without a file the capability data already held stays in use.
    if (path.isEmpty()) {
        return;
    }
    alarmCapability_.setCapabilityFilePath(path);
    qDebug() << "ifAlarmCapability path: " << path;
    alarmCapability_.readCapability();
}

// False when the list is full and a new rule has no slot.
bool UiAlarmSettingForm::selectRecord() {
    if (alarmIndex_ == -1) {
        qDebug() << "alarm count: " << alarms_->count;
        if (alarms_->count >= AlarmRuleBounds::kRules) {
            return false;
        }
        // A new rule borrows the slot just after the listed ones: with 5 rules it is rules[5]. The
        // count is not raised here, so the list itself still has 5 until the recorder has taken
        // the rule.
        record_ = &alarms_->rules[alarms_->count];
        // The slot may still hold data of an earlier rule, so the new one starts with every word
        // 0, its id included.
        std::memset(record_, 0, sizeof(*record_));
    } else {
        record_ = &alarms_->rules[alarmIndex_];
    }
    // These counts come from the recorder and later index the rule's arrays, hence the upper
    // bounds.
    cameraNumber_ = countWithin(cameras_->capacity, AlarmRuleBounds::kCameras);
    sensorNumber_ = countWithin(sensors_->points.count, AlarmRuleBounds::kSensors);
    resetSensorNumber_ = sensorNumber_;
    // A changed count is only logged; buildTables rebuilds the tables at each refresh anyway.
    if (cameraNumber_ != previousCameraNumber_ || sensorNumber_ != previousSensorNumber_ ||
        resetSensorNumber_ != previousResetSensorNumber_) {
        qDebug() << "Number modified, resizeform.";
    }
    previousCameraNumber_ = cameraNumber_;
    previousSensorNumber_ = sensorNumber_;
    previousResetSensorNumber_ = resetSensorNumber_;
    return true;
}

// The list holds 32 rules: no rule is opened, nothing can be edited or applied.
void UiAlarmSettingForm::refuseNewRule() {
    // With no record both applies return without writing, and shownRecord() gives null.
    record_ = nullptr;
    setModified(false);
    form_->tabWidget->setEnabled(false);
    // The sentence is translated in the context of UiAlarmStatusForm; tr() would look it up under
    // this class and miss that entry.
    UiCautionBox::showCaution(
        QCoreApplication::translate("UiAlarmStatusForm", "The number of alarm is already max."), this);
}

void UiAlarmSettingForm::buildTables() {
    // Clearing a table drops its selection and raises itemSelectionChanged; the hold marks keep
    // the selection rules from working on half-built tables.
    holdCameraRules_ = true;
    holdSensorRules_ = true;
    // Rounds up to whole rows: 20 cameras give (20 + 17) / 18 = 2 rows and 18 columns, 18 cameras
    // give 1 row, and none gives 0 rows and 0 columns.
    const int rows = (cameraNumber_ + kCamerasPerRow - 1) / kCamerasPerRow;
    const int columns = std::min(cameraNumber_, kCamerasPerRow);
    for (QTableWidget* table : {form_->conditionCameraMotionTableWidget, form_->conditionCameraVideoLossTableWidget,
                                form_->conditionCameraIvaTableWidget, form_->conditionCameraPosKeywordTableWidget}) {
        fillTableCells(table, rows, columns, cameraNumber_);
    }
    for (QTableWidget* table : {form_->conditionSensorHighTableWidget, form_->conditionSensorLowTableWidget}) {
        fillTableCells(table, 1, sensorNumber_, sensorNumber_);
    }
    for (QTableWidget* table : {form_->actionAlarmResetHighTableWidget, form_->actionAlarmResetLowTableWidget}) {
        fillTableCells(table, 1, resetSensorNumber_, resetSensorNumber_);
    }
    holdCameraRules_ = false;
    holdSensorRules_ = false;
}

// setRange() pulls a value outside the range back into it, and setMaxLength() cuts a longer text,
// so this runs before the rule is shown.
void UiAlarmSettingForm::applyLimits() {
    form_->conditionSensorTriggerDurationSpin->setRange(0, kLongestDuration);
    form_->actionAlarmResetTimeSpin->setRange(0, kLongestDuration);
    form_->conditionNameEdit->setMaxLength(kNameCharacters);
    form_->actionNameEdit->setMaxLength(kNameCharacters);
    form_->conditionDescriptionEdit->setMaxLength(kDescriptionCharacters);
    form_->actionDescriptionEdit->setMaxLength(kDescriptionCharacters);
}

void UiAlarmSettingForm::showConditionTabQuietly() {
    // Set by hand because the blocked signal cannot report the change. Unblocked, currentChanged
    // would make this look like a tab change by the user; the blocker ends with the function.
    currentTab_ = kConditionTab;
    const QSignalBlocker blocker(form_->tabWidget);
    form_->tabWidget->setCurrentIndex(kConditionTab);
}

// Cells twice as wide as the two digits of a camera, with room around them.
void UiAlarmSettingForm::sizeTables() {
    // A recorder without cameras has no first cell, so the width of "01" is measured instead.
    const QTableWidgetItem* first = form_->conditionCameraMotionTableWidget->item(0, 0);
    const QFontMetrics metrics(form_->conditionCameraMotionTableWidget->font());
    const QString text = first != nullptr ? first->text() : twoDigits(1);
    // For a text 14 pixels wide and a font 15 high, the column gets 1.2 * 2 * 14 = 33.6, cut to
    // 33, and the row 1.8 * 15 = 27.
    const int columnWidth = static_cast<int>(kCellWidthFactor * 2 * metrics.horizontalAdvance(text));
    const int rowHeight = static_cast<int>(kCellHeightFactor * metrics.height());
    for (QTableWidget* table : {form_->conditionCameraMotionTableWidget, form_->conditionCameraVideoLossTableWidget,
                                form_->conditionCameraIvaTableWidget, form_->conditionCameraPosKeywordTableWidget}) {
        for (int column = 0; column < table->columnCount(); ++column) {
            table->setColumnWidth(column, columnWidth);
        }
        for (int row = 0; row < table->rowCount(); ++row) {
            table->setRowHeight(row, rowHeight);
        }
        // With 33-pixel columns, 18 cameras need at least 594 pixels, and two rows of 27 get a
        // height of 56. The width is only a minimum, so a layout may stretch it.
        table->setMinimumWidth(std::min(cameraNumber_, kCamerasPerRow) * columnWidth);
        table->setFixedHeight(table->rowCount() * rowHeight + 2);
    }
    for (QTableWidget* table : {form_->conditionSensorHighTableWidget, form_->conditionSensorLowTableWidget,
                                form_->actionAlarmResetHighTableWidget, form_->actionAlarmResetLowTableWidget}) {
        for (int column = 0; column < table->columnCount(); ++column) {
            table->setColumnWidth(column, columnWidth);
        }
        // Row 0 exists even without sensors, since buildTables gives these tables one row in any
        // case.
        table->setRowHeight(0, rowHeight);
        // Sized to the cells: 1.01 times their width less 2 pixels cut the last cell off (and was negative
        // for a recorder without sensors), and one row's height left no room for the frame.
        fitTableToCells(table);
    }
}

// Takes a camera index from 0: camera 20 is row 1, column 2, the cell reading "21". The layout
// must match fillTableCells, and an index outside the table gives null.
QTableWidgetItem* UiAlarmSettingForm::cameraCell(QTableWidget* table, int camera) const {
    return table->item(camera / kCamerasPerRow, camera % kCamerasPerRow);
}

QTableWidgetItem* UiAlarmSettingForm::sensorCell(QTableWidget* table, int sensor) const {
    return table->item(0, sensor);
}

void UiAlarmSettingForm::onContentModified() {
    setModified(true);
}

// The overloads exist to match signals with different arguments; the value itself is ignored.
void UiAlarmSettingForm::onContentModified(int) {
    setModified(true);
}

void UiAlarmSettingForm::onContentModified(const QString&) {
    setModified(true);
}

void UiAlarmSettingForm::showEvent(QShowEvent* event) {
    qDebug() << "UiAlarmSettingForm showEvent";
    UiFormObject::showEvent(event);
}

void UiAlarmSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    // The base class gets the event in every case, as changeEvent also reports font, style and
    // enabled changes.
    UiFormObject::changeEvent(event);
}
