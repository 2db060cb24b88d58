/*
 * Edits one camera's words of the rule's preset block at a time and writes them back when another
 * camera is chosen or OK is pressed. setSettingTarget must come first, then initSetting, which
 * fills the lists and shows the first camera; after that user edits set modified_, and saveCamera
 * writes the block when it is set. Because filling and loading the controls raises the same
 * signals as a user's edit, the code takes the affected connections off through HeldOff while it
 * changes the controls itself. The close preset and the auto-pan boxes exclude each other:
 * choosing one side clears the other with those connections held.
 */
#include "setup/alarm/UiAlarmActionPtzPresetDialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGroupBox>
#include <QRadioButton>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/FixedTextField.h"
#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/alarm/IfAlarmSetting.h"
#include "interface/setup/camera/IfCameraSensorRelayNumberCapability.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionPtzPresetDialog.h"

namespace {

constexpr int kPtzNewRule = -1;

// Pads to at least two digits: 7 gives "07", while 256 stays "256".
QString ptzTwoDigits(int number) {
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// An auto-exclusive radio button refuses to be unchecked while it is the checked one.
void uncheckPtzRadio(QRadioButton* radio) {
    // Auto-exclusive goes back on afterwards, so a later click on one way to close still releases
    // the other.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

} // namespace

// Keeps the named connections off for its lifetime.
class UiAlarmActionPtzPresetDialog::HeldOff {
public:
    // Holders may nest: each raises the hold count of its links, so an inner holder going out of
    // scope does not reconnect what an outer one still keeps off.
    HeldOff(UiAlarmActionPtzPresetDialog* dialog, std::initializer_list<Link> links)
        : dialog_(dialog), links_(links) {
        for (Link link : links_) {
            dialog_->holdOff(link);
        }
    }
    ~HeldOff() {
        for (Link link : links_) {
            dialog_->restore(link);
        }
    }
    // A copy would run the destructor's restore a second time for a single holdOff and bring the
    // connections back too early.
    HeldOff(const HeldOff&) = delete;
    HeldOff& operator=(const HeldOff&) = delete;

private:
    UiAlarmActionPtzPresetDialog* dialog_;
    std::vector<Link> links_;
};

UiAlarmActionPtzPresetDialog::UiAlarmActionPtzPresetDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("PTZ Preset Point")), form_(new Ui::UiAlarmActionPtzPresetDialog),
      autoPanGroup_(new QButtonGroup(this)) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(true);
    // Several pan groups may be ticked at once; the button group serves to give the boxes ids and
    // one common click signal.
    autoPanGroup_->setExclusive(false);
    QAbstractButton* boxes[] = {form_->autoPan01Check, form_->autoPan02Check, form_->autoPan03Check,
                                form_->autoPan04Check};
    for (int group = 0; group < kAutoPanGroups; ++group) {
        // The id is the second index into the block's autoPan words, so the box for group 01 has
        // id 0.
        autoPanGroup_->addButton(boxes[group], group);
    }
    for (int link = 0; link < LinkCount; ++link) {
        makeLink(static_cast<Link>(link));
    }
    connect(form_->alarmCloseRadio, &QRadioButton::clicked, this,
            &UiAlarmActionPtzPresetDialog::on_alarmCloseRadio_Clicked);
    connect(form_->autoPanRadio, &QRadioButton::clicked, this,
            &UiAlarmActionPtzPresetDialog::on_autoPanRadio_Clicked);
    // Choosing the other way to close is an edit of its own: it may clear the close preset without a signal.
    for (QRadioButton* radio : {form_->alarmCloseRadio, form_->autoPanRadio}) {
        connect(radio, &QRadioButton::clicked, this, &UiAlarmActionPtzPresetDialog::onContentModified);
    }
}

UiAlarmActionPtzPresetDialog::~UiAlarmActionPtzPresetDialog() {
    delete form_;
}

// Makes one connection and keeps its handle. The handle is needed because two links can share
// sender, signal and receiver, as CloseModified and CloseSlot do, and holdOff must be able to cut
// one without the other.
void UiAlarmActionPtzPresetDialog::makeLink(Link link) {
    using Self = UiAlarmActionPtzPresetDialog;
    QMetaObject::Connection& made = links_[static_cast<size_t>(link)];
    switch (link) {
    case CameraSwitch:
        made = connect(form_->cameraSelectCombo, &QComboBox::currentIndexChanged, this,
                       &Self::on_cameraSelectCombo_currentIndexChanged);
        break;
    case TriggerModified:
        made = connect(form_->presetTriggerCombo, &QComboBox::currentIndexChanged, this, &Self::onContentModified);
        break;
    case CloseModified:
        made = connect(form_->presetCloseCombo, &QComboBox::currentIndexChanged, this, &Self::onContentModified);
        break;
    case CloseSlot:
        made = connect(form_->presetCloseCombo, &QComboBox::currentIndexChanged, this,
                       &Self::on_presetCloseCombo_currentIndexChanged);
        break;
    // toggled also follows setChecked from code and keeps the enabled states in step; clicked, in
    // the next case, comes from the user alone and therefore marks an edit.
    case EnableToggled:
        made = connect(form_->presetEnableCheck, &QGroupBox::toggled, this, &Self::onPresetEnableChecked);
        break;
    case EnableClicked:
        made = connect(form_->presetEnableCheck, &QGroupBox::clicked, this, &Self::onContentModified);
        break;
    case GroupModified:
        made = connect(autoPanGroup_, &QButtonGroup::idClicked, this, &Self::onContentModified);
        break;
    case GroupSlot:
        made = connect(autoPanGroup_, &QButtonGroup::idClicked, this, &Self::on_autoPan_buttonClicked);
        break;
    case LinkCount:
        break;
    }
}

// The count tells the first holder from later ones. With loadCamera holding CloseModified and
// on_autoPan_buttonClicked holding it again, the count goes 1, 2, 1, 0: the connection is cut at
// the first step and remade at the last.
void UiAlarmActionPtzPresetDialog::holdOff(Link link) {
    if (holds_[static_cast<size_t>(link)]++ == 0) {
        disconnect(links_[static_cast<size_t>(link)]);
    }
}

// Must be paired with an earlier holdOff; HeldOff guarantees that. The connection is made anew,
// since a cut connection cannot be revived from its handle.
void UiAlarmActionPtzPresetDialog::restore(Link link) {
    if (--holds_[static_cast<size_t>(link)] == 0) {
        makeLink(link);
    }
}

// The pointers are kept, not the data, so block, requests and camera list must stay alive while
// the dialog uses them. The camera count is taken here once, which is why this has to run before
// initSetting fills the camera list.
void UiAlarmActionPtzPresetDialog::setSettingTarget(AlarmPtzPresetBlock* block, IfAlarmSetting* alarmSetting,
                                                    const CameraSettingList* cameras) {
    block_ = block;
    alarmSetting_ = alarmSetting;
    cameras_ = cameras;
    cameraCount_ = cameras != nullptr ? countWithin(cameras->capacity, AlarmRuleBounds::kCameras) : 0;
}

// The index is stored before anything else because presetCountOf looks at it, and the preset count
// has to be known before the preset lists are filled. modified_ is cleared last, so a freshly
// shown rule has no pending edit.
void UiAlarmActionPtzPresetDialog::initSetting(int alarmIndex, int alarmUid) {
    alarmIndex_ = alarmIndex;
    alarmUid_ = alarmUid;
    {
        const HeldOff held(this, {CameraSwitch, TriggerModified, CloseModified, CloseSlot, EnableToggled,
                                  EnableClicked, GroupModified});
        fillCameraList();
        currentCamera_ = 0;
        presetCount_ = presetCountOf(currentCamera_);
        fillPresetLists();
    }
    loadCamera();
    modified_ = false;
}

void UiAlarmActionPtzPresetDialog::fillCameraList() {
    QComboBox* cameras = form_->cameraSelectCombo;
    cameras->clear();
    for (int camera = 0; camera < cameraCount_; ++camera) {
        cameras->addItem(tr("Camera") + QLatin1Char(' ') + ptzTwoDigits(camera + 1), camera);
    }
}

// Clearing a combo box sets its index to -1 and adding the first entry sets it to 0, so
// currentIndexChanged fires during a refill; callers hold off the modified links for that reason.
// Entry "03" has index 2, and the index is what the block stores.
void UiAlarmActionPtzPresetDialog::fillPresetLists() {
    for (QComboBox* presets : {form_->presetTriggerCombo, form_->presetCloseCombo}) {
        presets->clear();
        for (int preset = 1; preset <= presetCount_; ++preset) {
            presets->addItem(ptzTwoDigits(preset));
        }
    }
}

// A count beyond what a list can sensibly offer is held to the most presets listed.
int UiAlarmActionPtzPresetDialog::presetCountOf(int camera) const {
    // Stays 0 for a new rule, without a camera list or for a camera outside the block, which leads
    // to the default of 16. A reported 0 also gives 16, 40 stays 40, and 300 is cut to 256.
    int count = 0;
    if (alarmIndex_ != kPtzNewRule && cameras_ != nullptr && cameras_->records != nullptr &&
        validCamera(camera)) {
        const CameraSettingRecord& record = cameras_->records[camera];
        IfCameraSensorRelayNumberCapability reader;
        count = reader.readPtzPresetNumber(QUuid(), FixedTextField::read(record.connection.protocolName),
                                           FixedTextField::read(record.connection.modelName),
                                           record.cameraNumber);
    }
    count = count > 0 ? std::min(count, kMostPresets) : kDefaultPresets;
    qDebug() << "PTZ preset count of camera" << camera << ":" << count;
    return count;
}

// Checks against the block's room, not the number of cameras offered. It also refuses the -1 an
// empty camera list reports, so the block is not indexed with it.
bool UiAlarmActionPtzPresetDialog::validCamera(int camera) const {
    return camera >= 0 && camera < AlarmRuleBounds::kCameras;
}

void UiAlarmActionPtzPresetDialog::loadCamera() {
    // GroupSlot is left connected because setChecked from code does not raise idClicked.
    const HeldOff held(this, {CameraSwitch, TriggerModified, CloseModified, CloseSlot, EnableToggled,
                              EnableClicked, GroupModified});
    currentCamera_ = std::max(form_->cameraSelectCombo->currentIndex(), 0);
    const int c = currentCamera_;
    if (block_ != nullptr && validCamera(c)) {
        form_->presetEnableCheck->setChecked(block_->presetOn[c] != 0);
        form_->presetTriggerCombo->setCurrentIndex(block_->presetAtTrigger[c]);
        form_->presetCloseCombo->setCurrentIndex(block_->presetAtClose[c]);
    }
    // An index of -1 means no close preset. With presetAtClose 2 and no pan group, entry "03" is
    // shown and the alarm close radio is chosen; with -1 and autoPan[c][1] set, that radio is
    // released and the loop below ticks the second box and chooses auto-panning.
    if (form_->presetCloseCombo->currentIndex() == -1) {
        uncheckPtzRadio(form_->alarmCloseRadio);
    } else {
        form_->alarmCloseRadio->setChecked(true);
        on_alarmCloseRadio_Clicked();
    }
    uncheckPtzRadio(form_->autoPanRadio);
    for (int group = 0; group < kAutoPanGroups; ++group) {
        const bool stored = block_ != nullptr && validCamera(c) && block_->autoPan[c][group] != 0;
        // The boxes are set after on_alarmCloseRadio_Clicked, which clears them; in the other
        // order the stored groups would be lost. If an enabled camera has both a close preset and
        // a pan group stored, the group wins, as on_autoPanRadio_Clicked empties the close list.
        autoPanGroup_->button(group)->setChecked(stored);
        if (stored) {
            form_->autoPanRadio->setChecked(true);
            on_autoPanRadio_Clicked();
        }
    }
    // Neither way to close chosen: nothing inside the close box is offered.
    onPresetEnableChecked(form_->presetEnableCheck->isChecked());
    qDebug() << "PTZ camera" << c << "enable" << form_->presetEnableCheck->isChecked() << "trigger"
             << form_->presetTriggerCombo->currentIndex() << "close" << form_->presetCloseCombo->currentIndex();
}

// Takes the camera as a parameter because during a switch the camera list already points to the
// new one while the controls still show the old. Without an edit the words stay as they were read.
// Preset words are list indexes counted from 0, with -1 for none.
void UiAlarmActionPtzPresetDialog::saveCamera(int camera) {
    if (!modified_) {
        qDebug() << "No change!";
        return;
    }
    if (block_ != nullptr && validCamera(camera)) {
        block_->presetOn[camera] = form_->presetEnableCheck->isChecked() ? 1 : 0;
        block_->presetAtTrigger[camera] = form_->presetTriggerCombo->currentIndex();
        block_->presetAtClose[camera] = form_->presetCloseCombo->currentIndex();
        for (int group = 0; group < kAutoPanGroups; ++group) {
            block_->autoPan[camera][group] = autoPanGroup_->button(group)->isChecked() ? 1 : 0;
        }
        qDebug() << "PTZ camera" << camera << "saved: enable" << block_->presetOn[camera] << "trigger"
                 << block_->presetAtTrigger[camera] << "close" << block_->presetAtClose[camera];
    }
    modified_ = false;
}

// Replaces the whole block, so edits already written for other cameras by a switch are dropped
// along with those of the shown one. A zeroed block means preset off, first preset at both ends
// and no pan group.
void UiAlarmActionPtzPresetDialog::reloadPtzAction() {
    if (block_ == nullptr) {
        return;
    }
    if (alarmIndex_ == kPtzNewRule) {
        std::memset(block_, 0, sizeof(AlarmPtzPresetBlock));
    } else if (alarmSetting_ != nullptr) {
        alarmSetting_->getPtzPresetAction(alarmUid_, block_);
    }
}

void UiAlarmActionPtzPresetDialog::accept() {
    // Words of cameras edited earlier were written on the switch away from them, so the shown
    // camera is the one left to save.
    currentCamera_ = std::max(form_->cameraSelectCombo->currentIndex(), 0);
    saveCamera(currentCamera_);
    UiSetupBaseDialog::accept();
}

void UiAlarmActionPtzPresetDialog::reject() {
    reloadPtzAction();
    // Comes after the reload, so the controls show the restored block if the dialog is opened
    // again.
    loadCamera();
    modified_ = false;
    UiSetupBaseDialog::reject();
}

void UiAlarmActionPtzPresetDialog::onContentModified() {
    modified_ = true;
    emit alarmModified();
}

// The state passed in is not used. A group box enables its children when it is checked, so the
// controls of the way to close that is not chosen have to be disabled again here.
void UiAlarmActionPtzPresetDialog::onPresetEnableChecked(bool) {
    form_->presetCloseCombo->setEnabled(form_->alarmCloseRadio->isChecked());
    setAutoPanEnabled(form_->autoPanRadio->isChecked());
}

void UiAlarmActionPtzPresetDialog::setAutoPanEnabled(bool enabled) {
    for (QAbstractButton* box : autoPanGroup_->buttons()) {
        box->setEnabled(enabled);
    }
}

void UiAlarmActionPtzPresetDialog::on_cameraSelectCombo_currentIndexChanged() {
    // Saving comes first: the refill and load below overwrite the controls that still hold the
    // previous camera's edits. It also clears modified_, so the new camera starts without pending
    // edits.
    saveCamera(currentCamera_ == -1 ? 0 : currentCamera_);
    currentCamera_ = form_->cameraSelectCombo->currentIndex();
    presetCount_ = presetCountOf(currentCamera_);
    {
        // Without this hold the refill would count as an edit and emit alarmModified. CloseSlot
        // may run here, as loadCamera sets the pan boxes afterwards.
        const HeldOff held(this, {EnableToggled, TriggerModified, CloseModified});
        fillPresetLists();
    }
    loadCamera();
}

void UiAlarmActionPtzPresetDialog::on_presetCloseCombo_currentIndexChanged() {
    const HeldOff held(this, {CloseModified, CloseSlot, GroupModified, GroupSlot});
    for (QAbstractButton* box : autoPanGroup_->buttons()) {
        box->setChecked(false);
    }
}

void UiAlarmActionPtzPresetDialog::on_autoPan_buttonClicked() {
    // CloseSlot has to be off: setting the index to -1 would otherwise run
    // on_presetCloseCombo_currentIndexChanged, which would untick the box just clicked.
    const HeldOff held(this, {CloseModified, CloseSlot, GroupModified, GroupSlot});
    form_->presetCloseCombo->setCurrentIndex(-1);
}

void UiAlarmActionPtzPresetDialog::on_alarmCloseRadio_Clicked() {
    if (!form_->presetEnableCheck->isChecked()) {
        return;
    }
    form_->presetCloseCombo->setEnabled(true);
    // The way to close by preset needs a preset, so an empty choice, as auto-panning leaves it,
    // becomes the first entry.
    if (form_->presetCloseCombo->currentIndex() == -1 && form_->alarmCloseRadio->isChecked()) {
        form_->presetCloseCombo->setCurrentIndex(0);
    }
    setAutoPanEnabled(false);
    // Called directly because a close list that already had an entry chosen raises no change
    // signal, and the pan boxes would stay ticked.
    on_presetCloseCombo_currentIndexChanged();
}

void UiAlarmActionPtzPresetDialog::on_autoPanRadio_Clicked() {
    if (!form_->presetEnableCheck->isChecked()) {
        return;
    }
    form_->presetCloseCombo->setEnabled(false);
    setAutoPanEnabled(true);
    on_autoPan_buttonClicked();
}

void UiAlarmActionPtzPresetDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // The title belongs to the base dialog's title bar, so retranslateUi does not reach it.
        titleBar->setTitle(tr("PTZ Preset Point"));
        form_->retranslateUi(contentWidget);
    }
    UiSetupBaseDialog::changeEvent(event);
}

void UiAlarmActionPtzPresetDialog::showEvent(QShowEvent* event) {
    MainWindowCentring::centreOnMainWindow(this);
    UiSetupBaseDialog::showEvent(event);
}
