/*
 * Edits the e-mail action of one alarm rule, moving it between the form's widgets and the caller's
 * block as an AlarmMailEntry. The caller hands over block, capabilities and cameras with
 * setSettingTarget first, since initSetting builds the lists and defaults from them. Edits run
 * into onContentModified, which raises modified_, and saveSetting writes the block only while that
 * flag is up. Checking, saving and the test mail all read the form through enteredMail, so they
 * work on the same values. Filling the form by code can raise the flag too, so initSetting and
 * reject lower it afterwards.
 */
#include "setup/alarm/UiAlarmActionEmailDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>

#include <algorithm>

#include "core/FixedTextField.h"
#include "interface/setup/alarm/AlarmMailEntry.h"
#include "interface/setup/alarm/AlarmRuleBounds.h"
#include "interface/setup/common/IfRequestBase.h"
#include "setup/MainWindowCentring.h"
#include "setup/UiCautionBox.h"
#include "setup/UiDialogTitleBar.h"
#include "ui_UiAlarmActionEmailDialog.h"

namespace {

constexpr int kMailNewRule = -1;
// The usual SMTP port, shown for a new rule and also in place of a stored port of 0.
constexpr int kMailDefaultPort = 25;
// The spin box takes five digits; OK holds the port to a real one.
constexpr int kMailHighestTypedPort = 99999;
// Shared by the server, the addresses and the subject. QLineEdit cuts text set by code as well, so
// a longer stored text is shown shortened.
constexpr int kMailAddressLength = 127;
constexpr int kMailLoginLength = 31;
constexpr int kMailLowestInterval = 1;
constexpr int kMailHighestTypedInterval = 99;

} // namespace

UiAlarmActionEmailDialog::UiAlarmActionEmailDialog(QWidget* parent)
    : UiSetupBaseDialog(parent, tr("Send E-Mail")), form_(new Ui::UiAlarmActionEmailDialog) {
    form_->setupUi(contentWidget);
    setSoftKeyboardButtonHidden(false);
    form_->serverPortSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    form_->mailNoticeIntervalSpin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Holds only until initSetting, where resetFields widens the upper end to
    // kMailHighestTypedPort.
    form_->serverPortSpin->setRange(AlarmMailEntry::kLowestPort, AlarmMailEntry::kHighestPort);
    connect(form_->mailTestButton, &QPushButton::clicked, this,
            &UiAlarmActionEmailDialog::on_mailTestButton_clicked);
    connectEdits();
    // Linked after connectEdits: slots run in the order they were connected, so onContentModified
    // has run before the message is cut.
    setMessageLimitLinked(true);
}

UiAlarmActionEmailDialog::~UiAlarmActionEmailDialog() {
    // The generated form struct holds just pointers; the widgets belong to contentWidget. The
    // block and the capabilities are the caller's and are not deleted here.
    delete form_;
}

void UiAlarmActionEmailDialog::connectEdits() {
    for (QLineEdit* edit :
         {form_->serverNameEdit, form_->serverIdEdit, form_->serverPasswordEdit, form_->mailFromEdit,
          form_->mailToEdit, form_->mailCcEdit, form_->mailSubjectEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &UiAlarmActionEmailDialog::onContentModified);
    }
    for (QSpinBox* spin : {form_->serverPortSpin, form_->mailNoticeIntervalSpin}) {
        connect(spin, &QSpinBox::valueChanged, this, &UiAlarmActionEmailDialog::onContentModified);
    }
    for (QCheckBox* check : {form_->serverAuthenticationCheck, form_->snapshotEnableCheck}) {
        // The clicked signal does not fire for setChecked, so filling the form does not raise
        // modified_ through the check boxes.
        connect(check, &QCheckBox::clicked, this, &UiAlarmActionEmailDialog::onContentModified);
    }
    for (QComboBox* combo : {form_->snapshotCameraCombo, form_->snapshotVideoSizeCombo}) {
        // Fires also when code clears or refills a list, which is why changeEvent blocks it.
        connect(combo, &QComboBox::currentIndexChanged, this, &UiAlarmActionEmailDialog::onContentModified);
    }
    connect(form_->mailMsgEdit, &QPlainTextEdit::textChanged, this,
            &UiAlarmActionEmailDialog::onContentModified);
}

// Switches only the length limit of the message; the link from the same signal to
// onContentModified stays. Qt::UniqueConnection keeps a repeated call with true from making the
// slot run twice per change.
void UiAlarmActionEmailDialog::setMessageLimitLinked(bool linked) {
    if (linked) {
        connect(form_->mailMsgEdit, &QPlainTextEdit::textChanged, this,
                &UiAlarmActionEmailDialog::on_mailMsgEdit_textChanged, Qt::UniqueConnection);
    } else {
        disconnect(form_->mailMsgEdit, &QPlainTextEdit::textChanged, this,
                   &UiAlarmActionEmailDialog::on_mailMsgEdit_textChanged);
    }
}

void UiAlarmActionEmailDialog::setSettingTarget(AlarmMailBlock* block,
                                                const AlarmActionCapability* capability,
                                                const CameraSettingList* cameras) {
    // The pointers are kept, so what they point to has to live as long as the dialog uses it. The
    // fields do not change until the block is loaded.
    block_ = block;
    capability_ = capability;
    cameraSlots_ = cameras != nullptr ? countWithin(cameras->capacity, AlarmRuleBounds::kCameras) : 0;
}

void UiAlarmActionEmailDialog::initSetting(int alarmIndex) {
    alarmIndex_ = alarmIndex;
    resetFields();
    fillLists();
    // The stored values go in after the defaults and the lists, because a combo box can only take
    // a position whose entry already exists.
    if (alarmIndex_ != kMailNewRule) {
        loadFromBlock();
    }
    // Has to come last, because the setters above fire the signals that raise modified_.
    modified_ = false;
}

void UiAlarmActionEmailDialog::resetFields() {
    form_->serverNameEdit->setMaxLength(kMailAddressLength);
    form_->serverNameEdit->clear();
    // The range is set before the value because a spin box clamps what it is given. The wide upper
    // end lets a typed 70000 stay in the box for checkSettingInfo to judge.
    form_->serverPortSpin->setRange(AlarmMailEntry::kLowestPort, kMailHighestTypedPort);
    form_->serverPortSpin->setValue(kMailDefaultPort);
    for (QLineEdit* login : {form_->serverIdEdit, form_->serverPasswordEdit}) {
        login->setMaxLength(kMailLoginLength);
        login->clear();
    }
    form_->serverAuthenticationCheck->setChecked(false);
    for (QLineEdit* address :
         {form_->mailFromEdit, form_->mailToEdit, form_->mailCcEdit, form_->mailSubjectEdit}) {
        address->setMaxLength(kMailAddressLength);
        address->clear();
    }
    form_->mailMsgEdit->clear();
    form_->snapshotEnableCheck->setChecked(false);
    form_->mailNoticeIntervalSpin->setRange(kMailLowestInterval, kMailHighestTypedInterval);
    // The range just set clamps the default too: a capability default of 120 would show as 99.
    form_->mailNoticeIntervalSpin->setValue(
        capability_ != nullptr ? capability_->EmailNoticeInterval.defaultValue : kMailLowestInterval);
}

void UiAlarmActionEmailDialog::fillLists() {
    fillCameraList();
    fillVideoSizeList();
    // Tells changeEvent that the combo boxes now hold the rule's lists and no longer the form's
    // own entries.
    listsFilled_ = true;
}

void UiAlarmActionEmailDialog::fillCameraList() {
    QComboBox* cameras = form_->snapshotCameraCombo;
    cameras->clear();
    for (int camera = 0; camera < cameraSlots_; ++camera) {
        // Position and item data count from 0, the text from 1 with two digits: camera 0 reads
        // "Camera 01", camera 11 reads "Camera 12".
        cameras->addItem(tr("Camera") + QStringLiteral(" %1").arg(camera + 1, 2, 10, QLatin1Char('0')),
                         camera);
    }
}

void UiAlarmActionEmailDialog::fillVideoSizeList() {
    QComboBox* sizes = form_->snapshotVideoSizeCombo;
    // Cleared before the check below, so that the sizes of an earlier capability do not stay
    // behind when the new one has none.
    sizes->clear();
    if (capability_ == nullptr || capability_->EmailVideoSize.listValue.entries == nullptr) {
        return;
    }
    const CapabilityListValue& list = capability_->EmailVideoSize.listValue;
    const int count = countWithin(list.count, KYVCST_LIST_SLOTS);
    for (int size = 0; size < count; ++size) {
        sizes->addItem(FixedTextField::read(list.entries[size]));
    }
}

void UiAlarmActionEmailDialog::loadFromBlock() {
    if (block_ == nullptr) {
        return;
    }
    // The limit is off while the stored text goes in, so the trimming slot does not act on it. The
    // null check stands above this line, so no path returns with the limit unlinked.
    setMessageLimitLinked(false);
    showEntry(AlarmMailEntry::fromBlock(*block_));
    setMessageLimitLinked(true);
}

void UiAlarmActionEmailDialog::showEntry(const AlarmMailEntry& entry) {
    form_->serverNameEdit->setText(entry.smtpServer);
    if (entry.smtpPort == 0) {
        qDebug("==================port is 0");
    }
    form_->serverPortSpin->setValue(entry.smtpPort == 0 ? kMailDefaultPort : entry.smtpPort);
    form_->serverAuthenticationCheck->setChecked(entry.authentication);
    form_->serverIdEdit->setText(entry.userName);
    form_->serverPasswordEdit->setText(entry.password);
    form_->mailFromEdit->setText(entry.from);
    form_->mailToEdit->setText(entry.to);
    form_->mailCcEdit->setText(entry.cc);
    form_->mailSubjectEdit->setText(entry.subject);
    form_->mailMsgEdit->setPlainText(entry.message);
    form_->mailNoticeIntervalSpin->setValue(entry.noticeInterval);
    form_->snapshotEnableCheck->setChecked(entry.snapshot);
    // A position outside the list leaves the box with no entry chosen.
    form_->snapshotCameraCombo->setCurrentIndex(entry.snapshotCamera);
    form_->snapshotVideoSizeCombo->setCurrentIndex(entry.snapshotVideoSize);
}

// Takes the fields as they stand; judging them is a separate step in checkSettingInfo.
AlarmMailEntry UiAlarmActionEmailDialog::enteredMail() const {
    AlarmMailEntry entry;
    entry.smtpServer = form_->serverNameEdit->text();
    entry.smtpPort = form_->serverPortSpin->value();
    entry.authentication = form_->serverAuthenticationCheck->isChecked();
    entry.userName = form_->serverIdEdit->text();
    entry.password = form_->serverPasswordEdit->text();
    entry.from = form_->mailFromEdit->text();
    entry.to = form_->mailToEdit->text();
    entry.cc = form_->mailCcEdit->text();
    entry.subject = form_->mailSubjectEdit->text();
    entry.message = form_->mailMsgEdit->toPlainText();
    entry.noticeInterval = form_->mailNoticeIntervalSpin->value();
    entry.snapshot = form_->snapshotEnableCheck->isChecked();
    entry.snapshotCamera = form_->snapshotCameraCombo->currentIndex();
    entry.snapshotVideoSize = form_->snapshotVideoSizeCombo->currentIndex();
    return entry;
}

void UiAlarmActionEmailDialog::saveSetting() {
    // Returning here keeps the block exactly as stored, including values the widgets could show
    // only clamped or cut.
    if (!modified_) {
        qDebug() << "no change email";
        return;
    }
    if (block_ != nullptr) {
        enteredMail().writeTo(*block_);
    }
    modified_ = false;
}

bool UiAlarmActionEmailDialog::fillTestBlock(AlarmMailBlock* testBlock) {
    // The null test comes first, so a missing block gives false without a caution box, while a
    // failed check has already shown one.
    if (testBlock == nullptr || checkSettingInfo() == 0) {
        return false;
    }
    enteredMail().writeTo(*testBlock);
    return true;
}

int UiAlarmActionEmailDialog::checkSettingInfo() {
    const QString fault =
        enteredMail().firstFault(capability_ != nullptr ? &capability_->EmailNoticeInterval : nullptr);
    if (fault.isEmpty()) {
        return 1;
    }
    // The fault text is itself the key for the translation in this class's context; without a
    // translation it is shown as it is.
    UiCautionBox::showCaution(
        QCoreApplication::translate("UiAlarmActionEmailDialog", fault.toUtf8().constData()), this);
    return 0;
}

void UiAlarmActionEmailDialog::onContentModified() {
    modified_ = true;
    emit alarmModified();
}

void UiAlarmActionEmailDialog::on_mailTestButton_clicked() {
    emit emailTestClicked();
}

// The overflow before the cursor goes in one edit, so a long paste does not recurse once per character; the
// result is the same: what was just typed or pasted is cut back to the limit.
void UiAlarmActionEmailDialog::on_mailMsgEdit_textChanged() {
    QPlainTextEdit* box = form_->mailMsgEdit;
    // With 250 characters and 10 more pasted at the end the text has 260, an excess of 5, so the
    // five characters before the cursor go. With the cursor at position 3 only three can go.
    const int excess = static_cast<int>(box->toPlainText().size()) - kMessageLimit;
    if (excess <= 0) {
        return;
    }
    QTextCursor cursor = box->textCursor();
    const int removable = std::min(excess, cursor.position());
    if (removable > 0) {
        cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor, removable);
        // The removal fires textChanged again and runs this slot nested; that call ends early once
        // the text is within the limit.
        cursor.removeSelectedText();
    }
    box->setFrameShadow(QFrame::Plain);
}

// Closing with OK leaves modified_ as it is, so the edits wait for saveSetting.
void UiAlarmActionEmailDialog::accept() {
    if (checkSettingInfo() == 1) {
        UiSetupBaseDialog::accept();
    }
}

void UiAlarmActionEmailDialog::reject() {
    // The fields go back to what the block holds, so edits confirmed by an earlier OK but not yet
    // saved are dropped too.
    loadFromBlock();
    modified_ = false;
    UiSetupBaseDialog::reject();
}

// The form's own video sizes come back with the translation; the lists of the rule are shown again in the new
// language, with the same choices.
void UiAlarmActionEmailDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        titleBar->setTitle(tr("Send E-Mail"));
        // The blockers last to the end of this branch and cover both the refilling and the
        // choosing, so a language change does not count as an edit through these boxes.
        const QSignalBlocker cameraBlocker(form_->snapshotCameraCombo);
        const QSignalBlocker sizeBlocker(form_->snapshotVideoSizeCombo);
        // Read before the lists are refilled, because clearing a combo box loses its position.
        const int camera = form_->snapshotCameraCombo->currentIndex();
        const int size = form_->snapshotVideoSizeCombo->currentIndex();
        form_->retranslateUi(contentWidget);
        if (listsFilled_) {
            fillLists();
            form_->snapshotCameraCombo->setCurrentIndex(camera);
            form_->snapshotVideoSizeCombo->setCurrentIndex(size);
        }
    }
    UiSetupBaseDialog::changeEvent(event);
}

void UiAlarmActionEmailDialog::showEvent(QShowEvent* event) {
    UiSetupBaseDialog::showEvent(event);
    MainWindowCentring::centreOnMainWindow(this);
}
