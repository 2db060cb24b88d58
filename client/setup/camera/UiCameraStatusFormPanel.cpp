// The camera status page's information panel: the selected camera's values, its model list, Apply with the
// connection that follows it, Cancel, Detail and the recorder's notifications.
#include "setup/camera/UiCameraStatusForm.h"

#include <QComboBox>
#include <QTableWidget>

#include <algorithm>

#include "core/FixedTextField.h"
#include "core/PldLog.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/camera/RunningFrameCallback.h"
#include "setup/camera/UiCameraConnectionDialog.h"
#include "ui_UiCameraStatusForm.h"
#include "widgets/CapabilityControls.h"
#include "widgets/ShowMessageBox.h"

namespace {

// Passed to getCapabilityFilePath together with the protocol's name, so each protocol can have its
// own model list.
constexpr int kPanelModelListFile = 7;
constexpr int kPanelDefaultPort = 80;
constexpr int kCameraServiceType = 5;
constexpr int kIpCamSearchServiceType = 12;
constexpr int kCameraConnectStatus = 4070001;
constexpr int kConnected = 1000001;
constexpr int kIpcAddressee = 4;
constexpr int kCameraConnectedCommand = 1007;
// What the recorder expects in the primary block of an analog input.
constexpr const char* kAnalogAddress = "168.254.0.2";
constexpr int kAnalogPort = 80;

// Matches the whole text without regard to case, and keeps the present choice when nothing
// matches.
void selectFixedText(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchFixedString);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    }
}

bool isYes(const CapabilityListEntry& entry) {
    return FixedTextField::read(entry) == QLatin1String("YES");
}

} // namespace

// Connected by name through setupUi. The panel is updated first because that sets selectedCamera.
void UiCameraStatusForm::on_statusCameraView_itemSelectionChanged() {
    updateInformationGroup();
    onInfoPreviewButtonClicked();
}

// Shows the current row's camera in the panel and makes it the selected one. With no current row
// it leaves both as they were. The kind comes from the combo, so a type changed but not yet
// applied already switches the panel.
void UiCameraStatusForm::updateInformationGroup() {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "UiCameraStatusForm::updateInformationGroup",
                "in on_statusCameraView_itemSelectionChanged()");
    const int camera = currentRowCamera();
    if (camera < 0) {
        return;
    }
    selectedCamera = camera;
    ui->infoIpCombo->hide();
    ui->infoIpEdit->show();
    ui->infoGroup->setEnabled(true);
    const CameraConnectionBlock& block = cameraList->records[camera].connection;
    const QComboBox* combo = typeCombo(camera);
    if (rowIsIp(camera)) {
        // Clears the fields as well as enabling them, so it must come before they are filled.
        setInformationEnabled(true);
        // A camera stored as analog but switched to IP keeps the empty fields, since its record
        // holds no IP camera's address or login.
        if (combo->property("cameraType").toInt() == kIpType) {
            ui->infoIpEdit->setText(FixedTextField::read(block.ipAddress));
            selectFixedText(ui->infoModelCombo, FixedTextField::read(block.modelName));
            ui->infoPasswordEdit->setText(FixedTextField::read(block.password));
            ui->infoPortSpin->setValue(block.port);
            ui->infoUserNameEdit->setText(FixedTextField::read(block.userName));
        }
        const int protocol = ui->infoProtocolCombo->findText(FixedTextField::read(block.protocolName),
                                                             Qt::MatchFixedString);
        // A name not in the list falls back to the first entry. A change here refills the model
        // combo through onInfoProtocolComboTextChanged, and chooseShownModel then picks the model
        // again.
        ui->infoProtocolCombo->setCurrentIndex(std::max(protocol, 0));
    } else {
        if (analogModelEmpty()) {
            ui->infoGroup->setEnabled(false);
        }
        setInformationEnabled(false);
        // Empties the shown text, because setInformationEnabled has just put the default port
        // there.
        ui->infoPortSpin->clear();
        ui->infoProtocolCombo->setCurrentIndex(-1);
        ui->infoModelCombo->setCurrentIndex(-1);
        ui->infoChannelSpin->setValue(camera + 1);
    }
    ui->infoNameEdit->setText(FixedTextField::read(block.channelName));
    // The combo's data counts from 1. Apply takes its target from this combo, even while it is
    // disabled for an analog input.
    ui->infoCameraIdCombo->setCurrentIndex(ui->infoCameraIdCombo->findData(camera + 1));
    ui->autoSearchButton->setEnabled(true);
}

// Switches the IP fields on or off and resets the panel to blanks and defaults in both cases. The
// enabled state of ipStatusGroup also serves as the mode flag that Apply reads.
void UiCameraStatusForm::setInformationEnabled(bool on) {
    for (QWidget* widget : {static_cast<QWidget*>(ui->ipStatusGroup), static_cast<QWidget*>(ui->infoIpEdit),
                            static_cast<QWidget*>(ui->infoPortSpin), static_cast<QWidget*>(ui->infoProtocolCombo),
                            static_cast<QWidget*>(ui->infoModelCombo), static_cast<QWidget*>(ui->infoUserNameEdit),
                            static_cast<QWidget*>(ui->infoPasswordEdit),
                            static_cast<QWidget*>(ui->infoCameraIdCombo)}) {
        widget->setEnabled(on);
    }
    ui->infoNameEdit->clear();
    ui->infoIpEdit->clear();
    ui->infoIpCombo->clear();
    ui->infoUserNameEdit->clear();
    ui->infoPasswordEdit->clear();
    ui->infoPortSpin->setValue(kPanelDefaultPort);
    ui->infoChannelSpin->setValue(1);
    // Fits the width to the protocol texts now in the list.
    adjustComboBoxMinimumWidth(ui->infoProtocolCombo);
    ui->infoIpCombo->hide();
    ui->infoIpEdit->show();
}

// Follows a change of type in the table. The combo is found through sender(), so this has to be
// reached by a signal; a direct call returns at once.
void UiCameraStatusForm::onTypeComboCurrentIndexChanged(int) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "UiCameraStatusForm::onTypeComboCurrentIndexChanged",
                "in onTypeComboCurrentIndexChanged()");
    const QObject* combo = sender();
    if (combo == nullptr) {
        return;
    }
    const int camera = combo->property("cameraIndex").toInt();
    if (camera < 0 || camera >= ui->statusCameraView->rowCount()) {
        return;
    }
    // The address is shown only if the record itself holds an IP camera. For a stored analog input
    // switched to IP the columns stay blank.
    showAddressColumns(camera, rowIsIp(camera) && !cameraIsAnalog(camera));
    if (camera == selectedCamera) {
        updateInformationGroup();
    } else {
        // Selecting the row updates the panel through the selection slot, so it is not called here
        // as well.
        ui->statusCameraView->selectRow(camera);
    }
}

// Loads the model list that belongs to the chosen protocol and refills the model combo. It also
// runs when code changes the protocol, such as a row selection or a reload.
void UiCameraStatusForm::onInfoProtocolComboTextChanged(const QString& protocol) {
    QString path = QStringLiteral("0");
    cameraSetting.getCapabilityFilePath(QUuid(), kPanelModelListFile, path, protocol, QString(), kAnyChannel);
    modelList.setFilePath(path);
    modelList.read();
    fillModelCombo();
    chooseShownModel();
    adjustComboBoxMinimumWidth(ui->infoModelCombo);
}

void UiCameraStatusForm::fillModelCombo() {
    ui->infoModelCombo->clear();
    const IpCamModelListCapability* models = modelList.getData();
    const int count = std::clamp(models->MODEL.listValue.count, 0, IfCameraIpCamModelList::kRows);
    QList<QPair<QString, int>> rows;
    for (int row = 0; row < count && models->MODEL.listValue.entries != nullptr; ++row) {
        // Models marked as analog are not offered for an IP camera.
        if (!isYes(models->analogColumn[row])) {
            // The position in the capability list goes along as item data, since sorting moves the
            // entry. modelIsMultiStream later uses it as an index into that list.
            rows.append({FixedTextField::read(models->MODEL.listValue.entries[row]), row});
        }
    }
    // Stable, so that models with the same name keep the order of the list.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, row] : std::as_const(rows)) {
        ui->infoModelCombo->addItem(text, row);
    }
}

// Decides by keyboard focus which model to show after a refill. With focus on the camera table or
// a combo it is the selected camera's stored model; with focus on the search table it is the model
// of the row found there. Otherwise the combo keeps what the refill left.
void UiCameraStatusForm::chooseShownModel() {
    const QWidget* focus = focusWidget();
    if (focus == ui->statusCameraView || qobject_cast<const QComboBox*>(focus) != nullptr) {
        if (selectedCamera >= 0 && selectedCamera < cameraRows()) {
            selectFixedText(ui->infoModelCombo,
                            FixedTextField::read(cameraList->records[selectedCamera].connection.modelName));
        }
        return;
    }
    const QModelIndex current = ui->autoCameraView->currentIndex();
    if (focus == ui->autoCameraView && current.isValid()) {
        selectFixedText(ui->infoModelCombo, current.sibling(current.row(), 4).data().toString());
    }
}

// Answers false for a position outside the list or when the list has no such column.
bool UiCameraStatusForm::modelIsMultiStream(int modelRow) const {
    const IpCamModelListCapability* models = modelList.getData();
    return modelRow >= 0 && modelRow < IfCameraIpCamModelList::kRows && models->multiStreamColumn != nullptr &&
           isYes(models->multiStreamColumn[modelRow]);
}

// Checks the input, writes it into the camera's record and asks the recorder to connect. The
// request's outcome arrives later as a notification, handled in onCameraConnectStatus; until then
// the modal connection dialog is shown.
void UiCameraStatusForm::on_infoApplyButton_clicked() {
    const QVariant chosen = ui->infoCameraIdCombo->currentData();
    // The data counts from 1: "03" gives camera 2. An empty choice gives -1 and ends in the
    // message below.
    const int camera = chosen.isValid() ? chosen.toInt() - 1 : -1;
    if (camera < 0 || camera >= IfCameraSetting::kCapacity) {
        showMessageBox(QObject::tr("Message"), QObject::tr("You have not chosen any camera!! Please select a camera!!"),
                       MessageBoxWarning, this);
        return;
    }
    // Kept because onConnectionCanceled and the reload after the answer both work on this camera.
    selectedCamera = camera;
    const bool ipMode = ui->ipStatusGroup->isEnabled();
    // Only the edit field can be refused as empty; while it is hidden the address comes from
    // infoIpCombo.
    if (ipMode && !ui->infoIpEdit->isHidden() && ui->infoIpEdit->text().isEmpty()) {
        showMessageBox(QObject::tr("Message"), QObject::tr("IP address is empty!!"), MessageBoxWarning, this);
        return;
    }
    CameraSettingRecord& record = cameraList->records[camera];
    CameraConnectionBlock& block = record.connection;
    // Starts from an empty block, so that values of the camera assigned before, such as its login,
    // do not stay behind in fields that are not written below.
    block = CameraConnectionBlock{};
    block.connection = 1;
    FixedTextField::write(block.channelName, ui->infoNameEdit->text());
    block.k20t113 = 0;
    if (ipMode) {
        storeIpCamera(block);
    } else {
        storeAnalogCamera(block, camera);
    }
    const int result = cameraSetting.requestCameraAction69(&record);
    setModified(false);
    // A busy server gets a message and no dialog, as there is no connection to wait for.
    if (result == UiCameraConnectionDialog::kServerBusy) {
        showMessageBox(tr("Caution"), tr("Server is busy, please wait and apply the configuration again."),
                       MessageBoxWarning, this);
        return;
    }
    connectionDialog->startConnecting();
    connectionDialog->setModal(true);
    connectionDialog->show();
    reattachSoftKeyboard();
}

// Copies the panel into the block. Protocol and model go in both as text and as their position in
// the recorder's lists, which is why the combos carry that position as data.
void UiCameraStatusForm::storeIpCamera(CameraConnectionBlock& block) {
    block.videoChannel = ui->infoChannelSpin->value();
    const QString address = ui->infoIpEdit->isHidden() ? ui->infoIpCombo->currentText() : ui->infoIpEdit->text();
    FixedTextField::write(block.ipAddress, address);
    FixedTextField::write(block.modelName, ui->infoModelCombo->currentText());
    block.modelNumber = ui->infoModelCombo->currentData().toInt();
    FixedTextField::write(block.password, ui->infoPasswordEdit->text());
    FixedTextField::write(block.userName, ui->infoUserNameEdit->text());
    FixedTextField::write(block.protocolName, ui->infoProtocolCombo->currentText());
    block.protocolNumber = ui->infoProtocolCombo->currentData().toInt();
    block.port = ui->infoPortSpin->value();
    // Uses modelNumber, so it must follow its assignment above. Both fields get the same value.
    const int32_t multiStream = modelIsMultiStream(block.modelNumber) ? 1 : 0;
    block.k139 = multiStream;
    block.k38t103 = multiStream;
}

// Writes fixed connection values and the analog model named by the recorder; user name and
// password stay empty from the reset in Apply.
void UiCameraStatusForm::storeAnalogCamera(CameraConnectionBlock& block, int camera) {
    FixedTextField::write(block.ipAddress, QString::fromLatin1(kAnalogAddress));
    block.port = kAnalogPort;
    FixedTextField::write(block.protocolName, QString::fromLatin1(kQuorProtocol));
    FixedTextField::write(block.modelName, FixedTextField::read(deviceInfo.k66t106));
    block.k139 = 0;
    block.k38t103 = 0;
    block.videoChannel = camera;
}

// Sends the record that Apply filled, found through selectedCamera.
void UiCameraStatusForm::onConnectionCanceled() {
    if (selectedCamera >= 0 && selectedCamera < IfCameraSetting::kCapacity) {
        cameraSetting.requestCameraAction70(&cameraList->records[selectedCamera]);
    }
}

// Takes back a changed type or, if the type is unchanged, reloads the panel from the record.
void UiCameraStatusForm::on_infoCancelButton_clicked() {
    QComboBox* combo = selectedCamera >= 0 ? typeCombo(selectedCamera) : nullptr;
    if (combo == nullptr) {
        return;
    }
    const int type = combo->property("cameraType").toInt();
    if (type != 0 && type != 1) {
        return;
    }
    if (combo->currentData().toInt() == type) {
        updateInformationGroup();
    } else {
        // A chosen kind that differs from the stored one means the combo has both items, so the
        // other index is the stored kind. The change signal then updates the columns and the
        // panel.
        combo->setCurrentIndex(combo->currentIndex() == 0 ? 1 : 0);
    }
}

void UiCameraStatusForm::onSettingButtonClicked() {
    if (previewRunning) {
        stopPreview();
    }
    const QObject* button = sender();
    if (button != nullptr) {
        // The second argument is always 0; the first is the row's camera, counted from 0.
        emit changedSettingChildSignal(button->property("index").toInt(), 0);
    }
}

void UiCameraStatusForm::forwardNotification(QUuid device, int type, KyvCode code, void* data, void* extra) {
    // Registered before instance is read. In the other order the destructor could find no running
    // callback and free the page between the read and its use.
    RunningFrameCallback running(runningFrameCallbacks);
    UiCameraStatusForm* page = instance.load();
    if (page == nullptr) {
        return;
    }
    if (type == kCameraServiceType && static_cast<int>(code) == kCameraConnectStatus && data != nullptr) {
        // Copied now, because the value behind data is gone once this call returns. The lambda is
        // mutable so that it can pass on a pointer to its own copy.
        int32_t status = *static_cast<const int32_t*>(data);
        QMetaObject::invokeMethod(
            page,
            [page, device, type, code, status, extra]() mutable {
                page->onNotifciationReceived(device, type, code, &status, extra);
            },
            Qt::QueuedConnection);
        return;
    }
    // With page as the context object, Qt drops the queued call if the page is destroyed first.
    QMetaObject::invokeMethod(
        page,
        [page, device, type, code, data, extra] {
            page->onNotifciationReceived(device, type, code, data, extra);
        },
        Qt::QueuedConnection);
}

// Sorts notifications by service type and code; anything else is ignored. The search range runs
// from 4140001 to 4140003 and so includes the code between the two named ends.
void UiCameraStatusForm::onNotifciationReceived(QUuid device, int type, KyvCode code, void* data, void* extra) {
    const int event = static_cast<int>(code);
    if (type == kCameraServiceType && event == kCameraConnectStatus && data != nullptr) {
        onCameraConnectStatus(device, *static_cast<const int32_t*>(data));
    } else if (type == kIpCamSearchServiceType && event >= kSearchCompleted && event <= kSearchAborted) {
        ipCamSearchCallback(device, event, data, extra);
    }
}

// Ends a connection attempt on success, failure or over-resolution; other codes except busy are
// ignored. The page is reloaded first, so it already shows the recorder's new state when the
// dialog hears of the result.
void UiCameraStatusForm::onCameraConnectStatus(const QUuid& device, int status) {
    if (status == kConnected || status == UiCameraConnectionDialog::kConnectFailed ||
        status == kOverResolution) {
        reloadPage();
        // The parts are joined by a percent sign: the third camera gives
        // "DvrUid={...}%CameraId=2".
        QString text = QStringLiteral("DvrUid=%1%2").arg(device.toString(), QStringLiteral("%"));
        text.append(QStringLiteral("CameraId=%1").arg(selectedCamera));
        sendCmdToIPC(kIpcAddressee, kCameraConnectedCommand, text);
        emit cameraConnectCompleted(status);
    } else if (status == UiCameraConnectionDialog::kServerBusy) {
        // Nothing was changed on the recorder's side to show, so only the dialog is told.
        emit cameraConnectCompleted(UiCameraConnectionDialog::kServerBusy);
    }
}
