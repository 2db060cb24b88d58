#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

#include "core/CmsInfo.h"
#include "core/IfMonitorSetting.h"
#include "interface/setup/user/CmsUserStore.h"
#include "setup/CMSUserTableModel.h"
#include "setup/UiCmsWaitDialog.h"
#include "setup/UiFormObject.h"
#include "setup/system/SystemSortFilterProxyModel.h"

namespace Ui {
class UiVadEdazaFrame;
}
class ChedkBoxDelegate;
class QComboBox;
class QEvent;
class QFileDialog;
class QItemSelection;
class QModelIndex;
class QShowEvent;
class UiDesktopControl;

// The setup page of the client's own settings: the interface language with the client's name and version,
// the export and import of the client configuration, the client's user accounts and the role of each further
// monitor. Language and monitor changes are announced to every client program on the local channel. Made
// without a parent by the page registry. GUI thread only.
class UiVadEdazaFrame : public UiFormObject {
    Q_OBJECT

public:
    // The tabs in their order.
    enum Tab { GeneralTab = 0, AccountTab = 1, MonitorTab = 2 };
    // The language list file, relative to the working folder.
    static constexpr char kLanguageListFile[] = "./language/language_list.xml";

    UiVadEdazaFrame();
    ~UiVadEdazaFrame() override;

    bool isModified() override;
    void setModified(bool modified) override;
    void apply() override;
    void leavePage() override;

    // Follows the combo box's currentTextChanged (not a slot: no signal of this name to connect by).
    void on_generalLanguageCombo_currentIndexChanged(const QString& text);

public slots:
    void on_tabWidget_currentChanged(int index);
    void on_generalApplyButton_clicked();
    void on_generalCancelButton_clicked();
    void on_generalExportButton_clicked();
    void on_generalImportButton_clicked();
    void vKeyboard();
    void onScreenCountChanged(int count);
    void on_applyPushButton_clicked();
    void modifyMonitorIni();
    void readMonitorIni();
    void on_comboBox2_currentIndexChanged(int index);
    void on_comboBox3_currentIndexChanged(int index);
    void on_comboBox4_currentIndexChanged(int index);
    void on_cancelPushButton_clicked();

    // The "User Management " tab.
    void on_addUserPushButton_clicked();
    void on_deleteUserPushButton_clicked();
    void on_applyModifyPushButton_clicked();
    void on_comboBox_activated(int entry);
    void onheaderViewactivated(int section);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void on_userListTableView_clicked(const QModelIndex& index);
    void onLineEdittextChanged(const QString& text);
    void onCheckBoxclicked();
    void on_userAuthoriztionRadioButton_clicked(bool checked);
    void on_administratorAuthoriaztionRadioButton_clicked(bool checked);
    void setUserLevel(int level);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Runs a file dialog that the frame has set up; true when the operator chose. Tests answer it here.
    virtual bool runFileDialog(QFileDialog& dialog);

private:
    static constexpr int kRoleMonitors = 3;

    void loadLanguageList();
    void showSystemInformation();
    void fitSystemTable();
    void retranslateLanguages();
    void selectIdentityLanguage();
    void setGeneralModified(bool modified);
    bool askBeforeLeavingGeneral();

    QComboBox* roleCombo(int slot) const;
    void fillRoleCombos();
    void chooseRole(int slot, int role);
    void markRole(int slot, int role, bool free);
    void setMonitorRolesModified(bool modified);
    static QString chosenFile(const QFileDialog& dialog);

    void setupUserTab();
    void setupUserTable();
    void reloadUsers();
    void showUser(int index);
    void clearUserForm();
    void setAccountModified(bool on);
    void copyFormToUser(int index);
    bool saveUser(int index);
    bool deleteUser(int index);
    bool isUserNameUsed(const QString& name);
    bool passwordsMatch() const;
    void resizeUserTable();
    void checkAccountEntry();
    void askBeforeLeavingAccount();
    bool refusesUserForm();
    void showSavedUser(const QString& name);
    bool hasRoomForUser() const;
    void enableUserEditing(bool enabled);
    void setRights(bool administrator);
    int slotOfViewRow(int viewRow) const;
    void selectSlot(int slot);
    bool isBuiltInAdministrator(const QString& name) const;
    void warnUser(const QString& title, const QString& text);
    // A settings file of the page could not be written: the error text of a failed disk write.
    void warnWriteError();

    Ui::UiVadEdazaFrame* form_;
    bool modified_ = false;
    CMSUserTableModel userModel_;
    SystemSortFilterProxyModel userProxy_;
    // 0 ascending, 1 descending: the order the sort choice used last.
    int sortOrder_ = 0;
    ChedkBoxDelegate* checkDelegate_ = nullptr;
    bool accountModified_ = false;
    // The store slot the user form shows; -1 for none or a new user.
    int selectedUserIndex_ = -1;
    CmsUserStore userStore_;
    CmsInfo identity_;
    QStringList languages_;
    bool generalModified_ = false;
    bool monitorRolesModified_ = false;
    // The role last chosen on monitors 2, 3 and 4.
    std::array<int, kRoleMonitors> previousRoles_{};
    IfMonitorSetting monitorSetting_;
    IfMonitorSetting::MonitorInfo* monitorTable_ = nullptr;
    int screenCount_;
    UiCmsWaitDialog waitDialog_;
    std::unique_ptr<UiDesktopControl> desktopControl_;
};
