/*
 * Fills the PTZ settings panel from the logic object's records and capabilities, and turns
 * presses, list choices and saves into calls on that object. fill takes the analog or the IP path,
 * and both use takeBlocks and fillPresetLists to load the local copies and the lists. Filling
 * fires the same widget signals as an operator does; choicesCount and editsCount tell the two
 * apart by the disabled controlWidget and the switched-off updates. List indexes start at 0, while
 * the speeds and preset numbers sent out start at 1. The logic object has to be set before fill,
 * which otherwise returns at once.
 */
#include "preview_playback/UiPtzPresetSettingPanel.h"

#include "interface/preview_playback/IfPtzPanel.h"
#include "ui_UiPtzPresetSettingPanel.h"
#include "widgets/CapabilityControls.h"
#include "widgets/ShowMessageBox.h"

#include <QIcon>
#include <QMessageBox>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

namespace {

const char* const kIndexProperty = "index";
const char* const kKeyboardIcon = "./images/SoftKeyboard/soft-keyboard.png";

// By a pad button's "index" property.
using PtzMove = void (IfPtzPanel::*)();
// The order has to match padButtons, whose positions become the index properties: entry 8 is
// zoomIn because ptzZoomInButton stands ninth there. Reordering one list alone makes buttons call
// the wrong move.
constexpr std::array<PtzMove, 12> kPadMoves = {
    &IfPtzPanel::moveUp,       &IfPtzPanel::moveUpperRight, &IfPtzPanel::moveRight, &IfPtzPanel::moveLowerRight,
    &IfPtzPanel::moveDown,     &IfPtzPanel::moveLowerLeft,  &IfPtzPanel::moveLeft,  &IfPtzPanel::moveUpperLeft,
    &IfPtzPanel::zoomIn,       &IfPtzPanel::zoomOut,        &IfPtzPanel::focusIn,   &IfPtzPanel::focusOut,
};

// The room of a PTZ list and of the dwell-time copy (one word per preset): a larger number from a capability
// file offers what fits.
constexpr int kMostEntries = IfPtzPanel::kDwellTimes;
// isPreset guards the dwell-time index with this limit, so a change of one size alone has to stop
// the build.
static_assert(kMostEntries == KYVCST_PTZ_LIST_SLOTS);

void appendNumbers(QComboBox* box, int count) {
    appendNumberEntries(box, std::min(count, kMostEntries));
}

// Takes a zero-based index. The -1 of a list without a current entry, and of currentPreset after a
// clear, is refused and so never indexes dwellTimes.
bool isPreset(int preset) {
    return preset >= 0 && preset < kMostEntries;
}

} // namespace

UiPtzPresetSettingPanel::UiPtzPresetSettingPanel(QWidget* parent)
    : QFrame(parent), form(new Ui::UiPtzPresetSettingPanel) {
    // setupUi also connects the slots named after a widget and its signal, such as
    // on_connSaveButton_clicked. Connecting them again in connectControls would run them twice per
    // signal.
    form->setupUi(this);
    form->ptzKeyboardButton->setIcon(QIcon(QString::fromLatin1(kKeyboardIcon)));
    const QList<QPushButton*> pad = padButtons();
    for (int index = 0; index < pad.size(); ++index) {
        pad[index]->setProperty(kIndexProperty, index);
    }
    connectControls();
}

UiPtzPresetSettingPanel::~UiPtzPresetSettingPanel() {
    delete form;
}

QList<QPushButton*> UiPtzPresetSettingPanel::padButtons() const {
    return {form->ptzMoveUpButton,         form->ptzMoveUpperRightButton, form->ptzMoveRightButton,
            form->ptzMoveLowerRightButton, form->ptzMoveDownButton,       form->ptzMoveLowerLeftButton,
            form->ptzMoveLeftButton,       form->ptzMoveUpperLeftButton,  form->ptzZoomInButton,
            form->ptzZoomOutButton,        form->ptzFocusInButton,        form->ptzFocusOutButton};
}

void UiPtzPresetSettingPanel::connectControls() {
    for (QPushButton* button : padButtons()) {
        connect(button, &QPushButton::pressed, this, &UiPtzPresetSettingPanel::onPtzButtonPressed);
        connect(button, &QPushButton::released, this, &UiPtzPresetSettingPanel::onPtzButtonReleased);
    }
    // The four lists share one flag because on_connSaveButton_clicked sends them together as one
    // block.
    for (QComboBox* list : {form->connComPortCombo, form->connIdCombo, form->connBaudRateCombo,
                            form->connProtocolCombo}) {
        connect(list, &QComboBox::currentIndexChanged, this, &UiPtzPresetSettingPanel::onConnModified);
    }
    connect(form->presetDwellTimeCombo, &QComboBox::currentIndexChanged, this,
            &UiPtzPresetSettingPanel::onPresetModified);
    connect(form->autoPanRestoreCheck, &QCheckBox::stateChanged, this, &UiPtzPresetSettingPanel::onContentModified);
    connect(form->autoPanTimeSpin, &QSpinBox::valueChanged, this, &UiPtzPresetSettingPanel::onContentModified);
}

// Call this before reload: fill restores the state it finds here, and with the controls disabled
// it selects no preset and shows no dwell time.
void UiPtzPresetSettingPanel::setControlsEnabled(bool enabled) {
    form->controlWidget->setEnabled(enabled);
    repaint();
}

// Updates stay off until fill is done. That hides the half-filled lists and keeps editsCount false
// even at the end of fill, when the controls are enabled again and the first dwell time is shown.
void UiPtzPresetSettingPanel::reload() {
    setUpdatesEnabled(false);
    clearContents();
    fill();
    setUpdatesEnabled(true);
}

bool UiPtzPresetSettingPanel::confirmPendingChanges() {
    bool applied = false;
    if (presetsModified || connectionModified || autoPanModified) {
        const int answer =
            showMessageBox(tr("Apply"), tr("You have arleady modified PTZ setting! Do you want to apply modification?"),
                           MessageBoxYesCancel, this);
        if (answer == QMessageBox::Yes) {
            // Sending has to come before clearContents, since these handlers read the modified
            // flags and the lists' current indexes, which clearing wipes.
            on_connSaveButton_clicked();
            on_presetSaveButton_clicked();
            on_ptzApplyButton_clicked();
            applied = true;
        }
    }
    clearContents();
    return applied;
}

void UiPtzPresetSettingPanel::clearContents() {
    // isEnabledTo(this) leaves out a disabled panel or window above. isEnabled would be false
    // under a disabled parent, and restoring that value would keep the controls disabled after the
    // parent is enabled again.
    const bool wasEnabled = form->controlWidget->isEnabledTo(this);
    form->controlWidget->setEnabled(false);
    for (QComboBox* list : {form->ptzSpeedCombo, form->connComPortCombo, form->connIdCombo, form->connBaudRateCombo,
                            form->connProtocolCombo, form->presetNumberCombo, form->presetDwellTimeCombo}) {
        list->clear();
    }
    // Only the flags and the current preset are reset here. The block copies and the auto-pan
    // widgets keep their old values until takeBlocks overwrites them.
    presetsModified = connectionModified = autoPanModified = false;
    currentPreset = -1;
    form->controlWidget->setEnabled(wasEnabled);
}

void UiPtzPresetSettingPanel::fill() {
    if (ptzLogic == nullptr) {
        return;
    }
    const bool wasEnabled = form->controlWidget->isEnabledTo(this);
    // The first entry added to an empty combo box becomes current and emits currentIndexChanged.
    // With the controls disabled choicesCount is false, so filling sends no setSpeed and no
    // gotoPreset to the camera.
    form->controlWidget->setEnabled(false);
    const bool analog = ptzLogic->getCameraKind() == IfPtzPanel::kAnalogCamera;
    // A camera whose record has ptzEnabled 0 gets neither lists nor copies, but the connection
    // group is still placed by the camera's kind.
    if (analog && ptzLogic->getAnalogRecord().ptzEnabled != 0) {
        fillAnalogCamera();
    } else if (!analog && ptzLogic->getIpRecord().ptzEnabled != 0) {
        fillIpCamera();
    }
    placeConnectionGroup(analog);
    form->controlWidget->setEnabled(wasEnabled);
    // Only enabled controls get a current preset. After a clear, currentPreset otherwise stays -1,
    // and storeCurrentDwellTime then stores nothing.
    if (wasEnabled) {
        currentPreset = 0;
        showDwellTimeOf(currentPreset);
    }
}

// Sets the pad without asking the capability records, unlike fillAnalogCamera: diagonals off, all
// other buttons on.
void UiPtzPresetSettingPanel::fillIpCamera() {
    const PtzIpRecord& record = ptzLogic->getIpRecord();
    const PtzCapabilityRecords& capability = ptzLogic->getCapability();
    takeBlocks(record.presets, record.autoPan);
    for (QPushButton* diagonal : {form->ptzMoveUpperLeftButton, form->ptzMoveUpperRightButton,
                                  form->ptzMoveLowerLeftButton, form->ptzMoveLowerRightButton}) {
        diagonal->setEnabled(false);
    }
    // The straight moves too: an analog camera before may have left some of them disabled.
    for (QPushButton* button : {form->ptzFocusInButton, form->ptzFocusOutButton, form->ptzZoomInButton,
                                form->ptzZoomOutButton, form->ptzMoveUpButton, form->ptzMoveDownButton,
                                form->ptzMoveLeftButton, form->ptzMoveRightButton}) {
        button->setEnabled(true);
    }
    // Picks the source of both the speed and the preset lists: the recorder's item lists or the
    // camera's plain counts. Neither falls back on the other, so a source that reports 0 leaves
    // its list empty.
    const bool fromRecorder = ptzLogic->hasRecorderCapability();
    if (fromRecorder && capability.ptzControl.PTZSpeed.status != 0) {
        appendCapabilityEntries(form->ptzSpeedCombo, capability.ptzControl.PTZSpeed.listValue);
        // Speeds count from 1: a stored speed of 5 selects index 4, and a stored 0 gives -1, which
        // shows no entry. on_ptzSpeedCombo_currentIndexChanged adds the 1 back.
        form->ptzSpeedCombo->setCurrentIndex(record.speed.speed - 1);
    } else if (!fromRecorder && capability.ipCamPtz.PTZSpeedNum != 0) {
        appendNumbers(form->ptzSpeedCombo, capability.ipCamPtz.PTZSpeedNum);
        form->ptzSpeedCombo->setCurrentIndex(record.speed.speed - 1);
    }
    fillPresetLists(fromRecorder);
}

void UiPtzPresetSettingPanel::fillAnalogCamera() {
    const PtzAnalogRecord& record = ptzLogic->getAnalogRecord();
    const PtzCapabilityRecords& capability = ptzLogic->getCapability();
    // Has to precede the table of lists below, which copies its four choices out of
    // connectionChoice.
    connectionChoice = record.connection;
    takeBlocks(record.presets, record.autoPan);
    const PtzControlCapability& control = capability.ptzControl;
    const std::pair<QPushButton*, const CapabilityNumberItem&> buttons[] = {
        {form->ptzMoveUpperLeftButton, control.MoveUpperLeft}, {form->ptzMoveUpButton, control.MoveUp},
        {form->ptzMoveUpperRightButton, control.MoveUpperRight}, {form->ptzMoveLeftButton, control.MoveLeft},
        {form->ptzMoveRightButton, control.MoveRight}, {form->ptzMoveLowerLeftButton, control.MoveLowerLeft},
        {form->ptzMoveDownButton, control.MoveDown}, {form->ptzMoveLowerRightButton, control.MoveLowerRight},
        {form->ptzFocusInButton, control.FocusIn}, {form->ptzFocusOutButton, control.FocusOut},
        {form->ptzZoomInButton, control.ZoomIn}, {form->ptzZoomOutButton, control.ZoomOut}};
    // Each button is set both ways, so one that was disabled for an earlier camera comes back when
    // this camera supports it.
    for (const auto& [button, item] : buttons) {
        button->setEnabled(item.status != 0);
    }
    if (control.PTZSpeed.status != 0) {
        appendCapabilityEntries(form->ptzSpeedCombo, control.PTZSpeed.listValue);
        form->ptzSpeedCombo->setCurrentIndex(record.speed.speed - 1);
    }
    const PtzAnalogConnectionCapability& connection = capability.analogConnection;
    // The stored connection values are list indexes as they stand, without the shift by 1 that the
    // speed needs. on_connSaveButton_clicked writes currentIndex back in the same form.
    const std::tuple<QComboBox*, const CapabilityListItem&, int32_t> lists[] = {
        {form->connComPortCombo, connection.ComPort, connectionChoice.comPort},
        {form->connIdCombo, connection.PtzID, connectionChoice.address},
        {form->connBaudRateCombo, connection.BaudRate, connectionChoice.baudRate},
        {form->connProtocolCombo, connection.Protocol, connectionChoice.protocol}};
    for (const auto& [list, item, choice] : lists) {
        if (item.status != 0) {
            appendCapabilityEntries(list, item.listValue);
            list->setCurrentIndex(choice);
        }
    }
    // An analog camera passes true without asking hasRecorderCapability, so its preset numbers
    // come from MovePreset alone.
    fillPresetLists(true);
}

void UiPtzPresetSettingPanel::fillPresetLists(bool fromRecorderCapability) {
    const PtzCapabilityRecords& capability = ptzLogic->getCapability();
    // Dwell times come from presetSetup for both kinds of camera; the flag decides only where the
    // preset numbers come from.
    if (capability.presetSetup.DwellTime.status != 0) {
        appendCapabilityEntries(form->presetDwellTimeCombo, capability.presetSetup.DwellTime.listValue);
    }
    if (!fromRecorderCapability && capability.ipCamPtz.TotalPresetNum != 0) {
        appendNumbers(form->presetNumberCombo, capability.ipCamPtz.TotalPresetNum);
    } else if (fromRecorderCapability && capability.ptzControl.MovePreset.status != 0) {
        appendCapabilityEntries(form->presetNumberCombo, capability.ptzControl.MovePreset.listValue);
    }
}

void UiPtzPresetSettingPanel::takeBlocks(const PtzPresetBlock& presets, const PtzAutoPanBlock& autoPan) {
    // Edits go into these copies and not into the logic object's records, so Cancel has nothing to
    // undo: the next fill of a PTZ camera overwrites them.
    presetCopy = presets;
    autoPanCopy = autoPan;
    form->autoPanRestoreCheck->setChecked(autoPan.restoreAutoPan != 0);
    form->autoPanTimeSpin->setValue(autoPan.restoreAutoPanTime);
}

void UiPtzPresetSettingPanel::placeConnectionGroup(bool analog) {
    QGroupBox* group = form->ptzConnectionGroup;
    if (!analog) {
        // Read before hide, after which it would be false. It is also false while the panel itself
        // is not shown, so uiChanged goes out only when hiding changes what is on the screen.
        const bool wasVisible = group->isVisible();
        group->hide();
        if (wasVisible) {
            emit uiChanged();
        }
        return;
    }
    // isHidden reports the group's own hidden state, while isVisible also needs shown parents. On
    // a panel that is not shown, show only marks the group to appear together with it, and no
    // uiChanged follows.
    if (group->isHidden() || !isVisible()) {
        group->show();
    }
    if (group->isVisible()) {
        emit uiChanged();
    }
}

// A list showing no entry (a stored choice beyond it) leaves the stored choice as the recorder sent it.
void UiPtzPresetSettingPanel::storeCurrentDwellTime() {
    const int choice = form->presetDwellTimeCombo->currentIndex();
    if (isPreset(currentPreset) && choice >= 0) {
        presetCopy.dwellTimes[currentPreset] = choice;
    }
}

// Showing a stored value is no edit.
void UiPtzPresetSettingPanel::showDwellTimeOf(int preset) {
    if (!isPreset(preset)) {
        return;
    }
    // setCurrentIndex calls onPresetModified before it returns, which may set the flag. Putting
    // the old value back keeps an unsent edit of another preset marked and adds no false one.
    const bool modified = presetsModified;
    form->presetDwellTimeCombo->setCurrentIndex(presetCopy.dwellTimes[preset]);
    presetsModified = modified;
}

// isEnabled includes the parents' state. Speed and preset choices are sent at once under this
// test, whether or not updates are on; the modified flags need the stricter editsCount.
bool UiPtzPresetSettingPanel::choicesCount() const {
    return form->controlWidget->isEnabled() && isVisible();
}

bool UiPtzPresetSettingPanel::editsCount() const {
    return choicesCount() && updatesEnabled();
}

void UiPtzPresetSettingPanel::on_ptzSpeedCombo_currentIndexChanged(int index) {
    if (choicesCount() && index >= 0 && ptzLogic != nullptr) {
        ptzLogic->setSpeed(index + 1);
    }
}

void UiPtzPresetSettingPanel::on_connSaveButton_clicked() {
    if (connectionModified && ptzLogic != nullptr) {
        // The values are positional, in the order port, id, baud rate, protocol. Swapping two
        // would still compile and send a wrong connection.
        connectionChoice = {form->connComPortCombo->currentIndex(), form->connIdCombo->currentIndex(),
                            form->connBaudRateCombo->currentIndex(), form->connProtocolCombo->currentIndex()};
        ptzLogic->setAnalogConnection(connectionChoice);
    }
    connectionModified = false;
}

void UiPtzPresetSettingPanel::on_presetNumberCombo_currentIndexChanged(int index) {
    if (!choicesCount()) {
        return;
    }
    // The dwell list still shows the old preset's choice, so it is stored before showDwellTimeOf
    // overwrites it. Going from index 0 to 2 after an edit stores the choice in dwellTimes[0],
    // shows dwellTimes[2] and calls gotoPreset(3).
    if (index != currentPreset && presetsModified) {
        storeCurrentDwellTime();
    }
    showDwellTimeOf(index);
    currentPreset = index;
    if (index >= 0 && ptzLogic != nullptr) {
        ptzLogic->gotoPreset(index + 1);
    }
}

void UiPtzPresetSettingPanel::on_presetSaveButton_clicked() {
    if (ptzLogic != nullptr) {
        ptzLogic->setPreset(currentPreset + 1);
    }
    // The dwell times go out as a whole array. Edits of presets left earlier are already in
    // presetCopy, but the one on display is only in the list until storeCurrentDwellTime takes it
    // over.
    if (presetsModified && ptzLogic != nullptr) {
        storeCurrentDwellTime();
        std::array<int32_t, IfPtzPanel::kDwellTimes> dwellTimes{};
        std::copy(std::begin(presetCopy.dwellTimes), std::end(presetCopy.dwellTimes), dwellTimes.begin());
        ptzLogic->setPresetDwellTimes(dwellTimes);
    }
    presetsModified = false;
}

void UiPtzPresetSettingPanel::on_ptzKeyboardButton_clicked() {
    emit openKeyboard();
}

void UiPtzPresetSettingPanel::on_ptzApplyButton_clicked() {
    // autoPanCopy takes the widgets' values only here, so until Apply it holds what was last
    // loaded or sent.
    if (autoPanModified && ptzLogic != nullptr) {
        autoPanCopy.restoreAutoPan = form->autoPanRestoreCheck->isChecked() ? 1 : 0;
        autoPanCopy.restoreAutoPanTime = form->autoPanTimeSpin->value();
        ptzLogic->setAutoPanRestore(autoPanCopy.restoreAutoPan != 0, autoPanCopy.restoreAutoPanTime);
    }
    autoPanModified = false;
}

void UiPtzPresetSettingPanel::on_ptzCancelButton_clicked() {
    // Clearing also drops the modified flags, so a later confirmPendingChanges does not ask about
    // the cancelled edits.
    clearContents();
    emit closeUI();
}

void UiPtzPresetSettingPanel::onConnModified() {
    if (editsCount()) {
        connectionModified = true;
    }
}

void UiPtzPresetSettingPanel::onPresetModified() {
    if (editsCount()) {
        presetsModified = true;
    }
}

void UiPtzPresetSettingPanel::onContentModified() {
    if (editsCount()) {
        autoPanModified = true;
    }
}

void UiPtzPresetSettingPanel::onPtzButtonPressed() {
    // sender is null when the slot is called directly and not through a signal.
    if (sender() == nullptr) {
        return;
    }
    bool known = false;
    const int index = sender()->property(kIndexProperty).toInt(&known);
    // known is false for a sender without the property, and the range test keeps the index inside
    // kPadMoves. Index 2, set on ptzMoveRightButton, calls moveRight.
    if (known && index >= 0 && index < static_cast<int>(kPadMoves.size()) && ptzLogic != nullptr) {
        (ptzLogic->*kPadMoves[static_cast<size_t>(index)])();
    }
}

// One stop ends whichever movement the press began, so the button's index is not needed here.
void UiPtzPresetSettingPanel::onPtzButtonReleased() {
    if (ptzLogic != nullptr) {
        ptzLogic->stop();
    }
}
