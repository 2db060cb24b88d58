/*
 * Shows and edits the PTZ settings of one camera and drives its movement while a button is held.
 * refresh picks the analog or IP setting object, reads the capabilities, fills the lists and then
 * loads the record; later steps depend on the earlier ones. Edits of dwell time and connection are
 * tracked by pending flags until they are copied into the record, and sent by Apply or by their
 * own save buttons. Quiet flags keep list changes made by the code from being taken for the
 * operator's.
 */
#include "setup/camera/UiCameraPtzForm.h"

#include <QEvent>
#include <QUuid>

#include <algorithm>
#include <array>

#include "interface/setup/camera/CameraPtzCapability.h"
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/camera/IfCameraIpCamCapability.h"
#include "interface/setup/camera/IpCamModelProfile.h"
#include "interface/setup/common/CapabilityFileKind.h"
#include "interface/setup/common/IfCameraSetting.h"
#include "setup/CautionUnlessApplied.h"
#include "ui_UiCameraPtzForm.h"
#include "widgets/CapabilityControls.h"

namespace {

constexpr int kPtzCapabilityKind = 5;
// The size of the records' dwell table.
constexpr int kPtzTabMostPresets = 256;

using PtzTabMove = void (IfCameraPtzControl::*)(const QUuid&);

// By the buttons' "index" property.
constexpr std::array<PtzTabMove, 12> kPtzTabMoves = {
    &IfCameraPtzControl::moveUp,        &IfCameraPtzControl::moveUpperRight, &IfCameraPtzControl::moveRight,
    &IfCameraPtzControl::moveLowerRight, &IfCameraPtzControl::moveDown,      &IfCameraPtzControl::moveLowerLeft,
    &IfCameraPtzControl::moveLeft,       &IfCameraPtzControl::moveUpperLeft, &IfCameraPtzControl::zoomIn,
    &IfCameraPtzControl::zoomOut,        &IfCameraPtzControl::focusIn,       &IfCameraPtzControl::focusOut};

// The movement of a button's "index", or -1.
int ptzMoveIndex(const QObject* button) {
    // A missing or non-numeric property leaves isNumber false and gives -1, as does a number
    // outside the table. Index 8, for example, is zoomIn. The property values in the form must
    // therefore follow the table's order.
    bool isNumber = false;
    const int index = button != nullptr ? button->property("index").toInt(&isNumber) : -1;
    return isNumber && index >= 0 && index < static_cast<int>(kPtzTabMoves.size()) ? index : -1;
}

// The list item with no more than `count` entries.
CapabilityListItem ptzListLimitedTo(const CapabilityListItem& item, int count) {
    // Works on a copy, so the capability keeps its full count for the next fill.
    CapabilityListItem limited = item;
    limited.listValue.count = std::min(item.listValue.count, count);
    return limited;
}

} // namespace

UiCameraPtzForm::UiCameraPtzForm(QWidget* parent)
    : UiCameraBaseTabWidget(parent), form_(new Ui::UiCameraPtzForm),
      ptzCapability(std::make_unique<CameraPtzCapability>()) {
    form_->setupUi(this);
    connectKeyboardButton(form_->ptzKeyboardButton);
    connectApplyButtons(form_->ptzApplyButton, form_->ptzCancelButton);
    connect(form_->enablePtzCheck, &QAbstractButton::clicked, this, &UiCameraPtzForm::onContentModified);
    connect(form_->autoPanRestoreCheck, &QAbstractButton::clicked, this, &UiCameraPtzForm::onContentModified);
    connect(form_->presetDwellTimeCombo, &QComboBox::currentIndexChanged, this,
            &UiCameraPtzForm::onContentModified);
    connect(form_->ptzSpeedCombo, &QComboBox::currentIndexChanged, this, &UiCameraPtzForm::onPtzSpeedChanged);
    // Connects every button directly inside the frame; those without a valid "index" are ignored
    // later by ptzMoveIndex.
    for (QObject* child : form_->controlFrame->children()) {
        if (auto* button = qobject_cast<QAbstractButton*>(child); button != nullptr) {
            connect(button, &QAbstractButton::pressed, this, &UiCameraPtzForm::onPtzButtonPressed);
            connect(button, &QAbstractButton::released, this, &UiCameraPtzForm::onPtzButtonReleased);
        }
    }
    for (QComboBox* box : {form_->connComPortCombo, form_->connIdCombo, form_->connBaudRateCombo,
                           form_->connProtocolCombo}) {
        connect(box, &QComboBox::currentIndexChanged, this, &UiCameraPtzForm::onConnModifyChanged);
    }
}

UiCameraPtzForm::~UiCameraPtzForm() {
    delete form_;
}

// Gives the blocks that both record kinds have in common, so most code need not tell them apart.
// The pointers lead into the active record, so selectSettingObject must have run first.
UiCameraPtzForm::SharedFields UiCameraPtzForm::fields() {
    if (isIpCamera != 0) {
        return {&ipRecord->ptzEnabled, &ipRecord->presets, &ipRecord->autoPan, &ipRecord->speed};
    }
    return {&analogRecord->ptzEnabled, &analogRecord->presets, &analogRecord->autoPan, &analogRecord->speed};
}

void UiCameraPtzForm::clearPendingEdits() {
    dwellPending = false;
    dwellUnsaved = false;
    connectionPending = false;
}

// The flags are cleared twice for different reasons. The first time keeps an unsaved dwell time of
// the previous record from being stored into the new one when the preset list is emptied. The
// second time drops the flags that filling the dwell and connection lists raises through their
// change signals.
void UiCameraPtzForm::refresh() {
    clearPendingEdits();
    selectSettingObject();
    readCapabilities();
    resetControls();
    fillControls();
    loadRecord();
    setModified(false);
    clearPendingEdits();
}

// A missing capability counts as an IP camera. The casts of the record rely on isIpCamera and
// current being chosen together, and only the record pointer of the chosen kind is renewed.
void UiCameraPtzForm::selectSettingObject() {
    const bool analog = capability != nullptr && capability->analogModel;
    isIpCamera = analog ? 0 : 1;
    current = analog ? static_cast<IfCameraPtzControl*>(&analogSetting) : &ipSetting;
    current->setCamera(cameraIndex, 1);
    current->getPtzSetting(QUuid());
    if (analog) {
        analogRecord = static_cast<PtzAnalogRecord*>(current->getSettingRecord());
    } else {
        ipRecord = static_cast<PtzIpRecord*>(current->getSettingRecord());
    }
}

// Reads two sources: the capability file, which describes the controls, and the camera's own PTZ
// limits in cameraPtz. cameraPtz points into the capability object and is not owned here.
void UiCameraPtzForm::readCapabilities() {
    noCameraCapability = false;
    cameraPtz = nullptr;
    QString path = QStringLiteral("0");
    if (cameraSetting != nullptr) {
        cameraSetting->getCapabilityFilePath(QUuid(), kPtzCapabilityKind, path, QString(), QString(), kAnyChannel);
    }
    ptzCapability->reset();
    ptzCapability->setFilePath(path);
    ptzCapability->readPtzControl();
    ptzCapability->readIpCamSetup();
    ptzCapability->readAnalogSetup();
    // Both the class and the profile kind must match before the camera's own limits are used. A
    // null capability gives -1 and ends in the last branch.
    const int kind = capability != nullptr ? capability->profileKind : -1;
    if (auto* advanced = dynamic_cast<IfCameraIpCamAdvCapability*>(capability);
        advanced != nullptr && kind == IpCamModelProfile::kAdvanced) {
        advanced->readPtz();
        cameraPtz = advanced->ptzRecord();
    } else if (auto* standard = dynamic_cast<IfCameraIpCamCapability*>(capability);
               standard != nullptr && (kind == IpCamModelProfile::kMultiStream || kind == IpCamModelProfile::kStandard)) {
        standard->readStandardCapability();
        cameraPtz = &standard->getStandardCapability()->ptz;
    } else {
        noCameraCapability = true;
    }
}

void UiCameraPtzForm::resetControls() {
    form_->enablePtzCheck->setChecked(false);
    // Called directly because a box that is already unchecked emits no toggled signal, and the
    // dependent widgets would keep their state.
    on_enablePtzCheck_toggled(false);
    form_->autoPanTimeSpin->setRange(0, 0);
    form_->autoPanTimeSpin->setValue(0);
    form_->autoPanRestoreCheck->setChecked(false);
    for (QComboBox* box : {form_->connComPortCombo, form_->connIdCombo, form_->connBaudRateCombo,
                           form_->connProtocolCombo, form_->presetNumberCombo}) {
        box->clear();
    }
}

void UiCameraPtzForm::fillControls() {
    const PtzControlCapability* control = ptzCapability->getPtzControl();
    int presetCount = control->MovePreset.listValue.count;
    int speedCount = control->PTZSpeed.listValue.count;
    const PtzSpeedBlock& speed = *fields().speed;
    const bool limitSpeed = isIpCamera == 0 || (!noCameraCapability && cameraPtz != nullptr);
    // The camera's own total replaces the file's count, upwards or downwards; 0 means it states
    // none. With 128 in the file and 200 from the camera, 200 presets are listed.
    if (isIpCamera != 0 && !noCameraCapability && cameraPtz != nullptr && cameraPtz->TotalPresetNum != 0) {
        presetCount = cameraPtz->TotalPresetNum;
    }
    const int recordPresets = fields().presets->presetCount;
    // For an analog camera the record can only lower the count: 64 against 128 gives 64, while 200
    // against 128 stays at 128.
    if (isIpCamera == 0 && recordPresets != 0 && recordPresets < presetCount) {
        presetCount = recordPresets;
    }
    // speed.k70t105 is the camera's highest speed level.
    if (limitSpeed && speed.k70t105 != 0 && speed.k70t105 < speedCount) {
        speedCount = speed.k70t105;
    }
    // The row number serves as index into the dwell table, so the list must not grow beyond the
    // table's size.
    fillPresetList(std::clamp(presetCount, 0, kPtzTabMostPresets));
    fillSpeedList(speedCount);
    form_->enablePtzCheck->setEnabled(true);
    fillKindControls();
}

// Quiet while the rows are rebuilt, because each change of the current row would otherwise reach
// selectPreset and could move the camera. Afterwards currentPreset is the selected row, or -1 for
// an empty list.
void UiCameraPtzForm::fillPresetList(int presetCount) {
    presetListQuiet = true;
    currentPreset = -1;
    form_->presetNumberCombo->clear();
    appendNumberEntries(form_->presetNumberCombo, presetCount);
    currentPreset = form_->presetNumberCombo->currentIndex();
    adjustComboBoxMinimumWidth(form_->presetNumberCombo);
    presetListQuiet = false;
}

// Clearing and filling change the current row; without the quiet flag each such change would send
// a speed to the camera and mark the tab modified.
void UiCameraPtzForm::fillSpeedList(int speedCount) {
    speedListQuiet = true;
    form_->ptzSpeedCombo->clear();
    const CapabilityListItem speeds = ptzListLimitedTo(ptzCapability->getPtzControl()->PTZSpeed, speedCount);
    applyCapabilityToComboBox(form_->ptzSpeedCombo, &speeds, false);
    speedListQuiet = false;
}

// Diagonal moves are offered to analog cameras only, each by its own capability status. The
// connection lists are likewise filled for analog only and stay empty, as resetControls left them,
// for an IP camera.
void UiCameraPtzForm::fillKindControls() {
    const PtzControlCapability* control = ptzCapability->getPtzControl();
    const bool analog = isIpCamera == 0;
    if (analog) {
        setDiagonalButtonsEnabled(control->MoveUpperLeft.status != 0, control->MoveLowerLeft.status != 0,
                                  control->MoveUpperRight.status != 0, control->MoveLowerRight.status != 0);
    } else {
        setDiagonalButtonsEnabled(false, false, false, false);
    }
    const PtzPresetCapability& preset =
        analog ? ptzCapability->getAnalogSetup()->preset : ptzCapability->getIpCamSetup()->preset;
    const CapabilityNumberItem& autoPanTime =
        analog ? ptzCapability->getAnalogSetup()->autoPan.AutoPanTime : ptzCapability->getIpCamSetup()->autoPan.AutoPanTime;
    form_->autoPanTimeSpin->setRange(autoPanTime.min, autoPanTime.max);
    form_->presetDwellTimeCombo->clear();
    applyCapabilityToComboBox(form_->presetDwellTimeCombo, &preset.DwellTime, false);
    if (analog) {
        const PtzAnalogConnectionCapability& connection = ptzCapability->getAnalogSetup()->connection;
        applyCapabilityToComboBox(form_->connComPortCombo, &connection.ComPort, false);
        applyCapabilityToComboBox(form_->connIdCombo, &connection.PtzID, false);
        applyCapabilityToComboBox(form_->connBaudRateCombo, &connection.BaudRate, false);
        applyCapabilityToComboBox(form_->connProtocolCombo, &connection.Protocol, false);
    }
}

void UiCameraPtzForm::setDiagonalButtonsEnabled(bool upperLeft, bool lowerLeft, bool upperRight, bool lowerRight) {
    form_->ptzMoveUpperLeftButton->setEnabled(upperLeft);
    form_->ptzMoveLowerLeftButton->setEnabled(lowerLeft);
    form_->ptzMoveUpperRightButton->setEnabled(upperRight);
    form_->ptzMoveLowerRightButton->setEnabled(lowerRight);
}

// Copies the record into the controls. The change signals stay active, so this can mark the tab
// modified; callers clear that mark afterwards. A changed speed row is also sent on through
// onPtzSpeedChanged.
void UiCameraPtzForm::loadRecord() {
    if (current == nullptr) {
        return;
    }
    const bool analog = isIpCamera == 0;
    form_->ptzConnectionGroup->setVisible(analog);
    if (analog) {
        const PtzConnectionBlock& connection = analogRecord->connection;
        form_->connComPortCombo->setCurrentIndex(connection.comPort);
        form_->connIdCombo->setCurrentIndex(connection.address);
        form_->connBaudRateCombo->setCurrentIndex(connection.baudRate);
        form_->connProtocolCombo->setCurrentIndex(connection.protocol);
    }
    const SharedFields shown = fields();
    form_->enablePtzCheck->setChecked(*shown.enabled != 0);
    on_enablePtzCheck_toggled(form_->enablePtzCheck->isChecked());
    // Speeds count from 1 and rows from 0: a stored 3 selects row 2, and a stored 0 selects no
    // row.
    form_->ptzSpeedCombo->setCurrentIndex(shown.speed->speed - 1);
    form_->autoPanTimeSpin->setValue(shown.autoPan->restoreAutoPanTime);
    form_->autoPanRestoreCheck->setChecked(shown.autoPan->restoreAutoPan != 0);
    currentPreset = form_->presetNumberCombo->currentIndex();
    if (currentPreset != -1) {
        selectPreset();
    }
}

// Needs currentPreset to be a valid row, since it indexes the dwell table unchecked. Besides
// showing the dwell time it sends the camera to the preset, so loading a record can move the
// camera too.
void UiCameraPtzForm::selectPreset() {
    dwellListQuiet = true;
    if (ptzCapability->getPtzControl()->MovePreset.status != 0) {
        // Presets are numbered from 1, so row 0 is preset 1.
        current->gotoPreset(currentPreset + 1);
    }
    form_->presetDwellTimeCombo->setCurrentIndex(fields().presets->dwellTimes[currentPreset]);
    dwellListQuiet = false;
}

// The shown dwell time into the current preset's slot.
void UiCameraPtzForm::storeDwell() {
    if (currentPreset >= 0 && currentPreset < kPtzTabMostPresets) {
        fields().presets->dwellTimes[currentPreset] = form_->presetDwellTimeCombo->currentIndex();
    }
}

void UiCameraPtzForm::on_presetNumberCombo_currentIndexChanged(int index) {
    if (presetListQuiet || current == nullptr) {
        return;
    }
    // The dwell time on display still belongs to the preset being left, so it is stored before the
    // switch. With row 2 edited to dwell row 5 and row 4 picked, the list goes back to 2,
    // dwellTimes[2] becomes 5, and the list moves to 4 again.
    if (dwellPending) {
        presetListQuiet = true;
        form_->presetNumberCombo->setCurrentIndex(currentPreset);
        presetListQuiet = false;
        storeDwell();
        currentPreset = index;
        dwellPending = false;
        // Enters this handler a second time, now with nothing pending, and so runs selectPreset
        // for the new row. That works only because the list was set back above: selecting the row
        // already shown would emit no signal.
        form_->presetNumberCombo->setCurrentIndex(index);
        return;
    }
    if (index != -1) {
        currentPreset = index;
        selectPreset();
    }
}

void UiCameraPtzForm::on_presetDwellTimeCombo_currentIndexChanged(int) {
    if (dwellListQuiet) {
        return;
    }
    // The two flags end at different points: dwellPending when the value is taken into the record
    // on a preset change or Apply, dwellUnsaved when the camera has accepted it.
    dwellPending = true;
    dwellUnsaved = true;
    setModified(true);
}

// Nothing without a preset: storing preset 0 would reach no slot of the dwell table.
void UiCameraPtzForm::on_presetSaveButton_clicked() {
    if (current == nullptr || currentPreset < 0) {
        return;
    }
    // The preset position is sent in any case; the dwell table follows only when that succeeded
    // and a dwell time was edited.
    if (!cautionUnlessApplied(current->setPreset(currentPreset + 1), this) || !dwellUnsaved) {
        return;
    }
    storeDwell();
    if (cautionUnlessApplied(current->setPtzPresets(QUuid()), this)) {
        dwellUnsaved = false;
    }
}

// Sends only the connection block, and only for an analog camera with edits. The flag survives a
// refusal so that the button can be used again.
void UiCameraPtzForm::on_connSaveButton_clicked() {
    if (!connectionPending || isIpCamera != 0 || current == nullptr) {
        return;
    }
    copyConnection();
    if (cautionUnlessApplied(analogSetting.setPtzConnection(QUuid()), this)) {
        connectionPending = false;
    }
}

// The counterpart of loadRecord: the record stores list rows, not the values displayed in them.
void UiCameraPtzForm::copyConnection() {
    PtzConnectionBlock& connection = analogRecord->connection;
    connection.comPort = form_->connComPortCombo->currentIndex();
    connection.address = form_->connIdCombo->currentIndex();
    connection.baudRate = form_->connBaudRateCombo->currentIndex();
    connection.protocol = form_->connProtocolCombo->currentIndex();
}

void UiCameraPtzForm::onConnModifyChanged() {
    connectionPending = true;
    setModified(true);
}

// No entry is no speed to send; Apply still stores it as 0.
void UiCameraPtzForm::onPtzSpeedChanged(int index) {
    if (speedListQuiet) {
        return;
    }
    if (current != nullptr && index >= 0) {
        current->setSpeed(index + 1);
    }
    setModified(true);
}

// Movement starts on press and lasts until onPtzButtonReleased sends stop, so both handlers must
// accept the same buttons; both rely on ptzMoveIndex for that.
void UiCameraPtzForm::onPtzButtonPressed() {
    const int index = ptzMoveIndex(sender());
    if (current != nullptr && index >= 0) {
        (current->*kPtzTabMoves.at(static_cast<size_t>(index)))(QUuid());
    }
}

void UiCameraPtzForm::onPtzButtonReleased() {
    if (current != nullptr && ptzMoveIndex(sender()) >= 0) {
        current->stop(QUuid());
    }
}

void UiCameraPtzForm::on_enablePtzCheck_toggled(bool on) {
    for (QWidget* widget : {static_cast<QWidget*>(form_->controlFrame), static_cast<QWidget*>(form_->ptzConnectionGroup),
                            static_cast<QWidget*>(form_->ptzPresetGroup), static_cast<QWidget*>(form_->autoPanRestoreCheck),
                            static_cast<QWidget*>(form_->autoPanTimeSpin), static_cast<QWidget*>(form_->label_75)}) {
        widget->setEnabled(on);
    }
}

// Brings the record up to date before it is sent. Dwell time and connection are copied only when
// edited, the remaining fields every time. Clearing the flags here loses nothing if sending fails,
// since the values are then in the record and go out with the next Apply.
void UiCameraPtzForm::collectEdits() {
    const SharedFields edited = fields();
    if (dwellPending) {
        currentPreset = form_->presetNumberCombo->currentIndex();
        if (currentPreset != -1) {
            if (isIpCamera != 0) {
                // Only an IP camera's record takes its preset count from the list; an analog
                // record keeps its own, which limits the list in fillControls.
                edited.presets->presetCount = form_->presetNumberCombo->count();
            }
            storeDwell();
        }
        dwellPending = false;
    }
    if (isIpCamera == 0 && connectionPending) {
        copyConnection();
        connectionPending = false;
    }
    edited.speed->speed = form_->ptzSpeedCombo->currentIndex() + 1;
    *edited.enabled = form_->enablePtzCheck->isChecked() ? 1 : 0;
    edited.autoPan->restoreAutoPan = form_->autoPanRestoreCheck->isChecked() ? 1 : 0;
    edited.autoPan->restoreAutoPanTime = form_->autoPanTimeSpin->text().toInt();
}

void UiCameraPtzForm::onApplyButtonClicked() {
    if (current == nullptr) {
        return;
    }
    collectEdits();
    if (!cautionUnlessApplied(current->setPtzSetting(QUuid()), this)) {
        return;
    }
    // Reads the settings back after a successful send, so the controls show what the setting
    // object now reports rather than what was typed.
    selectSettingObject();
    loadRecord();
    dwellUnsaved = false;
    setModified(false);
}

// Takes the values from the record in memory without reading it again. As loadRecord ends in
// selectPreset, this too may send the camera to the selected preset.
void UiCameraPtzForm::onCancelButtonClicked() {
    loadRecord();
    setModified(false);
}

void UiCameraPtzForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
