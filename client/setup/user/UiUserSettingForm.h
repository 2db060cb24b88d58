#pragma once

#include <QDateTime>
#include <QList>

#include <memory>

#include "interface/setup/common/IfCameraSetting.h"
#include "interface/setup/common/IfUserSetting.h"
#include "setup/UiFormObject.h"

namespace Ui {
class UiUserSettingForm;
}
class DateEditObjectEventFilter;
class KyvCalendarDialog;
class QCheckBox;
class QDateEdit;

// Creates one user account on the recorder selected in the setup tree, or changes one: name, password,
// description, level, control rights, visible cameras, remote access time and an optional valid period.
// The built-in "admin" keeps its name and level. A refused add stays a new account with what was entered.
// GUI thread only.
class UiUserSettingForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr int kUserLevel = 0;
    static constexpr int kAdministratorLevel = 1;

    UiUserSettingForm();
    ~UiUserSettingForm() override;

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void refreshSetting() override;
    // The account with this user id; -1 for a new account.
    void setCurrentChild(int id) override;

public slots:
    void on_applyUserPushButton_clicked();
    void on_cancelUserPushButton_clicked();
    void on_backToRootPushButton_clicked();
    void onLineEdittextChanged(const QString& text);
    void onCheckBoxclicked();
    void onCameraBoxClicked(bool checked);
    void onallCheckBoxclicked(bool checked);
    void on_activationDateEdit_dateTimeChanged(const QDateTime& dateTime);
    void on_expioryDateEdit_dateTimeChanged(const QDateTime& dateTime);
    void on_userAuthoriztionRadioButton_clicked(bool checked);
    void on_administratorAuthoriaztionRadioButton_clicked(bool checked);
    void on_remoteAccessInfiniteCheckBox_clicked(bool checked);
    void on_enalbeTimeSpanCheckBox_clicked(bool checked);
    void on_confirmPasswordLineEdit_textChanged(const QString& text);
    void on_confirmPasswordLineEdit_editingFinished();
    void on_remoteAccessTimeLineEdit_textChanged(const QString& text);
    void on_userNameLineEdit_textChanged(const QString& text);
    void oncalanderPushButtonclicked();
    void oncalanderPushButton2_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildBoxLists();
    void connectEdits();
    void setUpEdits();
    void setUpCalendars();
    int userCount() const;
    UserEntry* entryAt(int position) const;

    void showUser();
    void resetForNewUser();
    void applyLevelPreset(int level);
    void applyChannelPreset(int level);
    void showRights(const UserRightsBlock& rights);
    void showChannelRights(const int32_t* visibleCameras);
    void showTimes(const UserEntry& user);
    void collectRights(UserRightsBlock& rights) const;
    void collectChannelRights(UserAccountBlock& account) const;
    void collectTimes(UserEntry& user);
    UserEntry* fillUserRecord();
    bool passwordsMatch(bool prefixOnly) const;
    bool isNameUsedByOther(const QString& name) const;
    void setupCalendars();
    void showPasswordCheck();
    void setDatesToday();
    void setDateEditsEnabled(bool enabled);
    // The first failing check shows its box; true when every check passes.
    bool checkInput();
    // Sends the account; false when the recorder refused it (the box with the code is shown).
    bool saveUser();
    void toggleCalendar(KyvCalendarDialog* shown, KyvCalendarDialog* other);
    void hideCalendarsAwayFrom(const QPoint& globalPosition);

    Ui::UiUserSettingForm* form_;
    IfUserSetting userSetting_;
    IfCameraSetting cameraSetting_;
    SettingListHeader* userList_ = nullptr;
    int position_ = -1;
    UserEntry* editing_ = nullptr;
    int channels_ = 36;
    bool modified_ = false;
    QList<QCheckBox*> rightBoxes_;
    QList<QCheckBox*> cameraBoxes_;
    std::unique_ptr<KyvCalendarDialog> activationCalendar_;
    std::unique_ptr<KyvCalendarDialog> expiryCalendar_;
    DateEditObjectEventFilter* activationFilter_ = nullptr;
    DateEditObjectEventFilter* expiryFilter_ = nullptr;
};
