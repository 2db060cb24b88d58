#pragma once

#include <QItemSelection>
#include <QModelIndex>

#include "interface/setup/common/IfUserSetting.h"
#include "setup/UiFormObject.h"
#include "setup/system/SystemSortFilterProxyModel.h"
#include "setup/user/UiUserStatusTableModel.h"

namespace Ui {
class UiUserStatusForm;
}
class ChedkBoxDelegate;

// The user accounts of the recorder selected in the setup tree, one row each with its "Setting" button that
// opens the account in the user editor, a sort choice, and Add (up to the recorder's maximum) and Delete of
// the checked account. The built-in "admin" and the last administrator are never deleted. GUI thread only.
class UiUserStatusForm : public UiFormObject {
    Q_OBJECT

public:
    static constexpr const char* traceSource = "setup\\user\\UiUserStatusForm";

    UiUserStatusForm();
    ~UiUserStatusForm() override;

    void refreshSetting() override;

public slots:
    void on_addUserPushButton_clicked();
    void on_deleteUserPushButton_clicked();
    void on_modifyPushButton_clicked();
    void onsettingPushButtonclicked();
    void on_comboBox_activated(int entry);
    void onheaderViewactivated(int section);
    void on_userListTableView_clicked(const QModelIndex& index);
    void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void attachSelectionModel();
    void addSettingButton(int position);
    void showMaximumCount();
    void fitTableToContents();
    // At most the list's capacity, whatever the recorder's header says.
    int userCount() const;
    const UserEntry& entryAt(int position) const;
    int listPositionOfViewRow(int viewRow) const;
    bool isLastAdministrator(int position) const;
    void warnAdministratorDelete();

    Ui::UiUserStatusForm* form_;
    IfUserSetting userSetting_;
    SettingListHeader* userList_ = nullptr;
    UiUserStatusTableModel model_;
    SystemSortFilterProxyModel proxy_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    ChedkBoxDelegate* checkBoxDelegate_ = nullptr;
};
