/*
 * Edits one user of the recorder's user list: account, rights, visible cameras, time span and
 * remote access time. setCurrentChild() turns a user id into a position in the list,
 * refreshSetting() reads cameras and users again, and showUser() fills the widgets from the entry
 * at that position, or from the first free entry for a new user. Presets for the level are applied
 * first and the stored values laid over them. Filling the widgets raises the same change signals
 * as typing, so showUser() clears the modified mark as its last step. Apply and Cancel are enabled
 * only while that mark is set.
 */
#include "setup/user/UiUserSettingForm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QIcon>
#include <QIntValidator>
#include <QMainWindow>
#include <QMessageBox>
#include <QRegularExpressionValidator>

#include <algorithm>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "ui_UiUserSettingForm.h"
#include "widgets/DateEditObjectEventFilter.h"
#include "widgets/KyvCalendarDialog.h"

namespace {

// The number of camera boxes on the form: 16, 16 and 4. channels_ never exceeds it, which keeps
// the loops up to channels_ inside cameraBoxes_.
constexpr int kUserFormMaximumChannels = 36;
// One or more characters from space to tilde, the printable ASCII range; a letter with an accent
// is refused.
const char* const kUserFormPrintable = "[ -~]+";
const QString kUserFormBuiltInAdministrator = QStringLiteral("admin");

} // namespace

UiUserSettingForm::UiUserSettingForm()
    : form_(new Ui::UiUserSettingForm), activationCalendar_(std::make_unique<KyvCalendarDialog>()),
      expiryCalendar_(std::make_unique<KyvCalendarDialog>()) {
    form_->setupUi(this);
    userSetting_.initDataStructure();
    // Taken once and used from then on by userCount() and entryAt(), so the structure has to be
    // set up on the line before.
    userList_ = userSetting_.getRecord();
    // Has to run before connectEdits(), which walks both lists.
    buildBoxLists();
    connectEdits();
    form_->virtualKeyboardPushButton->setIcon(QIcon(QStringLiteral("./images/SoftKeyboard/soft-keyboard.png")));
    // The main window's class lives above this library; its keyboard slot is reached by name.
    if (QMainWindow* mainWindow = UiGlobalHolder::getInstance()->getMainWindow(); mainWindow != nullptr) {
        connect(form_->virtualKeyboardPushButton, SIGNAL(clicked()), mainWindow, SLOT(vKeyboard()));
    }
    form_->backToRootPushButton->hide();
    // Hidden but still members of rightBoxes_, so presets and stored rights go on setting them.
    form_->userCheckBox->hide();
    form_->scheduleCheckBox->hide();
    setUpEdits();
    setUpCalendars();
    installEventFilter(this);
}

UiUserSettingForm::~UiUserSettingForm() {
    delete form_;
}

void UiUserSettingForm::buildBoxLists() {
    // The order is a contract with showRights(), which pairs these boxes with the stored rights by
    // index; a box added or moved here needs the same change there.
    rightBoxes_ = {form_->systemSettingCheckBox, form_->cameraCheckBox, form_->alarmSettingCheckBox,
                   form_->userCheckBox,          form_->scheduleCheckBox, form_->emapCheckBox,
                   form_->powerOffCheckBox,      form_->playbackCheckBox, form_->recordCheckBox};
    // The index is the channel counted from 0: checkBox1_2 has index 16 and stands for the 17th
    // camera, checkBox4_3 has index 35 for the last.
    cameraBoxes_ = {form_->checkBox1,    form_->checkBox2,    form_->checkBox3,    form_->checkBox4,
                    form_->checkBox5,    form_->checkBox6,    form_->checkBox7,    form_->checkBox8,
                    form_->checkBox9,    form_->checkBox10,   form_->checkBox11,   form_->checkBox12,
                    form_->checkBox13,   form_->checkBox14,   form_->checkBox15,   form_->checkBox16,
                    form_->checkBox1_2,  form_->checkBox2_2,  form_->checkBox3_2,  form_->checkBox4_2,
                    form_->checkBox5_2,  form_->checkBox6_2,  form_->checkBox7_2,  form_->checkBox8_2,
                    form_->checkBox9_2,  form_->checkBox10_2, form_->checkBox11_2, form_->checkBox12_2,
                    form_->checkBox13_2, form_->checkBox14_2, form_->checkBox15_2, form_->checkBox16_2,
                    form_->checkBox1_3,  form_->checkBox2_3,  form_->checkBox3_3,  form_->checkBox4_3};
}

void UiUserSettingForm::connectEdits() {
    for (QLineEdit* edit : {form_->userNameLineEdit, form_->passwrodLineEdit, form_->confirmPasswordLineEdit,
                            form_->descriptionLineEdit, form_->remoteAccessTimeLineEdit}) {
        // textChanged also fires when code sets the text, so filling these fields marks the form
        // as modified until setModified(false) follows.
        connect(edit, &QLineEdit::textChanged, this, &UiUserSettingForm::onLineEdittextChanged);
    }
    QList<QAbstractButton*> marking = {form_->checkBoxAll_2, form_->userAuthoriztionRadioButton,
                                       form_->administratorAuthoriaztionRadioButton, form_->enalbeTimeSpanCheckBox,
                                       form_->remoteAccessInfiniteCheckBox};
    for (QCheckBox* box : rightBoxes_) {
        marking.append(box);
    }
    for (QCheckBox* box : cameraBoxes_) {
        marking.append(box);
        connect(box, &QCheckBox::clicked, this, &UiUserSettingForm::onCameraBoxClicked);
    }
    for (QAbstractButton* button : marking) {
        // clicked, unlike toggled, fires only for the operator, so the presets can tick boxes
        // without marking the form.
        connect(button, &QAbstractButton::clicked, this, &UiUserSettingForm::onCheckBoxclicked);
    }
    connect(form_->checkBoxAll_2, &QCheckBox::clicked, this, &UiUserSettingForm::onallCheckBoxclicked);
}

void UiUserSettingForm::setUpEdits() {
    const QRegularExpression printable(QString::fromLatin1(kUserFormPrintable));
    form_->userNameLineEdit->setValidator(new QRegularExpressionValidator(printable, this));
    form_->passwrodLineEdit->setValidator(new QRegularExpressionValidator(printable, this));
    form_->confirmPasswordLineEdit->setValidator(new QRegularExpressionValidator(printable, this));
    // Whole numbers from 1 up to the largest 32-bit signed value; 0 is no way to say "unlimited",
    // which has its own check box.
    form_->remoteAccessTimeLineEdit->setValidator(new QIntValidator(1, 2147483647, this));
    for (QDateEdit* edit : {form_->activationDateEdit, form_->expioryDateEdit}) {
        edit->setTimeSpec(Qt::OffsetFromUTC);
        edit->setCalendarPopup(true);
    }
}

// Gives each date edit its own filter and calendar, once, from the constructor. Not to be confused
// with setupCalendars(), spelt with a small "u", which runs whenever a user is shown or the
// language changes.
void UiUserSettingForm::setUpCalendars() {
    activationFilter_ = new DateEditObjectEventFilter(this);
    expiryFilter_ = new DateEditObjectEventFilter(this);
    form_->activationDateEdit->installEventFilter(activationFilter_);
    form_->expioryDateEdit->installEventFilter(expiryFilter_);
    connect(activationFilter_, &DateEditObjectEventFilter::showCalander, this,
            &UiUserSettingForm::oncalanderPushButtonclicked);
    connect(expiryFilter_, &DateEditObjectEventFilter::showCalander, this,
            &UiUserSettingForm::oncalanderPushButton2_clicked);
    activationCalendar_->setDateEdit(form_->activationDateEdit);
    expiryCalendar_->setDateEdit(form_->expioryDateEdit);
}

bool UiUserSettingForm::isModified() {
    return modified_;
}

// The one place that changes the mark, so the two buttons cannot get out of step with it.
void UiUserSettingForm::setModified(bool modified) {
    modified_ = modified;
    form_->applyUserPushButton->setEnabled(modified);
    form_->cancelUserPushButton->setEnabled(modified);
}

void UiUserSettingForm::apply() {
    on_applyUserPushButton_clicked();
}

int UiUserSettingForm::userCount() const {
    // The count is bounded before use: a negative one reads as 0 and one above the capacity as the
    // capacity, so loops over the users stay inside the array.
    return std::clamp<int>(userList_->count, 0, IfUserSetting::kCapacity);
}

UserEntry* UiUserSettingForm::entryAt(int position) const {
    // Checked against the capacity and not the count, because showUser() asks for the entry just
    // past the last user: with 3 users, entryAt(3) is the free one for a new user. The result
    // points into the shared list and is no copy.
    if (position < 0 || position >= IfUserSetting::kCapacity) {
        return nullptr;
    }
    return static_cast<UserEntry*>(userList_->entries) + position;
}

void UiUserSettingForm::setCurrentChild(int id) {
    // -1 stands for a new user. It also remains when the id is not found in the fresh list, so the
    // next showUser() then offers an empty user. Nothing is displayed here.
    position_ = -1;
    userSetting_.getUserList();
    if (id == -1) {
        return;
    }
    for (int position = 0; position < userCount(); ++position) {
        if (entryAt(position)->id == id) {
            position_ = position;
            return;
        }
    }
}

void UiUserSettingForm::refreshSetting() {
    cameraSetting_.getCameraList();
    const int channels = cameraSetting_.getRecord()->capacity;
    // A capacity of 16 gives 16 channels and 64 gives 36; 0 or less, which tells nothing useful,
    // also gives 36, so that no box is hidden.
    channels_ = channels > 0 ? std::min(channels, kUserFormMaximumChannels) : kUserFormMaximumChannels;
    userSetting_.clearUserList();
    userSetting_.getUserList();
    showUser();
}

void UiUserSettingForm::showUser() {
    if (position_ == -1) {
        // With a full list there is no entry to edit, and the form stays as it was.
        if (userCount() + 1 <= IfUserSetting::kCapacity) {
            editing_ = entryAt(userCount());
            resetForNewUser();
            setupCalendars();
            setModified(false);
        }
        return;
    }
    // The list may have become shorter since the position was found; the form then keeps its
    // content.
    if (position_ < 0 || position_ >= userCount()) {
        return;
    }
    editing_ = entryAt(position_);
    const UserEntry& user = *editing_;
    // Any level other than 0 is shown as administrator, with the presets alone; the stored rights
    // and cameras of such a user are not displayed.
    if (user.account.level != 0) {
        form_->administratorAuthoriaztionRadioButton->setChecked(true);
        applyLevelPreset(kAdministratorLevel);
        applyChannelPreset(kAdministratorLevel);
    } else {
        form_->userAuthoriztionRadioButton->setChecked(true);
        form_->authorizationLevelGroupBox->setEnabled(true);
        // The presets come first because they enable the groups and boxes; showRights() and
        // showChannelRights() then replace the ticks with the stored ones.
        applyLevelPreset(kUserLevel);
        applyChannelPreset(kUserLevel);
        showRights(user.rights);
        showChannelRights(user.account.cameras);
    }
    form_->descriptionLineEdit->setText(FixedTextField::read(user.account.description));
    form_->passwrodLineEdit->setText(FixedTextField::read(user.account.password));
    // The same stored password fills both fields, so an untouched form holds a matching pair.
    form_->confirmPasswordLineEdit->setText(FixedTextField::read(user.account.password));
    const QString name = FixedTextField::read(user.account.userName);
    form_->userNameLineEdit->setText(name);
    // For an administrator the preset has already disabled the time span and remote access groups,
    // so the stored times are left out.
    if (user.account.level == 0) {
        showTimes(user);
    }
    form_->remoteAccessTimeLineEdit->setText(QString::asprintf("%d", user.remoteAccess.remoteAccessTime));
    // The built-in account can change neither name nor level. The other branch has to enable the
    // name again, as the edit may still be locked from showing this account; the level group was
    // already enabled by the preset.
    if (name == kUserFormBuiltInAdministrator) {
        form_->authorizationLevelGroupBox->setEnabled(false);
        form_->userNameLineEdit->setEnabled(false);
    } else {
        form_->userNameLineEdit->setEnabled(true);
    }
    setupCalendars();
    // Has to stay last: the texts and dates set above have marked the form as modified.
    setModified(false);
}

void UiUserSettingForm::showTimes(const UserEntry& user) {
    if (user.timeSpan.enabled == 1) {
        form_->enalbeTimeSpanCheckBox->setChecked(true);
        setDateEditsEnabled(true);
        QDateTime activation;
        QDateTime expiry;
        deviceTimeToDateTime(&user.timeSpan.activation, activation);
        deviceTimeToDateTime(&user.timeSpan.expiry, expiry);
        form_->activationDateEdit->setDate(activation.date());
        form_->expioryDateEdit->setDate(expiry.date());
    } else {
        form_->enalbeTimeSpanCheckBox->setChecked(false);
        // Without a time span both edits show the present moment and are locked, so no date of the
        // previously shown user stays visible.
        form_->activationDateEdit->setDateTime(QDateTime::currentDateTime());
        form_->expioryDateEdit->setDateTime(QDateTime::currentDateTime());
        setDateEditsEnabled(false);
    }
    const bool infinite = user.remoteAccess.unlimited == 1;
    form_->remoteAccessInfiniteCheckBox->setChecked(infinite);
    // The time can be edited only when access is limited; showUser() fills in the stored number
    // either way.
    form_->remoteAccessTimeLineEdit->setEnabled(!infinite);
}

void UiUserSettingForm::setDateEditsEnabled(bool enabled) {
    form_->activationDateEdit->setEnabled(enabled);
    form_->expioryDateEdit->setEnabled(enabled);
}

void UiUserSettingForm::setDatesToday() {
    form_->activationDateEdit->setDate(QDate::currentDate());
    form_->expioryDateEdit->setDate(QDate::currentDate());
}

void UiUserSettingForm::applyLevelPreset(int level) {
    const bool user = level != kAdministratorLevel;
    for (QGroupBox* group : {form_->authorizationLevelGroupBox, form_->visibleCameraGroupBox,
                             form_->remoteAccessTimeGroupBox, form_->groupBox_2, form_->timeSpanGroupBox}) {
        // Enabled for both levels first, because the user shown before may have left some of them
        // disabled; the administrator branch then locks its two again.
        group->setEnabled(true);
    }
    for (QCheckBox* box : rightBoxes_) {
        box->setChecked(true);
        // An administrator holds the rights on the form and cannot give them up, so the boxes are
        // ticked and locked; for a user they are ticked as a starting point.
        box->setEnabled(user);
    }
    form_->remoteAccessInfiniteCheckBox->setChecked(true);
    setDatesToday();
    if (!user) {
        form_->remoteAccessTimeGroupBox->setEnabled(false);
        form_->timeSpanGroupBox->setEnabled(false);
        form_->enalbeTimeSpanCheckBox->setChecked(false);
        setDateEditsEnabled(false);
        return;
    }
    // Follows from the unlimited box ticked above: there is no time to enter until the operator
    // unticks it.
    form_->remoteAccessTimeLineEdit->setEnabled(false);
    form_->enalbeTimeSpanCheckBox->setChecked(true);
    setDateEditsEnabled(true);
    // The exception to the loop above: managing users is not offered to an ordinary user by the
    // preset.
    form_->userCheckBox->setChecked(false);
    form_->userCheckBox->setEnabled(false);
}

void UiUserSettingForm::resetForNewUser() {
    form_->userNameLineEdit->setEnabled(true);
    for (QCheckBox* box : rightBoxes_) {
        box->setChecked(false);
        box->setEnabled(true);
    }
    form_->checkBoxAll_2->setChecked(false);
    for (QCheckBox* box : cameraBoxes_) {
        box->setChecked(false);
    }
    form_->userAuthoriztionRadioButton->setChecked(true);
    form_->enalbeTimeSpanCheckBox->setChecked(true);
    setDateEditsEnabled(true);
    form_->activationDateEdit->setDate(QDate::currentDate());
    form_->expioryDateEdit->setDate(QDate::currentDate().addDays(1));
    // Not editable at first, since the preset below ticks unlimited access; the number is ready
    // for when that is unticked.
    form_->remoteAccessTimeLineEdit->setText(QStringLiteral("30"));
    form_->descriptionLineEdit->clear();
    form_->passwrodLineEdit->clear();
    form_->confirmPasswordLineEdit->clear();
    form_->userNameLineEdit->clear();
    // The presets have the last word on the boxes: those cleared above end up ticked again, except
    // for user management.
    applyLevelPreset(kUserLevel);
    applyChannelPreset(kUserLevel);
    setModified(false);
}

void UiUserSettingForm::applyChannelPreset(int level) {
    const bool user = level != kAdministratorLevel;
    form_->checkBoxAll_2->setChecked(false);
    for (int channel = 0; channel < cameraBoxes_.size(); ++channel) {
        QCheckBox* box = cameraBoxes_[channel];
        box->setChecked(true);
        box->setEnabled(user);
        // With 16 channels the boxes at index 16 to 35 are hidden; they are ticked all the same,
        // as the loop covers the whole list.
        box->setHidden(channel >= channels_);
    }
    // Ticked for a user only; an administrator sees it unticked and locked although the cameras
    // themselves are ticked.
    form_->checkBoxAll_2->setChecked(user);
    form_->checkBoxAll_2->setEnabled(user);
}

void UiUserSettingForm::showChannelRights(const int32_t* visibleCameras) {
    form_->checkBoxAll_2->setChecked(false);
    bool all = true;
    for (int channel = 0; channel < cameraBoxes_.size(); ++channel) {
        QCheckBox* box = cameraBoxes_[channel];
        const bool shown = channel < channels_;
        // The array is read only for shown channels, so it needs at least channels_ entries. Just
        // the value 1 counts as visible, and hidden boxes end up unticked.
        box->setChecked(shown && visibleCameras[channel] == 1);
        box->setHidden(!shown);
        // Hidden channels do not count. With 4 channels and the flags 1, 1, 0, 1 the box for all
        // cameras stays off.
        all = all && (!shown || box->isChecked());
    }
    form_->checkBoxAll_2->setChecked(all);
}

void UiUserSettingForm::showRights(const UserRightsBlock& rights) {
    // In the order of rightBoxes_, one value for each box.
    const QList<int32_t> granted = {rights.systemSetting, rights.camera,   rights.alarmSetting,
                                    rights.userManagement, rights.schedule, rights.emap,
                                    rights.powerOff,      rights.playback, rights.record};
    for (int index = 0; index < rightBoxes_.size(); ++index) {
        rightBoxes_[index]->setEnabled(true);
        rightBoxes_[index]->setChecked(granted[index] != 0);
    }
    // Schedule depends on camera or alarm settings: with neither granted it is unticked and
    // locked, whatever the stored right says.
    if (!form_->cameraCheckBox->isChecked() && !form_->alarmSettingCheckBox->isChecked()) {
        form_->scheduleCheckBox->setChecked(false);
        form_->scheduleCheckBox->setEnabled(false);
    }
}

void UiUserSettingForm::onCameraBoxClicked(bool checked) {
    // One more box unticked while the box for all is already off changes nothing.
    if (!checked && !form_->checkBoxAll_2->isChecked()) {
        return;
    }
    // Unticking skips the loop and turns the box for all off; ticking turns it on only if the
    // other shown cameras are ticked too, so the last of 16 does it.
    bool all = checked;
    for (int channel = 0; channel < channels_ && all; ++channel) {
        all = cameraBoxes_[channel]->isChecked();
    }
    // setChecked() does not raise clicked, so onallCheckBoxclicked() does not run; if it did,
    // unticking one camera would clear them all.
    form_->checkBoxAll_2->setChecked(all);
}

void UiUserSettingForm::onallCheckBoxclicked(bool checked) {
    for (int channel = 0; channel < cameraBoxes_.size(); ++channel) {
        const bool shown = channel < channels_;
        // Hidden boxes are unticked even when all are chosen, so only channels below channels_ can
        // end up ticked.
        cameraBoxes_[channel]->setChecked(shown && checked);
        cameraBoxes_[channel]->setHidden(!shown);
    }
}

void UiUserSettingForm::onLineEdittextChanged(const QString&) {
    setModified(true);
}

void UiUserSettingForm::onCheckBoxclicked() {
    setModified(true);
}

void UiUserSettingForm::on_activationDateEdit_dateTimeChanged(const QDateTime&) {
    // Also reached when code sets the date, which is one more reason why showUser() clears the
    // mark at its end.
    setModified(true);
}

void UiUserSettingForm::on_expioryDateEdit_dateTimeChanged(const QDateTime&) {
    setModified(true);
}

void UiUserSettingForm::on_userAuthoriztionRadioButton_clicked(bool checked) {
    if (checked) {
        // Choosing a level starts over from its preset: rights, cameras and dates picked before
        // are replaced.
        applyLevelPreset(kUserLevel);
        applyChannelPreset(kUserLevel);
    }
}

void UiUserSettingForm::on_administratorAuthoriaztionRadioButton_clicked(bool checked) {
    if (checked) {
        applyLevelPreset(kAdministratorLevel);
        applyChannelPreset(kAdministratorLevel);
    }
}

void UiUserSettingForm::on_remoteAccessInfiniteCheckBox_clicked(bool checked) {
    form_->remoteAccessTimeLineEdit->setEnabled(!checked);
}

void UiUserSettingForm::on_enalbeTimeSpanCheckBox_clicked(bool checked) {
    setDateEditsEnabled(checked);
    // Both dates go back to the present moment on ticking and on unticking alike.
    form_->activationDateEdit->setDateTime(QDateTime::currentDateTime());
    form_->expioryDateEdit->setDateTime(QDateTime::currentDateTime());
}

void UiUserSettingForm::on_cancelUserPushButton_clicked() {
    // Refills the fields from the list in memory, without asking the recorder again.
    showUser();
    // Needed although showUser() clears the mark itself, because it returns early when the list is
    // full or the position is out of range.
    setModified(false);
}

void UiUserSettingForm::on_backToRootPushButton_clicked() {
    if (!modified_) {
        return;
    }
    switch (askApplyModifiedConfiguration()) {
    case QMessageBox::Yes:
        on_applyUserPushButton_clicked();
        break;
    case QMessageBox::No:
        showUser();
        setModified(false);
        break;
    // Any other answer leaves the edits and the modified mark as they are.
    default:
        break;
    }
}

void UiUserSettingForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
        setupCalendars();
    }
    UiFormObject::changeEvent(event);
}
