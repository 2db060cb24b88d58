/*
 * Turns what is entered on the form into one account record and sends it to the recorder. Apply
 * runs checkInput first, then saveUser, which lets fillUserRecord write the widgets into a slot of
 * the user list before userSetting_ sends it. position_ chooses the route: -1 adds an account
 * behind the last one, an existing position changes that entry. The form is shown again and marked
 * unmodified after both steps succeed.
 */
#include <QCheckBox>
#include <QCoreApplication>

#include <cstring>

#include "core/FixedTextField.h"
#include "interface/setup/common/IfSystemConfiguration.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/CautionUnlessApplied.h"
#include "setup/user/UiUserSettingForm.h"
#include "ui_UiUserSettingForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kUserApplyWarningType = 3;
constexpr int kUserApplyApplied = 1;
constexpr int kNameOrPasswordCode = 2000011;
constexpr int kNameCharactersCode = 2000012;
constexpr int kNameUsedCode = 2000014;
constexpr int kNextLoginCode = 2000040;

QString userApplyErrorText(int code) {
    return UiGlobalHolder::getInstance()->getErrorText(code);
}

QString userApplyErrorTitle() {
    return QCoreApplication::translate("UiUserSettingForm", "Error");
}

} // namespace

void UiUserSettingForm::on_applyUserPushButton_clicked() {
    if (!checkInput() || !saveUser()) {
        return;
    }
    // showUser comes before the flag is cleared, so that change signals raised while it runs
    // cannot leave the form marked as modified.
    showUser();
    setModified(false);
    emit settingChangedSignal(nullptr);
    showMessageBox(QCoreApplication::translate("UiUserSettingForm", "Warning"), userApplyErrorText(kNextLoginCode),
                   kUserApplyWarningType, this);
}

// The checks run in a fixed order and stop at the first failure: the name "a b" together with an
// empty access time reports just the name.
bool UiUserSettingForm::checkInput() {
    const QString name = form_->userNameLineEdit->text();
    QString title;
    QString text;
    if (name.isEmpty()) {
        title = userApplyErrorTitle();
        text = userApplyErrorText(kNameOrPasswordCode);
    } else if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('%'))) {
        title = userApplyErrorTitle();
        text = userApplyErrorText(kNameCharactersCode);
    } else if (form_->enalbeTimeSpanCheckBox->isChecked() &&
               form_->activationDateEdit->date() > form_->expioryDateEdit->date()) {
        // Whole days are compared, so the same day in both edits passes; collectTimes stretches it
        // from 00:00 to 23:59:59.999.
        text = QCoreApplication::translate("QObject", "Activation Date is bigger than Expiory Date Edit!!");
    } else if (isNameUsedByOther(name)) {
        text = userApplyErrorText(kNameUsedCode);
    } else if (!form_->remoteAccessInfiniteCheckBox->isChecked() && form_->remoteAccessTimeLineEdit->text().isEmpty()) {
        title = userApplyErrorTitle();
        text = tr("Remote access time is not complete!");
    } else if (!passwordsMatch(false)) {
        title = userApplyErrorTitle();
        text = userApplyErrorText(kNameOrPasswordCode);
    } else {
        return true;
    }
    showMessageBox(title, text, kUserApplyWarningType, this);
    return false;
}

// A refused add keeps the new account and what was entered, so that the next Apply tries it again.
bool UiUserSettingForm::saveUser() {
    UserEntry* record = fillUserRecord();
    if (record == nullptr) {
        return false;
    }
    if (position_ == -1) {
        // Taken before addUser, because the new record sits right behind the counted entries: with
        // 3 accounts it is at index 3.
        const int added = userCount();
        userSetting_.addUser(record);
        if (!cautionUnlessApplied(userSetting_.lastResult(), this)) {
            return false;
        }
        position_ = added;
        // position_ fits the reloaded list as long as the new account keeps this index there.
        userSetting_.getUserList();
        return true;
    }
    userSetting_.setUser(position_);
    if (!cautionUnlessApplied(userSetting_.lastResult(), this)) {
        return false;
    }
    userSetting_.getUser(position_);
    return true;
}

UserEntry* UiUserSettingForm::fillUserRecord() {
    UserEntry* target = nullptr;
    if (position_ == -1) {
        if (userCount() + 1 > IfUserSetting::kCapacity) {
            return nullptr;
        }
        // This slot lies one past the counted entries, which is why the capacity is checked first.
        // The count itself is not raised here.
        target = entryAt(userCount());
        target->id = -1;
    } else if (position_ >= 0 && position_ < userCount()) {
        target = entryAt(position_);
    } else {
        return nullptr;
    }
    // The id and the two type fields are saved because the memset below clears the whole entry.
    // Clearing also leaves 0 in any camera flags beyond channels_.
    const int32_t id = target->id;
    const int32_t activationForm = target->timeSpan.activation.type;
    const int32_t expiryForm = target->timeSpan.expiry.type;
    std::memset(target, 0, sizeof(UserEntry));
    target->id = id;
    target->account.cameraCount = channels_;
    target->timeSpan.activation.type = activationForm;
    target->timeSpan.expiry.type = expiryForm;
    collectRights(target->rights);
    collectChannelRights(target->account);
    target->account.level = form_->administratorAuthoriaztionRadioButton->isChecked() ? kAdministratorLevel : kUserLevel;
    collectTimes(*target);
    bool number = false;
    // The text "90" stores 90, while an empty text fails the conversion and stores 0; checkInput
    // lets an empty text through only when unlimited access is ticked.
    const int minutes = form_->remoteAccessTimeLineEdit->text().toInt(&number, 10);
    target->remoteAccess.remoteAccessTime = number ? minutes : 0;
    target->remoteAccess.unlimited = form_->remoteAccessInfiniteCheckBox->isChecked() ? 1 : 0;
    FixedTextField::write(target->account.description, form_->descriptionLineEdit->text());
    FixedTextField::write(target->account.password, form_->passwrodLineEdit->text());
    FixedTextField::write(target->account.userName, form_->userNameLineEdit->text());
    editing_ = target;
    return target;
}

void UiUserSettingForm::collectRights(UserRightsBlock& rights) const {
    // The order must match rightBoxes_: box 0 fills systemSetting and box 8 fills record. More
    // than nine boxes would index past this table.
    int32_t* const granted[] = {&rights.systemSetting, &rights.camera,   &rights.alarmSetting,
                                &rights.userManagement, &rights.schedule, &rights.emap,
                                &rights.powerOff,      &rights.playback, &rights.record};
    for (int index = 0; index < rightBoxes_.size(); ++index) {
        *granted[index] = rightBoxes_[index]->isChecked() ? 1 : 0;
    }
    // Set after the loop because it overrides box 4: the schedule right is granted whatever that
    // box says.
    rights.schedule = 1;
}

void UiUserSettingForm::collectChannelRights(UserAccountBlock& account) const {
    for (int channel = 0; channel < channels_; ++channel) {
        account.cameras[channel] = cameraBoxes_[channel]->isChecked() ? 1 : 0;
    }
}

// The valid period runs from the first to the last moment of its two days.
void UiUserSettingForm::collectTimes(UserEntry& user) {
    form_->activationDateEdit->setTime(QTime(0, 0));
    form_->expioryDateEdit->setTime(QTime(23, 59, 59, 999));
    user.timeSpan.enabled = form_->enalbeTimeSpanCheckBox->isChecked() ? 1 : 0;
    // Marking the picked days as UTC keeps a local offset or a daylight saving change from moving
    // them.
    QDateTime activation(form_->activationDateEdit->date(), QTime(0, 0), Qt::UTC);
    QDateTime expiry(form_->expioryDateEdit->date(), QTime(23, 59, 59, 999), Qt::UTC);
    dateTimeToDeviceTime(&user.timeSpan.activation, activation);
    dateTimeToDeviceTime(&user.timeSpan.expiry, expiry);
}

// In prefix mode the confirmation "sec" matches the password "secret" and "set" does not, so a
// half typed confirmation counts as right. A confirmation longer than the password fails in both
// modes.
bool UiUserSettingForm::passwordsMatch(bool prefixOnly) const {
    const QString password = form_->passwrodLineEdit->text();
    const QString confirmation = form_->confirmPasswordLineEdit->text();
    return prefixOnly ? password.left(confirmation.size()) == confirmation : password == confirmation;
}

bool UiUserSettingForm::isNameUsedByOther(const QString& name) const {
    // A new account has position_ -1, which equals no index, so it is compared with all entries;
    // an existing account skips its own.
    for (int position = 0; position < userCount(); ++position) {
        if (position != position_ && FixedTextField::read(entryAt(position)->account.userName) == name) {
            return true;
        }
    }
    return false;
}
