// The "User Management " tab of the client setup frame: the client's own accounts in a sortable table and a
// form that adds, changes and deletes them in the user file.
#include "setup/UiVadEdazaFrame.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QMessageBox>

#include <array>

#include "core/PasswordCipher.h"
#include "core/PldLog.h"
#include "core/SettingUtility.h"
#include "interface/shell/CurrentUser.h"
#include "interface/shell/UiGlobalHolder.h"
#include "interface/shell/UserRightType.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/ToggleClickedRow.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "ui_UiVadEdazaFrame.h"
#include "widgets/LoginLevels.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr char kUserFileApplication[] = "CMSUser";
constexpr int kNotAuthorizedCode = 2000038;
constexpr int kNameOrPasswordCode = 2000011;
constexpr int kNameCharactersCode = 2000012;
constexpr int kNameUsedCode = 2000014;
constexpr int kLastAdministratorCode = 2000224;
constexpr int kWriteErrorCode = 2000120;
// The model's hidden column with the user's slot + 1.
constexpr int kUserSlotColumn = 10;
constexpr int kFirstHiddenUserColumn = 7;
// The sort choices "Sort by No.", "Sort by Name" and "Sort by Level" sort these columns.
constexpr std::array<int, 3> kUserSortColumns = {9, 3, 4};
// Header sections "No.", "Name" and "Level" choose the sort choices from 0 on.
constexpr int kFirstSortSection = 2;

// Rights are stored as the texts "1" and "0".
QString userFlag(bool on) {
    return QString::asprintf("%d", on ? 1 : 0);
}

} // namespace

// Typing into a field, or clicking a right or the level group, marks the account as modified. The
// table is filled in between, so the flag is cleared after that, and the delete button starts
// disabled because no row is selected yet.
void UiVadEdazaFrame::setupUserTab() {
    for (QLineEdit* edit : {form_->userNameLineEdit, form_->descriptionLineEdit, form_->passwrodLineEdit,
                            form_->confirmPasswordLineEdit}) {
        connect(edit, &QLineEdit::textChanged, this, &UiVadEdazaFrame::onLineEdittextChanged);
    }
    connect(form_->authorizationLevelGroupBox, &QGroupBox::clicked, this, &UiVadEdazaFrame::onCheckBoxclicked);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
             form_->userAuthoriztionRadioButton, form_->setupCheckBox, form_->playbackCheckBox,
             form_->previewCheckBox}) {
        connect(button, &QAbstractButton::clicked, this, &UiVadEdazaFrame::onCheckBoxclicked);
    }
    setupUserTable();
    setAccountModified(false);
    form_->userListTableView->hideColumn(CMSUserTableModel::kButtonColumn);
    form_->deleteUserPushButton->setEnabled(false);
}

void UiVadEdazaFrame::setupUserTable() {
    QTableView* view = form_->userListTableView;
    userProxy_.setSourceModel(&userModel_);
    userProxy_.setFilterKeyColumn(0);
    // Setting the model gives the view a new selection model and its columns. The connection to
    // selectionChanged, the hidden columns and the selection models handed on below therefore have
    // to come after this line.
    view->setModel(&userProxy_);
    checkDelegate_ = new ChedkBoxDelegate(view);
    if (userModel_.getCheckBoxColumn() >= 0) {
        view->setItemDelegateForColumn(userModel_.getCheckBoxColumn(), checkDelegate_);
    }
    view->hideColumn(0);
    for (int column = kFirstHiddenUserColumn; column < CMSUserTableModel::kColumnCount; ++column) {
        view->hideColumn(column);
    }
    // With at most one row selected, the form and selectedUserIndex_ can stand for the whole
    // selection.
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiVadEdazaFrame::onSelectionChanged);
    userModel_.setSelectionModel(view->selectionModel(), view->selectionMode(), &userProxy_);
    checkDelegate_->setSelectionModel(view->selectionModel(), view->selectionMode());
    reloadUsers();
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &UiVadEdazaFrame::onheaderViewactivated);
}

// Rebuilds the table from the user file. Each row gets the slot of its user in the freshly loaded
// store, so the store has to be loaded before the rows are added; slots remembered from before the
// call may now mean other users.
void UiVadEdazaFrame::reloadUsers() {
    userStore_.load();
    userModel_.removeAllRows();
    for (int slot = 0; slot < userStore_.count; ++slot) {
        userModel_.addRecordRow(*userStore_.getUser(slot), slot);
    }
    form_->addUserPushButton->setEnabled(hasRoomForUser());
}

bool UiVadEdazaFrame::hasRoomForUser() const {
    // Both counts have to leave room, because the table can hold a different number of rows than
    // the store counts users.
    return userModel_.rowCount() < CmsUserStore::kCapacity && userStore_.count < CmsUserStore::kCapacity;
}

// A row of the table carries its slot, so that a user whose name another row took already cannot shift the
// slots of the rows after it.
int UiVadEdazaFrame::slotOfViewRow(int viewRow) const {
    // The row on the screen depends on sorting, so it is first mapped back to the source model. If
    // the top row maps to source row 3 and the hidden column there holds 4, the result is slot 3.
    const QModelIndex source = userProxy_.mapToSource(userProxy_.index(viewRow, 0));
    return userModel_.data(userModel_.index(source.row(), kUserSlotColumn)).toInt() - 1;
}

void UiVadEdazaFrame::selectSlot(int slot) {
    // The search runs over the source model, but the view's selection works on the proxy, so the
    // row found is mapped before it is selected. A slot that no row carries leaves the selection
    // as it is.
    for (int row = 0; row < userModel_.rowCount(); ++row) {
        if (userModel_.data(userModel_.index(row, kUserSlotColumn)).toInt() - 1 == slot) {
            form_->userListTableView->selectionModel()->select(
                userProxy_.mapFromSource(userModel_.index(row, 0)),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            // The selection is the program's, not a click's: the next click on the row deselects it.
            userModel_.selectionChangedFlag = false;
            return;
        }
    }
}

bool UiVadEdazaFrame::isBuiltInAdministrator(const QString& name) const {
    return name.compare(QLatin1String(CmsUserStore::builtInAdministratorName), Qt::CaseInsensitive) == 0;
}

// Sends a user of level 0 back to the first tab before the message appears, so the accounts are
// not in front while it is open. Level 0 is what copyFormToUser stores for an account that is not
// an administrator.
void UiVadEdazaFrame::checkAccountEntry() {
    if (getCurrentUserLevel(getCurrentUserName()) != 0) {
        return;
    }
    form_->tabWidget->setCurrentIndex(GeneralTab);
    warnUser(tr("Error"), UiGlobalHolder::getInstance()->getErrorText(kNotAuthorizedCode));
}

void UiVadEdazaFrame::askBeforeLeavingAccount() {
    switch (askApplyModifiedConfiguration()) {
    case QMessageBox::Yes:
        on_applyModifyPushButton_clicked();
        break;
    case QMessageBox::No:
        clearUserForm();
        break;
    default:
        // Switching back runs on_tabWidget_currentChanged once more, so the right to enter the tab
        // is checked again.
        form_->tabWidget->setCurrentIndex(AccountTab);
        break;
    }
}

void UiVadEdazaFrame::warnUser(const QString& title, const QString& text) {
    showMessageBox(title, text, MessageBoxWarning, this);
}

void UiVadEdazaFrame::warnWriteError() {
    warnUser(tr("Error"), UiGlobalHolder::getInstance()->getErrorText(kWriteErrorCode));
}

// Decides what the logged-in user may do with the selected account, then loads that account into
// the form. Losing the selection only disables Delete: the form and selectedUserIndex_ keep the
// last user, which is why Apply looks for a selected row itself.
void UiVadEdazaFrame::onSelectionChanged(const QItemSelection& /*selected*/, const QItemSelection& /*deselected*/) {
    const QModelIndexList rows = form_->userListTableView->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        form_->deleteUserPushButton->setEnabled(false);
        return;
    }
    const int index = slotOfViewRow(rows.first().row());
    const CmsUserRecord* user = userStore_.getUser(index);
    // A record can exist beyond the counted users, since a new account is prepared in the slot at
    // count. A record alone therefore does not prove that the slot holds a user.
    const QString selectedName = user != nullptr && index < userStore_.count ? user->name : QString();
    const QString currentName = getCurrentUserName();
    const bool setupRight = isCurrentUserAuthorized(RightSetup);
    const bool editable = setupRight && !isBuiltInAdministrator(selectedName);
    form_->deleteUserPushButton->setEnabled(editable);
    form_->userNameLineEdit->setEnabled(editable);
    form_->authorizationLevelGroupBox->setEnabled(editable);
    form_->addUserPushButton->setEnabled(setupRight && hasRoomForUser());
    // An administrator may open each account. Without the setup right the form is closed. With
    // that right but a lower level, only the user's own account can be edited, and the last branch
    // takes Delete back for the others.
    if (getCurrentUserLevel(currentName) == kAdministratorLevel) {
        form_->groupBox_6->setEnabled(true);
    } else if (!setupRight) {
        form_->groupBox_6->setEnabled(false);
    } else if (selectedName.compare(currentName, Qt::CaseInsensitive) == 0) {
        form_->groupBox_6->setEnabled(true);
    } else {
        form_->groupBox_6->setEnabled(false);
        form_->deleteUserPushButton->setEnabled(false);
    }
    selectedUserIndex_ = index;
    showUser(index);
}

// Preview is ticked and locked for both levels. An administrator also gets Playback and Setup
// ticked and locked. For a plain user the two are only unlocked and keep their ticks, so callers
// that want them empty have to clear them first.
void UiVadEdazaFrame::setRights(bool administrator) {
    form_->previewCheckBox->setChecked(true);
    form_->previewCheckBox->setEnabled(false);
    if (administrator) {
        form_->playbackCheckBox->setChecked(true);
        form_->setupCheckBox->setChecked(true);
    }
    form_->playbackCheckBox->setEnabled(!administrator);
    form_->setupCheckBox->setEnabled(!administrator);
}

// An index of -1 empties the form for a new user; another index outside the counted users leaves
// the fields as they are.
void UiVadEdazaFrame::showUser(int index) {
    if (index == -1) {
        clearUserForm();
    } else if (index >= 0 && index < userStore_.count) {
        const CmsUserRecord& user = *userStore_.getUser(index);
        form_->userNameLineEdit->setText(user.name);
        form_->descriptionLineEdit->setText(user.description);
        form_->passwrodLineEdit->setText(user.password);
        form_->confirmPasswordLineEdit->setText(user.password);
        form_->playbackCheckBox->setChecked(user.playback);
        form_->previewCheckBox->setChecked(user.preview);
        form_->setupCheckBox->setChecked(user.setup);
        const bool administrator = user.level == kAdministratorLevel;
        (administrator ? form_->administratorAuthoriaztionRadioButton : form_->userAuthoriztionRadioButton)
            ->setChecked(true);
        // Runs after the stored rights have been filled in, because for an administrator it
        // overrides them with full rights.
        setRights(administrator);
    }
    enableUserEditing(!isBuiltInAdministrator(form_->userNameLineEdit->text()));
    // Filling the text fields sends textChanged, which marks the account modified. Clearing the
    // flag at the end means that only later edits by the operator count.
    setAccountModified(false);
}

void UiVadEdazaFrame::enableUserEditing(bool enabled) {
    form_->userNameLineEdit->setEnabled(enabled);
    form_->authorizationLevelGroupBox->setEnabled(enabled);
}

void UiVadEdazaFrame::clearUserForm() {
    form_->groupBox_6->setEnabled(true);
    for (QLineEdit* edit : {form_->userNameLineEdit, form_->descriptionLineEdit, form_->passwrodLineEdit,
                            form_->confirmPasswordLineEdit}) {
        edit->clear();
    }
    form_->playbackCheckBox->setChecked(false);
    form_->setupCheckBox->setChecked(false);
    // The empty form starts with the level of the logged-in user. An administrator gets the
    // administrator choice, with Playback and Setup ticked, and may change it. Someone else gets
    // the user choice, and both level buttons are locked.
    const bool administrator = getCurrentUserLevel(getCurrentUserName()) == kAdministratorLevel;
    setRights(administrator);
    (administrator ? form_->administratorAuthoriaztionRadioButton : form_->userAuthoriztionRadioButton)
        ->setChecked(true);
    form_->userAuthoriztionRadioButton->setEnabled(administrator);
    form_->administratorAuthoriaztionRadioButton->setEnabled(administrator);
    form_->authorizationLevelGroupBox->setEnabled(administrator);
    setAccountModified(false);
}

void UiVadEdazaFrame::on_addUserPushButton_clicked() {
    form_->userListTableView->clearSelection();
    // From now on -1 tells the other methods that the form describes a new user: Apply takes a
    // free slot, and the name check has no slot of its own to skip.
    selectedUserIndex_ = -1;
    showUser(-1);
    setAccountModified(false);
}

void UiVadEdazaFrame::setAccountModified(bool on) {
    accountModified_ = on;
    form_->applyModifyPushButton->setEnabled(on);
    // Only an edit refreshes the Add button. Clearing the flag leaves the button in the state that
    // reloadUsers or onSelectionChanged gave it.
    if (on) {
        form_->addUserPushButton->setEnabled(hasRoomForUser());
    }
}

void UiVadEdazaFrame::onLineEdittextChanged(const QString& /*text*/) {
    setAccountModified(true);
}

void UiVadEdazaFrame::onCheckBoxclicked() {
    setAccountModified(true);
}

void UiVadEdazaFrame::on_userAuthoriztionRadioButton_clicked(bool checked) {
    setAccountModified(true);
    if (checked) {
        // Coming from the administrator level, both boxes are still ticked and setRights(false)
        // would leave them so. They are cleared first, so a user gets these rights only by a
        // deliberate click.
        form_->playbackCheckBox->setChecked(false);
        form_->setupCheckBox->setChecked(false);
        setRights(false);
    }
}

void UiVadEdazaFrame::on_administratorAuthoriaztionRadioButton_clicked(bool checked) {
    setAccountModified(true);
    if (checked) {
        setRights(true);
    }
}

void UiVadEdazaFrame::setUserLevel(int level) {
    form_->playbackCheckBox->setChecked(false);
    form_->setupCheckBox->setChecked(false);
    setRights(level == kAdministratorLevel);
}

bool UiVadEdazaFrame::passwordsMatch() const {
    const QString password = form_->passwrodLineEdit->text();
    const QString confirmation = form_->confirmPasswordLineEdit->text();
    // Two empty fields are equal but do not pass: an account needs a password.
    return !password.isEmpty() && !confirmation.isEmpty() && password == confirmation;
}

// A name is taken by another user's name, and by another user's group, which a save under this name would
// overwrite; letter case does not count.
bool UiVadEdazaFrame::isUserNameUsed(const QString& name) {
    const QString ownGroup = userStore_.getSlotGroup(selectedUserIndex_);
    for (int slot = 0; slot < userStore_.count; ++slot) {
        // For a new user selectedUserIndex_ is -1, so no slot is skipped and each stored user
        // counts. For an existing user the own slot is left out, otherwise saving without a new
        // name would be refused.
        if (slot != selectedUserIndex_ && (userStore_.getUser(slot)->name.compare(name, Qt::CaseInsensitive) == 0 ||
                                           userStore_.getSlotGroup(slot).compare(name, Qt::CaseInsensitive) == 0)) {
            return true;
        }
    }
    for (const QString& group : *userStore_.getGroupOrder()) {
        // The own group is skipped by its exact spelling, which lets a user change only the letter
        // case. With group "anna" selected, "Anna" passes, while the same name is refused if it
        // matches another group.
        if (group != ownGroup && group.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Shows why the form cannot be saved; false when it can.
bool UiVadEdazaFrame::refusesUserForm() {
    const QString name = form_->userNameLineEdit->text();
    const UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    QString text;
    QString title = tr("Error");
    // The checks form a chain, so the operator sees one reason at a time, and the name is judged
    // before the passwords. An empty text at the end means that no check objected.
    if (name.isEmpty()) {
        text = holder->getErrorText(kNameOrPasswordCode);
    } else if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('%'))) {
        text = holder->getErrorText(kNameCharactersCode);
    } else if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
        // The settings file takes both for group separators: the user would be stored under another group.
        text = tr("User name must exclude slash('/') and backslash('\\') !!!");
    } else if (!passwordsMatch()) {
        text = holder->getErrorText(kNameOrPasswordCode);
    } else if (isUserNameUsed(name)) {
        text = holder->getErrorText(kNameUsedCode);
        // This message appears without a title, unlike the others.
        title.clear();
    } else if (selectedUserIndex_ == -1 && userStore_.count >= CmsUserStore::kCapacity) {
        text = tr("Exceed the maximum number of users!");
    }
    if (text.isEmpty()) {
        return false;
    }
    warnUser(title, text);
    return true;
}

// A new user's form stays a new user's form after the save, so that the next one can follow without "Add".
void UiVadEdazaFrame::on_applyModifyPushButton_clicked() {
    if (refusesUserForm()) {
        return;
    }
    const bool newUser = selectedUserIndex_ == -1;
    // A row can be deselected while the form still shows its user. Without a selected row, an
    // existing account is not written.
    if (!newUser && form_->userListTableView->selectionModel()->selectedRows().isEmpty()) {
        return;
    }
    // A new user goes into the first slot after the counted ones. refusesUserForm has already
    // turned a full store away, so this slot lies below the capacity.
    const int slot = newUser ? userStore_.count : selectedUserIndex_;
    copyFormToUser(slot);
    // The name is copied because showSavedUser loads the store again and needs the name to find
    // the user afterwards.
    const QString name = userStore_.getUser(slot)->name;
    if (!saveUser(slot)) {
        // copyFormToUser has already changed the record in memory. Loading again brings back what
        // the file holds, while the form keeps the input for another try.
        userStore_.load();
        warnWriteError();
        return;
    }
    if (newUser) {
        reloadUsers();
        clearUserForm();
    } else {
        showSavedUser(name);
    }
    form_->applyModifyPushButton->setEnabled(false);
    resizeUserTable();
}

void UiVadEdazaFrame::copyFormToUser(int index) {
    CmsUserRecord* user = userStore_.getUser(index);
    if (user == nullptr) {
        return;
    }
    user->name = form_->userNameLineEdit->text();
    user->description = form_->descriptionLineEdit->text();
    user->password = form_->passwrodLineEdit->text();
    user->playback = form_->playbackCheckBox->isChecked();
    user->preview = form_->previewCheckBox->isChecked();
    user->setup = form_->setupCheckBox->isChecked();
    // The level comes from the administrator button alone: if it is not checked, the account is
    // stored with level 0.
    user->level = form_->administratorAuthoriaztionRadioButton->isChecked() ? kAdministratorLevel : 0;
}

// Writes the user of the slot under its name; a renamed user's former group goes in the same write, so
// that the former name no longer logs in.
bool UiVadEdazaFrame::saveUser(int index) {
    const CmsUserRecord* user = userStore_.getUser(index);
    if (user == nullptr) {
        return false;
    }
    const auto settings = openSecretSettings(QLatin1String(kOrganisationName), QLatin1String(kUserFileApplication));
    const QString formerGroup = userStore_.getSlotGroup(index);
    // The test for an empty group matters: QSettings::remove with an empty string deletes each key
    // of the current group, which at this point would be the whole user file. An unchanged name
    // needs no removal, since its values are simply overwritten.
    if (!formerGroup.isEmpty() && formerGroup != user->name) {
        // The removal comes before the new values. If only the letter case changed, removing
        // afterwards could delete the new group too where the settings ignore case.
        settings->remove(formerGroup);
    }
    settings->beginGroup(user->name);
    settings->setValue(QStringLiteral("username"), user->name);
    settings->setValue(QStringLiteral("password"), encryptPassword(user->password));
    settings->setValue(QStringLiteral("descript"), user->description);
    settings->setValue(QStringLiteral("level"), QString::asprintf("%d", user->level));
    settings->setValue(QStringLiteral("playback"), userFlag(user->playback));
    settings->setValue(QStringLiteral("preview"), userFlag(user->preview));
    settings->setValue(QStringLiteral("setup"), userFlag(user->setup));
    settings->endGroup();
    // The result of the write decides whether the save counts; up to here the changes may exist
    // only in the settings object.
    if (!writeSettingsOut(*settings)) {
        writePldLog(kErrorLevel, __FILE__, __LINE__, "UiVadEdazaFrame::saveUser", "the user file cannot be written");
        return false;
    }
    return true;
}

// The file is read again: a renamed user's group stands where the settings writer put it, and so does its
// slot.
void UiVadEdazaFrame::showSavedUser(const QString& name) {
    const int former = selectedUserIndex_;
    userStore_.load();
    int slot = -1;
    for (int index = 0; index < userStore_.count && slot == -1; ++index) {
        // The exact name identifies the user after the load, because the old slot number may now
        // belong to someone else.
        if (userStore_.getUser(index)->name == name) {
            slot = index;
        }
    }
    // If the slot is the same, one row is updated in place. If the user moved from slot 0 to slot
    // 2, the former slots 1 and 2 are now 0 and 1, so the slot numbers of other rows are out of
    // date and the table is rebuilt.
    if (slot == former) {
        userModel_.updateRecordRow(*userStore_.getUser(slot), slot);
    } else {
        reloadUsers();
    }
    // After a rebuild the new selection reaches onSelectionChanged, which sets selectedUserIndex_
    // to the new slot and fills the form from the stored record.
    selectSlot(slot);
    setAccountModified(false);
}

void UiVadEdazaFrame::resizeUserTable() {
    form_->userListTableView->resizeRowsToContents();
    form_->userListTableView->resizeColumnsToContents();
}

void UiVadEdazaFrame::on_deleteUserPushButton_clicked() {
    QItemSelectionModel* selection = form_->userListTableView->selectionModel();
    // The rows are taken before the selection is cleared, as the list would be empty afterwards.
    // Clearing does not reorder the table, so the rows still lead to the same slots.
    const QModelIndexList rows = selection->selectedRows();
    selection->clearSelection();
    selectedUserIndex_ = -1;
    for (const QModelIndex& row : rows) {
        deleteUser(slotOfViewRow(row.row()));
    }
    setAccountModified(false);
    // deleteUser changes only the file, so store and table are loaded again here. After a refusal
    // or a failed write, the user simply appears again.
    reloadUsers();
    resizeUserTable();
}

// Removes the slot's group as the last load found it; the last administrator stays.
bool UiVadEdazaFrame::deleteUser(int index) {
    const CmsUserRecord* user = userStore_.getUser(index);
    if (user == nullptr || index >= userStore_.count) {
        return false;
    }
    bool otherAdministrator = false;
    for (int slot = 0; slot < userStore_.count; ++slot) {
        // Looks for an administrator in a slot other than this one. With an administrator in slot
        // 0 and a plain user in slot 1, deleting slot 0 is refused and deleting slot 1 goes ahead.
        otherAdministrator = otherAdministrator || (slot != index && userStore_.getUser(slot)->level == kAdministratorLevel);
    }
    if (user->level == kAdministratorLevel && !otherAdministrator) {
        warnUser(QString(), UiGlobalHolder::getInstance()->getErrorText(kLastAdministratorCode));
        return false;
    }
    const auto settings = openSecretSettings(QLatin1String(kOrganisationName), QLatin1String(kUserFileApplication));
    settings->remove(userStore_.getSlotGroup(index));
    if (!writeSettingsOut(*settings)) {
        warnWriteError();
        return false;
    }
    return true;
}

void UiVadEdazaFrame::on_comboBox_activated(int entry) {
    if (entry < 0 || entry >= static_cast<int>(kUserSortColumns.size())) {
        return;
    }
    const int column = kUserSortColumns[static_cast<size_t>(entry)];
    // Choosing the same column again turns the order round; another column starts ascending. If
    // the table is sorted by level, "Sort by Name" sorts column 3 ascending, and choosing it once
    // more sorts it descending.
    if (userProxy_.getSortColumn() == column) {
        sortOrder_ = sortOrder_ == 0 ? 1 : 0;
    } else {
        userProxy_.setSortColumn(column);
        sortOrder_ = 0;
    }
    userProxy_.sort(column, sortOrder_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void UiVadEdazaFrame::onheaderViewactivated(int section) {
    // Section 2 gives entry 0, section 3 entry 1 and section 4 entry 2. Sections 1 and 5 give -1
    // and 3, which lie outside the sort choices and are ignored.
    const int entry = section - kFirstSortSection;
    if (entry < 0 || entry >= static_cast<int>(kUserSortColumns.size())) {
        return;
    }
    on_comboBox_activated(entry);
    // Only brings the combo box in line with the header. Setting the index from code does not send
    // activated, so the order is not turned round a second time.
    form_->comboBox->setCurrentIndex(entry);
}

void UiVadEdazaFrame::on_userListTableView_clicked(const QModelIndex& index) {
    toggleClickedRow(form_->userListTableView, userModel_.selectionChangedFlag, index);
}
