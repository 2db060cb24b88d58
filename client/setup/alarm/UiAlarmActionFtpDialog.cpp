/*
 * Edits a rule's FTP upload and copies it between the widgets and the caller's AlarmFtpBlock.
 * setSettingTarget supplies the block, the capabilities and the camera count; initSetting then
 * sets limits and defaults, fills the lists and lays the stored values over them. The clip times
 * are kept as list positions and not as seconds, so the order of the entries carries their
 * meaning. accept checks the times and the port, and saveSetting later writes the block through
 * writeFields.
 */
#include "setup/alarm/UiAlarmActionFtpDialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cstring>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionFtpDialog.h"

namespace {

constexpr int kFtpNewRule = -1;
// The standard FTP control port, shown for a new rule and in place of a stored 0.
constexpr int kFtpDefaultPort = 21;
// The box takes five digits; OK holds the port to a real one.
constexpr int kFtpHighestTypedPort = 99999;
constexpr int kFtpAddressLength = 47;
constexpr int kFtpLoginLength = 19;
// The time lists' entry shown for a new rule, and the one OK refuses for both lists at once.
constexpr int kFtpDefaultTimeEntry = 1;
constexpr int kFtpFirstTimeEntry = 0;
// A time list the recorder does not fill offers the plain numbers 1 to 5.
constexpr int kFtpPlainTimeEntries = 5;

} // namespace

UiAlarmActionFtpDialog::UiAlarmActionFtpDialog(QWidget* parent)
    : UiAlarmActionDialog(parent, tr("File Transmission via FTP")), form_(new Ui::UiAlarmActionFtpDialog) {
    form_->setupUi(contentWidget);
    form_->serverPortSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    for (QLineEdit* edit : {form_->serverIpEdit, form_->serverIdEdit, form_->serverPasswordEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &UiAlarmActionFtpDialog::onContentModified);
    }
    connect(form_->serverPortSpin, &QSpinBox::valueChanged, this, &UiAlarmActionFtpDialog::onContentModified);
    for (QComboBox* combo : {form_->cameraCombo, form_->uploadBeforeCombo, form_->uploadAfterCombo}) {
        connect(combo, &QComboBox::currentIndexChanged, this, &UiAlarmActionFtpDialog::onContentModified);
    }
}

UiAlarmActionFtpDialog::~UiAlarmActionFtpDialog() {
    delete form_;
}

void UiAlarmActionFtpDialog::setSettingTarget(AlarmFtpBlock* block, const AlarmActionCapability* capability,
                                              const CameraSettingList* cameras) {
    block_ = block;
    capability_ = capability;
    cameraSlots_ = cameraSlotsOf(cameras);
}

void UiAlarmActionFtpDialog::initSetting(int alarmIndex) {
    alarmIndex_ = alarmIndex;
    // The limit cuts text set by code too, so a longer stored address would show only its first 47
    // characters.
    form_->serverIpEdit->setMaxLength(kFtpAddressLength);
    form_->serverIpEdit->clear();
    for (QLineEdit* login : {form_->serverIdEdit, form_->serverPasswordEdit}) {
        login->setMaxLength(kFtpLoginLength);
        login->clear();
    }
    // The wide range lets 0 or 70000 stay in the box until accept judges it; a narrower one would
    // clamp the value instead.
    form_->serverPortSpin->setRange(0, kFtpHighestTypedPort);
    form_->serverPortSpin->setValue(kFtpDefaultPort);
    fillLists();
    // Chosen after fillLists, because refilling a combo box drops its choice, and before
    // loadSetting, so that stored times win.
    form_->uploadBeforeCombo->setCurrentIndex(kFtpDefaultTimeEntry);
    form_->uploadAfterCombo->setCurrentIndex(kFtpDefaultTimeEntry);
    if (alarmIndex_ != kFtpNewRule) {
        loadSetting();
    }
    // The setters above fire the signals tied to onContentModified, so the mark is cleared last.
    clearModified();
}

void UiAlarmActionFtpDialog::fillLists() {
    fillCameraCombo(form_->cameraCombo, cameraSlots_, tr("Camera"));
    // Without capabilities the two time boxes keep the entries they have; the camera list is
    // refilled either way.
    if (capability_ == nullptr) {
        return;
    }
    fillUploadList(form_->uploadBeforeCombo, capability_->FtpVideoClipBeforeAlarm);
    fillUploadList(form_->uploadAfterCombo, capability_->FtpVideoClipAfterAlarm);
}

void UiAlarmActionFtpDialog::fillUploadList(QComboBox* combo, const CapabilityListItem& times) {
    combo->clear();
    const CapabilityListValue& list = times.listValue;
    // A null entry array counts as an empty list, so it ends in the plain numbers as well.
    const int count = list.entries != nullptr ? countWithin(list.count, KYVCST_LIST_SLOTS) : 0;
    if (count < 1) {
        for (int entry = 0; entry < kFtpPlainTimeEntries; ++entry) {
            combo->addItem(QString::number(entry + 1), entry);
        }
        return;
    }
    for (int entry = 0; entry < count; ++entry) {
        combo->addItem(FixedTextField::read(list.entries[entry]));
    }
}

// A stored position beyond a list leaves that list without a chosen entry.
void UiAlarmActionFtpDialog::loadSetting() {
    if (block_ == nullptr) {
        return;
    }
    form_->serverIpEdit->setText(FixedTextField::read(block_->server));
    form_->serverIdEdit->setText(FixedTextField::read(block_->userName));
    form_->serverPasswordEdit->setText(FixedTextField::read(block_->password));
    form_->serverPortSpin->setValue(block_->port == 0 ? kFtpDefaultPort : block_->port);
    form_->cameraCombo->setCurrentIndex(block_->camera);
    // accept refuses position 0 for both times, so two stored zeros are taken as a choice not yet
    // made and both boxes show position 1. A stored 0 before and 3 after is shown unchanged.
    const bool neverChosen = block_->clipBefore == 0 && block_->clipAfter == 0;
    form_->uploadAfterCombo->setCurrentIndex(neverChosen ? kFtpDefaultTimeEntry : block_->clipAfter);
    form_->uploadBeforeCombo->setCurrentIndex(neverChosen ? kFtpDefaultTimeEntry : block_->clipBefore);
}

void UiAlarmActionFtpDialog::saveSetting() {
    // Without edits the block is not rewritten, so a stored port of 0 stays 0 although the box
    // shows 21.
    if (!isModified()) {
        return;
    }
    if (block_ != nullptr) {
        writeFields(*block_);
    }
    clearModified();
}

// The upload-clip word is the recorder's switch for the clip upload and the text after the password its own:
// clearing them would switch the upload off at every save.
void UiAlarmActionFtpDialog::writeFields(AlarmFtpBlock& block) const {
    const int32_t uploadClip = block.uploadClip;
    // Sized from the field itself, so that copying out and back follows its length.
    char kept[sizeof block.k76];
    std::memcpy(kept, block.k76, sizeof kept);
    // Wipes the whole block, including remains of longer old texts; a field that must survive has
    // to be copied out above this line and put back below it.
    std::memset(&block, 0, sizeof block);
    block.uploadClip = uploadClip;
    std::memcpy(block.k76, kept, sizeof kept);
    FixedTextField::write(block.server, form_->serverIpEdit->text());
    FixedTextField::write(block.userName, form_->serverIdEdit->text());
    FixedTextField::write(block.password, form_->serverPasswordEdit->text());
    block.port = form_->serverPortSpin->value();
    block.camera = form_->cameraCombo->currentIndex();
    block.clipAfter = form_->uploadAfterCombo->currentIndex();
    block.clipBefore = form_->uploadBeforeCombo->currentIndex();
}

void UiAlarmActionFtpDialog::accept() {
    // The times are judged first, so when the port is wrong as well only the times are reported.
    // Positions 0 and 1 pass, 0 and 0 do not.
    if (form_->uploadBeforeCombo->currentIndex() == kFtpFirstTimeEntry &&
        form_->uploadAfterCombo->currentIndex() == kFtpFirstTimeEntry) {
        showCaution(QStringLiteral("Only one of alarm can be 0 sec."));
        return;
    }
    const int port = form_->serverPortSpin->value();
    // Both ends are allowed: 1 and 65535 pass, 0 and 65536 are refused and the dialog stays open.
    if (port < kLowestPort || port > kHighestPort) {
        refuseOutsideRange(kLowestPort, kHighestPort, QStringLiteral(" in port number."));
        return;
    }
    UiAlarmActionDialog::accept();
}

void UiAlarmActionFtpDialog::showBlockAgain() {
    loadSetting();
}

// The camera entries come back in the new language with the same one chosen; the time lists are the
// recorder's texts and stay.
void UiAlarmActionFtpDialog::retranslate() {
    titleBar->setTitle(tr("File Transmission via FTP"));
    form_->retranslateUi(contentWidget);
    refillCameraCombo(form_->cameraCombo, cameraSlots_, tr("Camera"));
}
