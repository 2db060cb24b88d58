/*
 * Edits one schedule as a set of controls plus two hour grids held as bit masks, bit 0 being hour
 * 0. setInfoList() must come first, because the recorder and path selections are looked up in its
 * lists; then setScheduleInfo() opens an editable copy or setBackupInfo() a disabled view. Mouse
 * events on the grids change hourMask_ and dayMasks_ and repaint the touched cell, while the other
 * controls are read only on Apply. Apply gathers everything into schedule_ and emits it, unless
 * the content is disabled.
 */
#include "UiTaskSettingForm.h"

#include "BackupInfo.h"
#include "CenterOnScreen.h"
#include "ScheduleGrid.h"
#include "UiTaskPreview.h"
#include "ui_UiTaskSettingForm.h"

#include <QEvent>
#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>

#include <algorithm>

namespace {

// The two modes double as button ids in both radio groups, so idClicked delivers the mode
// directly.
constexpr int kMarkMode = 0;
constexpr int kClearMode = 1;
constexpr int kRadioIconSize = 16;
constexpr int kDayRowHeaderWidth = 54;
constexpr int kWeekRows = 7;

QIcon solidIcon(const QColor& colour) {
    QPixmap square(kRadioIconSize, kRadioIconSize);
    square.fill(colour);
    return QIcon(square);
}

// Row 0 "Sun" is day mask 7, row 1 "Mon" mask 1, ... row 6 "Sat" mask 6.
size_t dayMaskOfRow(int row) {
    // Adding 6 steps one row back without going negative: row 0 gives 6 % 7 + 1 = 7, row 1 gives 7
    // % 7 + 1 = 1.
    return static_cast<size_t>((row + 6) % kWeekRows + 1);
}

// Returns the mask with one hour set or cleared: from binary 101, marking hour 1 gives 111 and
// clearing hour 2 gives 001. Repeating a call changes nothing, so a cell reported by both pressed
// and entered keeps its state. The hour must be below 32; the callers check it against the grid.
uint32_t withHour(uint32_t mask, int hour, int mode) {
    const uint32_t bit = 1u << hour;
    return mode == kMarkMode ? mask | bit : mask & ~bit;
}

} // namespace

UiTaskSettingForm::UiTaskSettingForm(QWidget* parent)
    : UiBackupBaseDialog(parent, QStringLiteral("Backup Task Settings")), form_(new Ui::UiTaskSettingForm),
      preview_(new UiTaskPreview(this)) {
    form_->setupUi(contentWidget());
    setRadioIcons();
    form_->btnGrpExecute->setId(form_->rbtnExecuteEnable, kMarkMode);
    form_->btnGrpExecute->setId(form_->rbtnExecuteDisable, kClearMode);
    form_->btnGrpBackup->setId(form_->rbtnBackupEnable, kMarkMode);
    form_->btnGrpBackup->setId(form_->rbtnBackupDisable, kClearMode);
    buildTables();
    // The boxes must be collected before connectControls(), which connects each of them.
    collectCameraBoxes();
    connectControls();
}

UiTaskSettingForm::~UiTaskSettingForm() {
    delete form_;
}

void UiTaskSettingForm::setRadioIcons() {
    form_->rbtnExecuteEnable->setIcon(solidIcon(ScheduleGrid::runColour()));
    form_->rbtnBackupEnable->setIcon(solidIcon(ScheduleGrid::dataColour()));
    form_->rbtnExecuteDisable->setIcon(solidIcon(ScheduleGrid::offColour()));
    form_->rbtnBackupDisable->setIcon(solidIcon(ScheduleGrid::offColour()));
}

void UiTaskSettingForm::buildTables() {
    hourModel_ = ScheduleGrid::makeModel(1, this);
    dayModel_ = ScheduleGrid::makeModel(kWeekRows, this);
    setDayLabels();
    ScheduleGrid::showModel(form_->tableViewScheduleExecute, hourModel_);
    ScheduleGrid::showModel(form_->tableViewSavetide, dayModel_);
    form_->tableViewSavetide->verticalHeader()->setMinimumWidth(kDayRowHeaderWidth);
}

void UiTaskSettingForm::setDayLabels() {
    const QStringList labels = {tr("Sun"), tr("Mon"), tr("Tue"), tr("Wed"), tr("Thu"), tr("Fri"), tr("Sat")};
    dayModel_->setVerticalHeaderLabels(labels);
}

void UiTaskSettingForm::collectCameraBoxes() {
    for (int box = 0; box < kCameraBoxes; ++box) {
        // Pads the number to two digits: box 0 is "ckx01", box 35 is "ckx36". The array index is
        // also the camera's bit in the mask.
        cameraBoxes_[static_cast<size_t>(box)] = contentWidget()->findChild<QCheckBox*>(
            QStringLiteral("ckx%1").arg(box + 1, 2, 10, QLatin1Char('0')));
    }
}

void UiTaskSettingForm::connectControls() {
    connect(form_->cbxServer, &QComboBox::currentIndexChanged, this,
            &UiTaskSettingForm::on_cbxServer_currentIndexChanged);
    // clicked, not toggled: onCkxStateChanged() sets this box from code, and that must not check
    // or clear the cameras in turn.
    connect(form_->ckxAll, &QCheckBox::clicked, this, &UiTaskSettingForm::on_ckxAll_clicked);
    for (QCheckBox* box : cameraBoxes_) {
        connect(box, &QCheckBox::toggled, this, &UiTaskSettingForm::onCkxStateChanged);
    }
    connect(form_->btnGrpExecute, &QButtonGroup::idClicked, this,
            &UiTaskSettingForm::onExecuteTriggerModeChanged);
    connect(form_->btnGrpBackup, &QButtonGroup::idClicked, this,
            &UiTaskSettingForm::onBackupTriggerModeChanged);
    // pressed handles the cell under the click, entered the cells the pointer then moves to, so
    // dragging paints a range of hours.
    for (auto signal : {&QAbstractItemView::pressed, &QAbstractItemView::entered}) {
        connect(form_->tableViewScheduleExecute, signal, this, &UiTaskSettingForm::onScheduleExecuteEntered);
        connect(form_->tableViewSavetide, signal, this, &UiTaskSettingForm::onSavetideEntered);
    }
    connect(form_->btnPreview, &QPushButton::clicked, this, &UiTaskSettingForm::on_btnPreview_clicked);
    connect(form_->btnApply, &QPushButton::clicked, this, &UiTaskSettingForm::on_btnApply_clicked);
    connect(form_->btnCancel, &QPushButton::clicked, this, &UiTaskSettingForm::on_btnCancel_clicked);
}

void UiTaskSettingForm::setInfoList(QList<DeviceInfo>* recorders, QList<StorageInfo>* storages) {
    // Stored before the combo boxes are refilled: clearing and adding items can fire
    // currentIndexChanged, whose handler reads the camera count from recorders_. Items are added
    // in list order, so a combo index is also a list index.
    recorders_ = recorders;
    storages_ = storages;
    form_->cbxServer->clear();
    for (const DeviceInfo& recorder : recorders != nullptr ? *recorders : QList<DeviceInfo>()) {
        form_->cbxServer->addItem(recorder.name);
    }
    form_->cbxPath->clear();
    for (const StorageInfo& storage : storages != nullptr ? *storages : QList<StorageInfo>()) {
        form_->cbxPath->addItem(storage.path);
    }
}

void UiTaskSettingForm::reset() {
    form_->ckxAll->setChecked(false);
    for (QCheckBox* box : cameraBoxes_) {
        if (box->isEnabled()) {
            box->setChecked(false);
        }
    }
    // Set rather than clicked: a click does nothing while a task's view has the content disabled.
    form_->rbtnExecuteEnable->setChecked(true);
    form_->rbtnBackupEnable->setChecked(true);
    // setChecked() does not emit idClicked, so the modes are set by hand; otherwise the grid could
    // go on clearing hours while the button shows marking.
    hourMode_ = kMarkMode;
    dayMode_ = kMarkMode;
    form_->ckxResume->setChecked(true);
    form_->ckxPlayer->setChecked(true);
}

// Edits go into the copy in schedule_, not into the caller's object.
void UiTaskSettingForm::setScheduleInfo(ScheduleInfo* schedule) {
    reset();
    if (schedule != nullptr) {
        schedule_ = *schedule;
        // The recorder goes before its cameras, since a change of recorder unchecks all boxes.
        selectRecorder(schedule_.dvrUuid);
        showCameras(schedule_.camera);
        selectPath(schedule_.storagePath);
        form_->ckxResume->setChecked(schedule_.resume);
        form_->ckxPlayer->setChecked(schedule_.downloadPlayer);
    } else {
        isAdd_ = true;
        schedule_ = ScheduleInfo();
        schedule_.enable = true;
        schedule_.taskTriggerDay = 0;
        schedule_.scheduleType = ScheduleInfo::kPreviousDay;
        schedule_.executeDay = 0;
        schedule_.backupDay = {};
        if (form_->cbxServer->currentIndex() == -1) {
            form_->grpCamera->setEnabled(false);
        }
    }
    hourMask_ = schedule_.executeDay;
    dayMasks_ = schedule_.backupDay;
    paintHours();
    paintDays();
    // Undoes the disabling by setBackupInfo(), which would otherwise also keep Apply from
    // emitting.
    form_->widget->setEnabled(true);
}

void UiTaskSettingForm::setBackupInfo(BackupInfo* task) {
    if (task == nullptr) {
        return;
    }
    reset();
    hourMask_ = task->executeDay;
    dayMasks_ = task->backupDay;
    selectRecorder(task->dvrUuid);
    showCameras(task->camera);
    // A task may name a path that is no longer in the list. It is added to the combo box alone, so
    // that it can be shown, and goes again when setInfoList() refills the box.
    if (!selectPath(task->storagePath)) {
        form_->cbxPath->addItem(task->storagePath);
        form_->cbxPath->setCurrentIndex(form_->cbxPath->count() - 1);
    }
    paintHours();
    if (task->scheduleType == ScheduleInfo::kPreviousDay) {
        paintDays();
    }
    form_->ckxResume->setChecked(task->resume);
    form_->ckxPlayer->setChecked(task->downloadPlayer);
    // on_btnApply_clicked() reads this state too: while the content is disabled, Apply only closes
    // the form.
    form_->widget->setEnabled(false);
}

void UiTaskSettingForm::selectRecorder(const QUuid& recorder) {
    int found = -1;
    for (int index = 0; recorders_ != nullptr && index < recorders_->size(); ++index) {
        if (recorders_->at(index).dvrUuid == recorder) {
            found = index;
            break;
        }
    }
    form_->cbxServer->setCurrentIndex(found);
    // The index handler returns early on -1 and leaves the group as it was, so the disabling
    // happens here.
    if (found == -1) {
        form_->grpCamera->setEnabled(false);
    }
}

void UiTaskSettingForm::showCameras(uint64_t cameras) {
    for (int box = 0; box < kCameraBoxes; ++box) {
        // The shift binds tighter than the &, so this tests bit number box: a mask of 5 checks
        // boxes 0 and 2. Disabled boxes are set as well, but checkedCameras() leaves them out.
        cameraBoxes_[static_cast<size_t>(box)]->setChecked((cameras >> box & 1u) != 0);
    }
}

bool UiTaskSettingForm::selectPath(const QString& path) {
    int found = -1;
    // Only a path in storages_ counts as listed, not one that setBackupInfo() added to the combo
    // box.
    for (int index = 0; storages_ != nullptr && index < storages_->size(); ++index) {
        if (storages_->at(index).path == path) {
            found = form_->cbxPath->findText(path);
            break;
        }
    }
    form_->cbxPath->setCurrentIndex(found);
    return found != -1;
}

void UiTaskSettingForm::paintHours() {
    ScheduleGrid::paintRow(hourModel_, 0, hourMask_, ScheduleGrid::runColour());
}

void UiTaskSettingForm::paintDays() {
    for (int row = 0; row < kWeekRows; ++row) {
        ScheduleGrid::paintRow(dayModel_, row, dayMasks_[dayMaskOfRow(row)], ScheduleGrid::dataColour());
    }
}

int UiTaskSettingForm::selectedCameraCount() const {
    const int index = form_->cbxServer->currentIndex();
    // -1 means no usable selection, while 0 is a selected recorder that reports no cameras; the
    // callers treat the two differently.
    if (index < 0 || recorders_ == nullptr || index >= recorders_->size()) {
        return -1;
    }
    // A recorder of more cameras than boxes offers all boxes.
    return std::clamp(static_cast<int>(recorders_->at(index).channelCount), 0, kCameraBoxes);
}

void UiTaskSettingForm::on_cbxServer_currentIndexChanged(int index) {
    const int count = selectedCameraCount();
    if (index == -1 || count < 0) {
        return;
    }
    for (int box = 0; box < kCameraBoxes; ++box) {
        QCheckBox* cameraBox = cameraBoxes_[static_cast<size_t>(box)];
        // With 4 cameras, boxes 0 to 3 are enabled and 4 to 35 disabled. All are unchecked, as the
        // earlier marks belonged to another recorder.
        cameraBox->setEnabled(box < count);
        cameraBox->setChecked(false);
    }
    form_->grpCamera->setEnabled(true);
}

void UiTaskSettingForm::on_ckxAll_clicked(bool checked) {
    for (QCheckBox* box : cameraBoxes_) {
        if (box->isEnabled()) {
            // Each change runs onCkxStateChanged(), which may switch "All" off midway: with 4
            // clear boxes it goes off at the first and on again at the fourth. The loop uses its
            // own copy of checked, so this does not disturb it.
            box->setChecked(checked);
        }
    }
}

void UiTaskSettingForm::onCkxStateChanged(bool checked) {
    const int count = selectedCameraCount();
    // Without a camera to offer, "All" stays off.
    const bool allAlike =
        count > 0 && std::all_of(cameraBoxes_.begin(), cameraBoxes_.begin() + count,
                                 [checked](const QCheckBox* box) { return box->isChecked() == checked; });
    form_->ckxAll->setChecked(allAlike && checked);
}

void UiTaskSettingForm::onExecuteTriggerModeChanged(int mode) {
    hourMode_ = mode;
}

void UiTaskSettingForm::onBackupTriggerModeChanged(int mode) {
    dayMode_ = mode;
}

void UiTaskSettingForm::onScheduleExecuteEntered(QModelIndex modelIdx) {
    const int hour = modelIdx.column();
    if (!modelIdx.isValid() || hour < 0 || hour >= kHoursPerDay) {
        return;
    }
    // The mask is changed first and the cell painted from it, so the grid shows what Apply will
    // store.
    hourMask_ = withHour(hourMask_, hour, hourMode_);
    ScheduleGrid::paintCell(hourModel_, 0, hour, (hourMask_ >> hour & 1u) != 0, ScheduleGrid::runColour());
}

void UiTaskSettingForm::onSavetideEntered(QModelIndex modelIdx) {
    const int row = modelIdx.row();
    const int hour = modelIdx.column();
    if (!modelIdx.isValid() || row < 0 || row >= kWeekRows || hour < 0 || hour >= kHoursPerDay) {
        return;
    }
    // A reference, so the change lands in dayMasks_ itself: row 0, hour 5 alters bit 5 of mask 7.
    uint32_t& mask = dayMasks_[dayMaskOfRow(row)];
    mask = withHour(mask, hour, dayMode_);
    ScheduleGrid::paintCell(dayModel_, row, hour, (mask >> hour & 1u) != 0, ScheduleGrid::dataColour());
}

uint64_t UiTaskSettingForm::checkedCameras() const {
    uint64_t cameras = 0;
    for (int box = 0; box < kCameraBoxes; ++box) {
        const QCheckBox* cameraBox = cameraBoxes_[static_cast<size_t>(box)];
        if (cameraBox->isEnabled() && cameraBox->isChecked()) {
            // The one is widened to 64 bits before the shift, because box numbers reach 35.
            cameras |= uint64_t{1} << box;
        }
    }
    return cameras;
}

void UiTaskSettingForm::on_btnApply_clicked() {
    if (form_->widget->isEnabled()) {
        const int index = form_->cbxServer->currentIndex();
        const bool selected = recorders_ != nullptr && index >= 0 && index < recorders_->size();
        // Without a selection the schedule gets a null id; the receiver of applySchedule has to
        // deal with it.
        schedule_.dvrUuid = selected ? recorders_->at(index).dvrUuid : QUuid();
        schedule_.taskStartDate = QDate();
        schedule_.storagePath = form_->cbxPath->currentText();
        schedule_.resume = form_->ckxResume->isChecked();
        schedule_.downloadPlayer = form_->ckxPlayer->isChecked();
        schedule_.executeDay = hourMask_;
        schedule_.backupDay = dayMasks_;
        // A recorder that could not be asked offers no box: its schedule keeps the cameras it had.
        if (!selected || recorders_->at(index).channelCount > 0) {
            schedule_.camera = checkedCameras();
        }
        emit applySchedule(&schedule_, isAdd_);
    }
    // Cleared only after the emission, which still needs it to tell a new schedule from a changed
    // one.
    isAdd_ = false;
    close();
}

void UiTaskSettingForm::on_btnCancel_clicked() {
    isAdd_ = false;
    close();
}

void UiTaskSettingForm::on_btnPreview_clicked() {
    // Passes the masks as they stand in the grids, so the weekly view includes edits not yet
    // applied.
    preview_->showSchedule(hourMask_, dayMasks_);
    preview_->show();
}

void UiTaskSettingForm::moveToMonitor(int monitor) {
    centerOnScreen(this, monitor);
    centerOnScreen(preview_, monitor);
}

void UiTaskSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(contentWidget());
        // The day names live in the model, not in the generated form, so retranslateUi() does not
        // reach them.
        setDayLabels();
    }
    UiBackupBaseDialog::changeEvent(event);
}
