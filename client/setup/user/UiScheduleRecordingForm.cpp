/*
 * Lists the cameras a user may see in a combo box and paints the chosen one's recording week with
 * its seconds before and after an event. refreshSetting() loads cameras and schedules and refills
 * the box; the box's index change then drives the painting. The constructor takes the pointer to
 * the camera list once, and the later steps read the loaded data through it. An item carries the
 * camera's number, while rights and tree nodes go by list position, so cameraPosition() translates
 * between them.
 */
#include "setup/user/UiScheduleRecordingForm.h"

#include <QButtonGroup>
#include <QEvent>

#include <algorithm>
#include <array>

#include "core/CurrentSetupDevice.h"
#include "core/DVRConnectManager.h"
#include "setup/user/ScheduleGridPainting.h"
#include "ui_UiScheduleRecordingForm.h"
#include "widgets/CapabilityControls.h"

namespace {

constexpr int kRecordingCameraSlots = 36;

// The per-camera view rights of the logged-in recorder user; none without a connection manager.
std::array<int32_t, kRecordingCameraSlots> recordingViewRights() {
    // Zeroed, so slots that the copy below does not reach mean no right.
    std::array<int32_t, kRecordingCameraSlots> rights{};
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    if (manager == nullptr) {
        return rights;
    }
    DVRConnectManager::returnInstance();
    const DvrConnectionInfo info = manager->getDvrConnectionInfoByUUID(currentSetupDevice());
    // The copy has no bound of its own: userCameraRight must not hold more entries than there are
    // slots.
    std::copy(info.userCameraRight.begin(), info.userCameraRight.end(), rights.begin());
    return rights;
}

} // namespace

UiScheduleRecordingForm::UiScheduleRecordingForm() : form_(new Ui::UiScheduleRecordingForm) {
    form_->setupUi(this);
    cameraList_ = cameraSetting_.getRecord();
    initPage();
}

UiScheduleRecordingForm::~UiScheduleRecordingForm() {
    delete form_;
}

void UiScheduleRecordingForm::initPage() {
    legend_ = new QButtonGroup(this);
    // The buttons get the ids 0 to 4 in this order, the same numbers that pick their colours from
    // the table's palette.
    ScheduleGridPainting::buildLegend(legend_,
                                      {form_->recordNoRadio, form_->recordAlwaysRadio, form_->recordEventRadio,
                                       form_->recordSmartRadio, form_->recordIvaRadio},
                                      form_->scheduleRegularTable->colorList());
    ScheduleGridPainting::whitenCells(form_->scheduleRegularTable);
    // Stays disabled until a camera with a record is chosen.
    form_->pushButton->setEnabled(false);
    form_->recordModeGroup->setEnabled(false);
    form_->holidayLabel->hide();
    form_->holidayTableWidget->hide();
    form_->scheduleHolidayTable->hide();
}

void UiScheduleRecordingForm::refreshSetting() {
    // Both reads come before the box is filled, since filling it already paints the first camera.
    cameraSetting_.getCameraList();
    cameraSetting_.getRecordSchedules();
    fillCameraCombo();
}

void UiScheduleRecordingForm::fillCameraCombo() {
    // Clearing a box with a chosen item reports index -1, which empties the page through
    // showNoCamera(). The first item added then becomes current and brings up that camera's
    // schedule.
    form_->cameraCombo->clear();
    const std::array<int32_t, kRecordingCameraSlots> rights = recordingViewRights();
    // Keeps the position inside the rights array: a count of -1 gives 0 cameras, a count of 40
    // gives 36.
    const int cameras = std::clamp<int>(cameraList_->count, 0, kRecordingCameraSlots);
    for (int position = 0; position < cameras; ++position) {
        if (rights[static_cast<size_t>(position)] != 0) {
            // The label shows the position, not the camera number: position 0 reads "Camera 01"
            // and position 11 "Camera 12".
            form_->cameraCombo->addItem(tr("Camera") + QStringLiteral(" %1").arg(position + 1, 2, 10, QLatin1Char('0')),
                                        cameraList_->records[position].cameraNumber);
        }
    }
    adjustComboBoxMinimumWidth(form_->cameraCombo);
}

// Searches the same clamped range that fillCameraCombo() offers, so a found position also has a
// rights slot.
int UiScheduleRecordingForm::cameraPosition(int camera) const {
    const int cameras = std::clamp<int>(cameraList_->count, 0, kRecordingCameraSlots);
    for (int position = 0; position < cameras; ++position) {
        if (cameraList_->records[position].cameraNumber == camera) {
            return position;
        }
    }
    return -1;
}

// A box without a chosen camera draws no schedule.
void UiScheduleRecordingForm::showNoCamera() {
    form_->pushButton->setEnabled(false);
    ScheduleGridPainting::whitenCells(form_->scheduleRegularTable);
    form_->recordStartEdit->clear();
    form_->recordStopEdit->clear();
}

// Connected by its name in setupUi(), so it runs for the user's choice and for changes made by
// fillCameraCombo() alike.
void UiScheduleRecordingForm::on_cameraCombo_currentIndexChanged(int index) {
    const QVariant data = form_->cameraCombo->itemData(index);
    // An empty box reports -1; it is treated like a number that the list no longer holds.
    const int position = index >= 0 && data.isValid() ? cameraPosition(data.toInt()) : -1;
    if (position < 0) {
        showNoCamera();
        return;
    }
    const CameraSettingRecord* record = &cameraList_->records[position];
    form_->pushButton->setEnabled(true);
    ScheduleGridPainting::paintWeek(form_->scheduleRegularTable, form_->scheduleRegularTable->colorList(),
                                    record->schedule.week.days);
    form_->recordStartEdit->setText(QString::number(record->schedule.preEventSeconds));
    form_->recordStopEdit->setText(QString::number(record->schedule.postEventSeconds));
}

// The tree's camera nodes stand in the camera list's order.
void UiScheduleRecordingForm::on_pushButton_clicked() {
    const QVariant data = form_->cameraCombo->currentData();
    const int position = data.isValid() ? cameraPosition(data.toInt()) : -1;
    if (position >= 0) {
        // Sends the position, not the number: a camera numbered 5 at position 2 sends 2.
        emit changedSettingChildSignal(position, 0);
    }
}

void UiScheduleRecordingForm::showEvent(QShowEvent* event) {
    adjustScheduleTableSize(form_->scheduleRegularTable);
    UiFormObject::showEvent(event);
}

void UiScheduleRecordingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}
