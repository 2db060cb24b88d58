/*
 * Fills and drives the PTZ pad from the records and capabilities that the logic object holds for
 * the current channel. A channel change empties the combo boxes, lets the logic read the new
 * channel, then rebuilds the controls for an IP or an analog camera and finally applies the
 * account's setting right. The enabled state of a control doubles as a send guard: the combo box
 * and auto-pan slots ignore signals while their control is disabled. Controls are therefore filled
 * while disabled and enabled last, so that showing a state does not send it back to the camera.
 * User actions go the other way, from a slot straight to the logic object.
 */
#include "preview_playback/UiPtzPanel.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "core/FixedTextField.h"
#include "interface/preview_playback/IfPtzPanel.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiCameraTreeCameraKind.h"
#include "preview_playback/UiPtzPresetSettingPanel.h"
#include "ui_UiPtzPanel.h"
#include "widgets/CapabilityControls.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiBaseWidget.h"

namespace {

constexpr int kGroupPopupHeight = 76;
// tourPresets and the group mask have room for 64 groups of four presets.
constexpr int kMaxGroups = IfPtzPanel::kAutoPanGroups;
constexpr int kPresetsPerGroup = 4;
// The largest preset number the groups can cover: 64 groups of four give 256.
constexpr int kMaxPresets = kMaxGroups * kPresetsPerGroup;
// What a list of the capability files can hold.
constexpr int kMaxListEntries = KYVCST_PTZ_LIST_SLOTS;
// The camera-setting right among the account's rights.
constexpr int kCameraSettingRight = 1;

// Does no bounds or null check of its own; callers keep the index below entryCount().
QString entryText(const CapabilityListItem& item, int index) {
    return FixedTextField::read(item.listValue.entries[index]);
}

// The number of entries that may be read: 0 without an entry array or with a negative count, and
// at most the caller's room. A count of 70 with room for 64 gives 64.
int entryCount(const CapabilityListItem& item, int room) {
    if (item.listValue.entries == nullptr) {
        return 0;
    }
    return std::clamp(item.listValue.count, 0, room);
}

} // namespace

// The logic object is a child of the panel, so Qt deletes it with the panel. setupUi() has to run
// before anything touches a control, because it creates them; it also binds the on_object_signal
// slots by name, which leaves just the signals without such a slot name to connect by hand.
UiPtzPanel::UiPtzPanel(QWidget* parent)
    : QFrame(parent), ui(std::make_unique<Ui::UiPtzPanel>()), ptz(new IfPtzPanel(this)) {
    ui->setupUi(this);
    ptz->setCameraKindReader(&UiCameraTreeCameraKind::read);
    ui->cbxPresetGroup->setMultiSelection(true);
    ui->cbxPresetGroup->setPopupHeight(kGroupPopupHeight);
    connect(ui->cbxPresetGroup, &UiMultiComboBox::menuHide, this, &UiPtzPanel::onCbxPresetGroupMenuClosed);
    connect(ptz, &IfPtzPanel::receiveError, this, &UiPtzPanel::onReceiveError);
}

UiPtzPanel::~UiPtzPanel() {
    setEnabled(false);
}

// Either pointer may be null, and the slots that use them check for that. Each call adds
// connections without dropping earlier ones, so a second call with the same objects would make the
// slots run twice per signal.
void UiPtzPanel::attachSettingPanel(UiBaseWidget* frame, UiPtzPresetSettingPanel* panel) {
    settingFrame = frame;
    settingPanel = panel;
    if (settingPanel != nullptr) {
        settingPanel->setPtzLogic(ptz);
        connect(settingPanel, &UiPtzPresetSettingPanel::uiChanged, this, &UiPtzPanel::onSettingPanelUiChanged);
    }
    if (settingFrame != nullptr) {
        connect(settingFrame, &UiBaseWidget::widgetClose, this, &UiPtzPanel::onSettingPanelClosed);
    }
}

void UiPtzPanel::onReceiveDvrDeleted(QUuid recorder) {
    forgetRecorder(recorder);
}

void UiPtzPanel::onReceiveDvrDisconnected(QUuid recorder) {
    forgetRecorder(recorder);
}

// Acts only when the pad is showing a camera of this recorder; news about other recorders leaves
// the pad as it is.
void UiPtzPanel::forgetRecorder(const QUuid& recorder) {
    if (recorder != ptz->getCurrentRecorder()) {
        return;
    }
    ptz->clearCurrentRecorder();
    ui->widget->setEnabled(false);
    setSettingControlsEnabled(false);
}

void UiPtzPanel::onReceiveError(KyvCode code) {
    qDebug() << "PTZ had error:" << code;
    showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(code), MessageBoxWarning, this);
}

void UiPtzPanel::onChangeChannel(int serverIndex, int channel, bool force, bool forPtz) {
    // tryLock() instead of lock(): the mutex is not recursive, so if an event loop run during a
    // change delivers another one on this thread, waiting would deadlock. The nested change is
    // dropped instead. A call that is not for PTZ returns before the mutex is touched.
    if (!forPtz || !channelMutex.tryLock()) {
        return;
    }
    if (settingPanel != nullptr) {
        // The operator may still send the edits to the old channel.
        settingPanel->confirmPendingChanges();
    }
    // Holds back painting while the lists are emptied and filled again, so the half-built pad is
    // not drawn.
    setUpdatesEnabled(false);
    // Channels count from 0 in the code and from 1 on screen: channel 0 is shown as 1.
    ui->labelPtzCh->setNum(channel + 1);
    // The preset and speed boxes may still be enabled from the last camera here. Emptying them
    // reports index -1, which their slots reject, so nothing is sent.
    ui->cbxPreset->clear();
    ui->cbxPresetGroup->clear();
    ui->cbxPanSpeed->clear();
    if (!ptz->changeChannel(serverIndex, channel, force)) {
        ui->widget->setEnabled(false);
        if (settingPanel != nullptr) {
            reloadSettingPanel();
            setSettingControlsEnabled(false);
        }
    } else {
        const bool shown = ptz->getCameraKind() == IfPtzPanel::kAnalogCamera ? showAnalogCamera() : showIpCamera();
        if (!shown) {
            disablePad();
        }
        // Has to follow the show methods: showAutoPan() enables the settings controls, and this
        // call disables them again when the account lacks the right.
        showSettingRight(serverIndex);
    }
    setUpdatesEnabled(true);
    // Every path after the successful tryLock() must get here. An early return in between would
    // leave the mutex locked, and all later channel changes would be dropped.
    channelMutex.unlock();
}

bool UiPtzPanel::showIpCamera() {
    const PtzIpRecord& record = ptz->getIpRecord();
    if (record.ptzEnabled == 0) {
        return false;
    }
    const PtzCapabilityRecords& capability = ptz->getCapability();
    ui->btnUpLeft->setEnabled(false);
    ui->btnUpRight->setEnabled(false);
    ui->btnDownLeft->setEnabled(false);
    ui->btnDownRight->setEnabled(false);
    for (QWidget* button : {ui->btnFocusIn, ui->btnFocusOut, ui->btnZoomIn, ui->btnZoomOut}) {
        button->setEnabled(true);
    }
    // Both boxes stay disabled while they are filled. The first item added to an empty combo box
    // becomes current and signals index 0; an enabled preset box would answer that with
    // gotoPreset(1) and move the camera.
    ui->cbxPreset->setEnabled(false);
    ui->cbxPresetGroup->setEnabled(false);
    int checkedGroups = 0;
    // The recorder's capability lists take precedence when there are any; otherwise the entries
    // are built from the plain totals in the camera's own capability.
    if (ptz->hasRecorderCapability()) {
        const PtzControlCapability& control = capability.ptzControl;
        if (control.MovePreset.status != 0) {
            addListTexts(ui->cbxPreset, control.MovePreset);
            ui->cbxPreset->setEnabled(true);
        }
        if (control.AutoPanGroup.status != 0) {
            checkedGroups = addGroups(control.AutoPanGroup, record.autoPan);
            finishGroups();
        }
    } else if (capability.ipCamPtz.TotalPresetNum > 0) {
        // Fills the preset box as well as the group box, which is why both are enabled afterwards.
        checkedGroups = addPresetGroups(capability.ipCamPtz.TotalPresetNum, record.autoPan);
        ui->cbxPreset->setEnabled(true);
        finishGroups();
    }

    ui->cbxPanSpeed->setEnabled(false);
    if (ptz->hasRecorderCapability()) {
        if (capability.ptzControl.PTZSpeed.status != 0) {
            addListTexts(ui->cbxPanSpeed, capability.ptzControl.PTZSpeed);
            showSpeed(record.speed.speed);
        }
    } else if (capability.ipCamPtz.PTZSpeedNum > 0) {
        appendNumberEntries(ui->cbxPanSpeed, std::min(capability.ipCamPtz.PTZSpeedNum, kMaxListEntries));
        showSpeed(record.speed.speed);
    }
    showAutoPan(checkedGroups, record.autoPan);
    return true;
}

bool UiPtzPanel::showAnalogCamera() {
    const PtzAnalogRecord& record = ptz->getAnalogRecord();
    if (record.ptzEnabled == 0) {
        return false;
    }
    const PtzControlCapability& control = ptz->getCapability().ptzControl;
    // Unlike for an IP camera, each direction, zoom and focus button follows its own capability
    // item.
    enableAnalogButtons();
    ui->cbxPreset->setEnabled(false);
    if (control.MovePreset.status != 0) {
        addListTexts(ui->cbxPreset, control.MovePreset);
        ui->cbxPreset->setEnabled(true);
    }
    ui->cbxPresetGroup->setEnabled(false);
    int checkedGroups = 0;
    if (control.AutoPanGroup.status != 0) {
        checkedGroups = addGroups(control.AutoPanGroup, record.autoPan);
        finishGroups();
    }
    ui->cbxPanSpeed->setEnabled(false);
    if (control.PTZSpeed.status != 0) {
        addListTexts(ui->cbxPanSpeed, control.PTZSpeed);
        showSpeed(record.speed.speed);
    }
    showAutoPan(checkedGroups, record.autoPan);
    return true;
}

void UiPtzPanel::enableAnalogButtons() {
    const PtzControlCapability& control = ptz->getCapability().ptzControl;
    const struct {
        QWidget* button;
        const CapabilityNumberItem& item;
    } buttons[] = {
        {ui->btnUpLeft, control.MoveUpperLeft}, {ui->btnUp, control.MoveUp},
        {ui->btnUpRight, control.MoveUpperRight}, {ui->btnLeft, control.MoveLeft},
        {ui->btnRight, control.MoveRight},      {ui->btnDownLeft, control.MoveLowerLeft},
        {ui->btnDown, control.MoveDown},        {ui->btnDownRight, control.MoveLowerRight},
        {ui->btnFocusIn, control.FocusIn},      {ui->btnFocusOut, control.FocusOut},
        {ui->btnZoomIn, control.ZoomIn},        {ui->btnZoomOut, control.ZoomOut},
    };
    for (const auto& entry : buttons) {
        entry.button->setEnabled(entry.item.status != 0);
    }
}

// An entry's position in the list is also its index in tourPresets and later its bit in the group
// mask, so entries must not be skipped or reordered. The returned count decides whether auto pan
// can be switched on.
int UiPtzPanel::addGroups(const CapabilityListItem& groups, const PtzAutoPanBlock& autoPan) {
    int checked = 0;
    const int count = entryCount(groups, kMaxGroups);
    for (int index = 0; index < count; ++index) {
        const bool on = autoPan.tourPresets[index] != 0;
        ui->cbxPresetGroup->addItem(entryText(groups, index), on);
        checked += on ? 1 : 0;
    }
    return checked;
}

// Builds the group entries from a bare number of presets. With 8 presets the loop runs for first =
// 1 and 5 and adds "1-4" and "5-8", whose states come from tourPresets[0] and tourPresets[1]. The
// cap of 256 keeps the last index at (253 - 1) / 4 = 63.
int UiPtzPanel::addPresetGroups(int totalPresets, const PtzAutoPanBlock& autoPan) {
    int checked = 0;
    const int shown = std::min(totalPresets, kMaxPresets);
    for (int first = 1; first <= shown; first += kPresetsPerGroup) {
        const bool on = autoPan.tourPresets[(first - 1) / kPresetsPerGroup] != 0;
        ui->cbxPresetGroup->addItem(QStringLiteral("%1-%2").arg(first).arg(first + kPresetsPerGroup - 1), on);
        checked += on ? 1 : 0;
    }
    appendNumberEntries(ui->cbxPreset, shown);
    return checked;
}

void UiPtzPanel::finishGroups() {
    ui->cbxPresetGroup->updateSelection();
    ui->cbxPresetGroup->setEnabled(true);
}

void UiPtzPanel::addListTexts(QComboBox* box, const CapabilityListItem& item) {
    const int count = entryCount(item, kMaxListEntries);
    for (int index = 0; index < count; ++index) {
        box->addItem(entryText(item, index));
    }
}

// Speeds count from 1 and box entries from 0, so speed 3 selects index 2, and speed 0 gives -1,
// which selects nothing. The selection comes before enabling; the other way round,
// on_cbxPanSpeed_currentIndexChanged() would send the speed just read back to the logic.
void UiPtzPanel::showSpeed(int32_t speed) {
    ui->cbxPanSpeed->setCurrentIndex(speed - 1);
    ui->cbxPanSpeed->setEnabled(true);
}

void UiPtzPanel::showAutoPan(int checkedGroups, const PtzAutoPanBlock& autoPan) {
    if (checkedGroups == 0) {
        // Disabled before it is unchecked, so the toggled signal this may raise does not reach
        // setAutoPan().
        ui->btnAutopan->setEnabled(false);
        ui->btnAutopan->setChecked(false);
    } else {
        // While still enabled from the last channel, a changed state is sent to the new one.
        ui->btnAutopan->setChecked(autoPan.autoPanOn != 0);
        ui->btnAutopan->setEnabled(true);
    }
    ui->widget->setEnabled(true);
    setSettingControlsEnabled(true);
}

void UiPtzPanel::showSettingRight(int serverIndex) {
    DVRConnectManager* manager = DVRConnectManager::getInstance(true);
    // Null once the manager terminates; then there is no instance mutex to give back.
    if (manager != nullptr) {
        DVRConnectManager::returnInstance();
    }
    // Without a manager the right counts as not granted.
    const bool granted =
        manager != nullptr && manager->getDvrConnectionInfoByIndex(serverIndex).userRight[kCameraSettingRight] != 0;
    ui->btnSetting->setEnabled(granted);
    if (settingPanel == nullptr) {
        return;
    }
    if (!granted) {
        reloadSettingPanel();
        setSettingControlsEnabled(false);
    } else if (settingPanel->isVisible()) {
        reloadSettingPanel();
    }
}

void UiPtzPanel::disablePad() {
    ui->widget->setEnabled(false);
    setSettingControlsEnabled(false);
}

void UiPtzPanel::setSettingControlsEnabled(bool enabled) {
    if (settingPanel != nullptr) {
        settingPanel->setControlsEnabled(enabled);
    }
}

void UiPtzPanel::reloadSettingPanel() {
    if (settingPanel != nullptr) {
        settingPanel->reload();
    }
}

// This and the following button slots are bound at run time by their names. Renaming a slot or its
// button still compiles but cuts the connection, and a lost released slot would mean that no
// stop() follows the movement.
void UiPtzPanel::on_btnUpLeft_pressed() {
    ptz->moveUpperLeft();
}

void UiPtzPanel::on_btnUpLeft_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnUp_pressed() {
    ptz->moveUp();
}

void UiPtzPanel::on_btnUp_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnUpRight_pressed() {
    ptz->moveUpperRight();
}

void UiPtzPanel::on_btnUpRight_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnLeft_pressed() {
    ptz->moveLeft();
}

void UiPtzPanel::on_btnLeft_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnRight_pressed() {
    ptz->moveRight();
}

void UiPtzPanel::on_btnRight_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnDownLeft_pressed() {
    ptz->moveLowerLeft();
}

void UiPtzPanel::on_btnDownLeft_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnDown_pressed() {
    ptz->moveDown();
}

void UiPtzPanel::on_btnDown_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnDownRight_pressed() {
    ptz->moveLowerRight();
}

void UiPtzPanel::on_btnDownRight_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnZoomIn_pressed() {
    ptz->zoomIn();
}

void UiPtzPanel::on_btnZoomIn_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnZoomOut_pressed() {
    ptz->zoomOut();
}

void UiPtzPanel::on_btnZoomOut_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnFocusIn_pressed() {
    ptz->focusIn();
}

void UiPtzPanel::on_btnFocusIn_released() {
    ptz->stop();
}

void UiPtzPanel::on_btnFocusOut_pressed() {
    ptz->focusOut();
}

void UiPtzPanel::on_btnFocusOut_released() {
    ptz->stop();
}

// The signal also comes from setChecked() in this class, not just from clicks; the enabled check
// tells the two apart.
void UiPtzPanel::on_btnAutopan_toggled(bool checked) {
    if (ui->btnAutopan->isEnabled()) {
        ptz->setAutoPan(checked);
    }
}

void UiPtzPanel::on_btnSetting_clicked() {
    // Checked before the pad is disabled: without a frame there would be no close signal to enable
    // it again.
    if (settingFrame == nullptr || settingPanel == nullptr || settingFrame->isVisible()) {
        return;
    }
    // Enabled again when the frame closes.
    setEnabled(false);
    settingPanel->reload();
    settingFrame->show();
    onSettingPanelUiChanged();
}

// Entry 0 stands for preset 1, hence the added one. The index is negative when the box has been
// emptied.
void UiPtzPanel::on_cbxPreset_currentIndexChanged(int index) {
    if (ui->cbxPreset->isEnabled() && index >= 0) {
        ptz->gotoPreset(index + 1);
    }
}

// Collects the checked groups once the popup closes, so several ticks lead to one request. Entry n
// sets bit n: with entries 0 and 2 checked the mask is 1 + 4 = 5.
void UiPtzPanel::onCbxPresetGroupMenuClosed() {
    if (!ui->cbxPresetGroup->isEnabled()) {
        return;
    }
    uint64_t mask = 0;
    // Keeps the shift below 64, the width of the mask; a larger shift would be undefined.
    const int count = std::min(ui->cbxPresetGroup->count(), kMaxGroups);
    for (int index = 0; index < count; ++index) {
        if (ui->cbxPresetGroup->isItemChecked(index)) {
            mask |= uint64_t{1} << index;
        }
    }
    ptz->setAutoPanGroups(mask);
    // With an empty mask the button is disabled first, so unchecking it below does not send
    // another auto-pan request.
    ui->btnAutopan->setEnabled(mask != 0);
    if (mask == 0) {
        // The logic has already switched auto pan off in the record.
        ui->btnAutopan->setChecked(false);
    }
}

// The reverse of showSpeed(): index 2 is sent as speed 3.
void UiPtzPanel::on_cbxPanSpeed_currentIndexChanged(int index) {
    if (ui->cbxPanSpeed->isEnabled() && index >= 0) {
        ptz->setSpeed(index + 1);
    }
}

void UiPtzPanel::onSettingPanelUiChanged() {
    if (settingPanel == nullptr || settingFrame == nullptr) {
        return;
    }
    settingPanel->updateGeometry();
    settingFrame->updateGeometry();
    // Lets pending layout events run so that sizeHint() reflects the changed content. Other queued
    // events are handled here too, so slots of this pad may run before the resize.
    QCoreApplication::processEvents();
    settingFrame->resize(settingFrame->sizeHint());
}

void UiPtzPanel::onSettingPanelClosed() {
    // Takes back the disabling done in on_btnSetting_clicked().
    setEnabled(true);
}

// Renews the texts that come from the form; combo box entries added at run time stay as they are.
void UiPtzPanel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}
