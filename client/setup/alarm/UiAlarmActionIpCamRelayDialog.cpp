/*
 * Lists the relays of the IP cameras as table rows and lets a click switch a row between On and
 * Off. The rows come from the camera list through AlarmIpCamPointTable, which also gives a row's
 * camera and relay, and the states come from the caller's block. Until saveSetting runs, a changed
 * state lives only in the status cell's Qt::UserRole data, so loading the table again drops it.
 * setSettingTarget has to come before initSetting.
 */
#include "setup/alarm/UiAlarmActionIpCamRelayDialog.h"

#include <QEvent>
#include <QListWidget>
#include <QTableWidget>

#include "interface/setup/alarm/AlarmIpCamPointListing.h"
#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "setup/alarm/AlarmIpCamPointTable.h"
#include "ui_UiAlarmActionIpCamRelayDialog.h"

UiAlarmActionIpCamRelayDialog::UiAlarmActionIpCamRelayDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("IP Camera Relay")), form_(new Ui::UiAlarmActionIpCamRelayDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    // Built after setupUi, which creates the two widgets, and before the connections, whose slots
    // rely on it.
    points_ = std::make_unique<AlarmIpCamPointTable>(form_->listWidget, form_->tableWidget);
    connect(form_->listWidget, &QListWidget::itemSelectionChanged, this,
            &UiAlarmActionIpCamRelayDialog::onListWidgetSelectionChanged);
    connect(form_->tableWidget, &QTableWidget::cellClicked, this,
            &UiAlarmActionIpCamRelayDialog::onTableWidgetClicked);
    form_->tableWidget->setStyleSheet(QStringLiteral("QTableWidget::item{selection-background-color: white;}"));
}

UiAlarmActionIpCamRelayDialog::~UiAlarmActionIpCamRelayDialog() {
    delete form_;
}

void UiAlarmActionIpCamRelayDialog::setSettingTarget(AlarmCameraRelayBlock* block,
                                                     const CameraSettingList* cameras) {
    block_ = block;
    cameras_ = cameras;
}

void UiAlarmActionIpCamRelayDialog::initSetting(int alarmIndex) {
    alarmIndex_ = alarmIndex;
    if (cameras_ != nullptr) {
        loadSetting();
    }
    modified_ = false;
}

void UiAlarmActionIpCamRelayDialog::loadSetting() {
    points_->fill(AlarmIpCamPointListing::read(cameras_, AlarmIpCamPointListing::Kind::Relays));
    for (int row = 0; row < form_->tableWidget->rowCount(); ++row) {
        const int32_t* word = relayWord(points_->cameraOf(row), points_->pointOf(row));
        // A row without a word in the block, for instance when no block is set, shows Off.
        showState(row, word != nullptr ? *word : 0);
    }
}

void UiAlarmActionIpCamRelayDialog::showState(int row, int32_t state) {
    QTableWidgetItem* status = form_->tableWidget->item(row, kStatusColumn);
    status->setText(state != 0 ? tr("On") : tr("Off"));
    // The text is translated and only for display, so the raw word is kept beside it. A stored 5
    // reads On and is saved back as 5 unless the row is clicked.
    status->setData(Qt::UserRole, state);
}

int32_t* UiAlarmActionIpCamRelayDialog::relayWord(int camera, int relay) const {
    // Both indexes are held to the array's bounds before it is touched; the callers take nullptr
    // as a row without storage.
    if (block_ == nullptr || camera < 0 || camera >= AlarmRuleBounds::kCameras || relay < 0 ||
        relay >= AlarmRuleBounds::kIpCamPoints) {
        return nullptr;
    }
    return &block_->relays[camera][relay];
}

void UiAlarmActionIpCamRelayDialog::saveSetting() {
    if (!modified_) {
        return;
    }
    // Only words that have a row are written; the other words of the block keep their values.
    for (int row = 0; row < form_->tableWidget->rowCount(); ++row) {
        if (int32_t* word = relayWord(points_->cameraOf(row), points_->pointOf(row))) {
            *word = form_->tableWidget->item(row, kStatusColumn)->data(Qt::UserRole).toInt();
        }
    }
    modified_ = false;
}

void UiAlarmActionIpCamRelayDialog::reject() {
    // Reads the states from the block again, which undoes clicks not yet saved.
    if (cameras_ != nullptr) {
        loadSetting();
    }
    modified_ = false;
    UiSetupBaseDialog::reject();
}

void UiAlarmActionIpCamRelayDialog::onListWidgetSelectionChanged() {
    points_->showCurrentCamera();
}

void UiAlarmActionIpCamRelayDialog::onTableWidgetClicked(int row, int column) {
    const QTableWidgetItem* status = form_->tableWidget->item(row, column);
    if (column != kStatusColumn || status == nullptr) {
        return;
    }
    // A nonzero state goes to 0 and 0 goes to 1, so a stored 5 clicked twice ends as 1.
    showState(row, status->data(Qt::UserRole).toInt() != 0 ? 0 : 1);
    modified_ = true;
    emit alarmModified();
}

void UiAlarmActionIpCamRelayDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
    // Fitted at each show, since initSetting may have refilled the table in between.
    form_->tableWidget->resizeColumnsToContents();
}

void UiAlarmActionIpCamRelayDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        titleBar->setTitle(tr("IP Camera Relay"));
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}
