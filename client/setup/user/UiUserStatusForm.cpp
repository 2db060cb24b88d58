/*
 * Lists the recorder's accounts in a sortable table and leads from there to adding, changing or
 * deleting them. Model rows follow the positions in userList_, but the view shows them through a
 * sorting proxy, so a view row has to be mapped back before it can index the list. refreshSetting
 * reads the list again and rebuilds rows and buttons, which renews the positions stored in them.
 * Adding and changing are passed on through changedSettingChildSignal, while deleting is done here
 * and ends in a refresh.
 */
#include "setup/user/UiUserStatusForm.h"

#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QPushButton>

#include <algorithm>
#include <array>

#include "core/FixedTextField.h"
#include "core/PldLog.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/SetupAreaOwner.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/user/FixedWidgetSize.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "ui_UiUserStatusForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kUserStatusWarningType = 3;
constexpr int kAdministratorDeleteCode = 2000224;
constexpr int kOutOfUserLimitCode = 2000225;
// Has to equal UiUserSettingForm::kAdministratorLevel, the value that form writes into an account.
constexpr int kAdministratorLevel = 1;
// Columns from this index up are hidden in the view but stay in the model, where the proxy can
// still reach them.
constexpr int kFirstHiddenColumn = 6;
// Sort column of each combo box entry: "Sort by No.", "Sort by Name", "Sort by Level".
constexpr std::array<int, 3> kUserStatusSortColumns = {UiUserStatusTableModel::kPositionKeyColumn,
                                                        UiUserStatusTableModel::kNameColumn, 3};
constexpr int kUserStatusWidthMargin = 96;
constexpr int kUserStatusHeightMargin = 250;
constexpr int kUserStatusSlack = 5;
constexpr int kUserStatusLeastHeight = 200;
constexpr int kUserStatusScrollBarRoom = 16;

const char* const kUserStatusLabelStyle = "QLabel\n{\n color: %s;\n}\n";

void userStatusTrace(int line, const char* function, const char* text) {
    // The text goes through "%s", so a percent sign in it is not read as a format.
    writePldLog(kTraceLevel, UiUserStatusForm::traceSource, line, function, "%s", text);
}

} // namespace

UiUserStatusForm::UiUserStatusForm() : form_(new Ui::UiUserStatusForm) {
    form_->setupUi(this);
    QTableView* view = form_->userListTableView;
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    proxy_.setSourceModel(&model_);
    view->horizontalHeader()->setSortIndicatorShown(false);
    proxy_.setFilterKeyColumn(0);
    // setModel gives the view a new selection model, so the selectionChanged connection below has
    // to come after it.
    view->setModel(&proxy_);
    checkBoxDelegate_ = new ChedkBoxDelegate(view);
    view->setItemDelegateForColumn(model_.getCheckBoxColumn(), checkBoxDelegate_);
    for (int column = kFirstHiddenColumn; column < UiUserStatusTableModel::kColumns; ++column) {
        view->setColumnHidden(column, true);
    }
    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &UiUserStatusForm::onheaderViewactivated);
    userSetting_.initDataStructure();
    // Fetched once and kept, so later getUserList calls are expected to refill this same record.
    userList_ = userSetting_.getRecord();
    form_->deleteUserPushButton->setEnabled(false);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiUserStatusForm::onSelectionChanged);
}

UiUserStatusForm::~UiUserStatusForm() {
    // The models are members and die before the view, which the base class deletes.
    form_->userListTableView->setModel(nullptr);
    // This frees just the struct of widget pointers; the widgets themselves are children of the
    // form.
    delete form_;
}

int UiUserStatusForm::userCount() const {
    // The clamp keeps loops inside the entry array even if the reported count is negative or above
    // the capacity.
    return std::clamp<int>(userList_->count, 0, IfUserSetting::kCapacity);
}

const UserEntry& UiUserStatusForm::entryAt(int position) const {
    // The position is not checked here; callers keep it from 0 to userCount() - 1.
    return static_cast<const UserEntry*>(userList_->entries)[position];
}

void UiUserStatusForm::refreshSetting() {
    form_->deleteUserPushButton->setEnabled(false);
    attachSelectionModel();
    userSetting_.getUserList();
    model_.removeAllRows();
    for (int position = 0; position < userCount(); ++position) {
        // The row has to exist before its button is added, because addSettingButton maps the row's
        // index through the proxy.
        model_.updateRow(&entryAt(position), position);
        addSettingButton(position);
    }
    form_->modifyPushButton->hide();
    form_->userListTableView->resizeRowsToContents();
    form_->userListTableView->resizeColumnsToContents();
    // Runs after the resizing because it adds up the resulting column widths and row heights.
    fitTableToContents();
    showMaximumCount();
}

void UiUserStatusForm::attachSelectionModel() {
    QItemSelectionModel* selection = form_->userListTableView->selectionModel();
    const int mode = form_->userListTableView->selectionMode();
    model_.setSelectionModel(selection, mode, &proxy_);
    checkBoxDelegate_->setSelectionModel(selection, mode);
}

// The button goes to the account's own row wherever the current sort shows it.
void UiUserStatusForm::addSettingButton(int position) {
    auto* cell = new UiSetupButtonWidget(nullptr);
    // Stores the list position, not the view row, so the click handler needs no mapping and
    // sorting does not make it wrong.
    cell->getButton()->setProperty("index", position);
    cell->getButton()->setText(tr("Setting"));
    const QModelIndex shown = proxy_.mapFromSource(model_.index(position, UiUserStatusTableModel::kButtonColumn));
    // The view takes ownership of the cell, which is why it is created without a parent.
    form_->userListTableView->setIndexWidget(shown, cell);
    connect(cell->getButton(), &QPushButton::clicked, this, &UiUserStatusForm::onsettingPushButtonclicked);
}

void UiUserStatusForm::showMaximumCount() {
    const int maximum = userList_->capacity;
    // With a capacity of 16, 15 accounts leave the add button enabled; 16 disable it and show "Max
    // user number is 16 !".
    if (userList_->count < maximum) {
        form_->addUserPushButton->setEnabled(true);
        form_->label->setText(QString());
        form_->label->setStyleSheet(QString::asprintf(kUserStatusLabelStyle, "rgb(0,0,0)"));
        form_->label->hide();
        return;
    }
    form_->addUserPushButton->setEnabled(false);
    form_->label->setText(tr("Max user number is ") + QString::asprintf("%d !", maximum));
    form_->label->setStyleSheet(QString::asprintf(kUserStatusLabelStyle, "rgb(255,0,0)"));
    form_->label->show();
}

void UiUserStatusForm::on_comboBox_activated(int entry) {
    if (entry < 0 || entry >= static_cast<int>(kUserStatusSortColumns.size())) {
        return;
    }
    const int column = kUserStatusSortColumns[static_cast<size_t>(entry)];
    // The combo box emits activated even when the same entry is picked again, and that reverses
    // the order: picking the name entry twice, coming from another column, sorts ascending and
    // then descending.
    if (proxy_.getSortColumn() == column) {
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    } else {
        proxy_.setSortColumn(column);
        sortOrder_ = Qt::AscendingOrder;
    }
    proxy_.sort(column, sortOrder_);
}

void UiUserStatusForm::onheaderViewactivated(int section) {
    // Header sections 1 to 3 stand for combo box entries 0 to 2. A click on section 0 gives -1 and
    // is ignored.
    const int entry = section - 1;
    if (entry < 0 || entry >= static_cast<int>(kUserStatusSortColumns.size())) {
        return;
    }
    on_comboBox_activated(entry);
    // setCurrentIndex does not emit activated, so bringing the combo box into step does not sort a
    // second time and reverse the order.
    form_->comboBox->setCurrentIndex(entry);
}

void UiUserStatusForm::on_addUserPushButton_clicked() {
    const int maximum = userSetting_.getMaxUserCount();
    if (userList_->count + 1 > maximum) {
        showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kOutOfUserLimitCode),
                       kUserStatusWarningType, this);
        return;
    }
    // -1 asks for a new account; the other places that emit this signal pass a list position.
    emit changedSettingChildSignal(-1, 0);
}

int UiUserStatusForm::listPositionOfViewRow(int viewRow) const {
    // A view row out of range gives an invalid index and so -1, which the delete loop tests for.
    return proxy_.mapToSource(proxy_.index(viewRow, 0)).row();
}

bool UiUserStatusForm::isLastAdministrator(int position) const {
    if (entryAt(position).account.level != kAdministratorLevel) {
        return false;
    }
    int administrators = 0;
    for (int other = 0; other < userCount(); ++other) {
        administrators += entryAt(other).account.level == kAdministratorLevel ? 1 : 0;
    }
    // The account itself is part of the count, so 1 means that no other administrator is left,
    // while 2 allows the deletion.
    return administrators <= 1;
}

void UiUserStatusForm::warnAdministratorDelete() {
    showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kAdministratorDeleteCode),
                   kUserStatusWarningType, this);
}

void UiUserStatusForm::on_deleteUserPushButton_clicked() {
    if (!form_->userListTableView->selectionModel()->hasSelection()) {
        return;
    }
    for (int viewRow = 0; viewRow < model_.rowCount(); ++viewRow) {
        // The loop walks the rows in the order shown, but the check mark and the account are both
        // looked up by list position.
        const int position = listPositionOfViewRow(viewRow);
        const QModelIndex check = model_.index(position, model_.getCheckBoxColumn());
        if (position < 0 || position >= userCount() || model_.data(check, Qt::CheckStateRole).toInt() != Qt::Checked) {
            continue;
        }
        if (isLastAdministrator(position)) {
            warnAdministratorDelete();
            return;
        }
        userSetting_.deleteUser(const_cast<UserEntry*>(&entryAt(position)));
        emit deleteChildItemSignal(position);
    }
    // The rebuild waits for the end of the loop, since it would renumber the rows being walked.
    refreshSetting();
    form_->deleteUserPushButton->setEnabled(false);
}

void UiUserStatusForm::on_modifyPushButton_clicked() {
    const QModelIndexList rows = form_->userListTableView->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        emit changedSettingChildSignal(proxy_.mapToSource(rows.first()).row(), 0);
    }
}

void UiUserStatusForm::onsettingPushButtonclicked() {
    // sender() is null when the slot is called directly instead of by a signal, and then nothing
    // happens.
    if (const QObject* button = sender(); button != nullptr) {
        emit changedSettingChildSignal(button->property("index").toInt(), 0);
    }
}

void UiUserStatusForm::on_userListTableView_clicked(const QModelIndex& index) {
    static constexpr const char* kFunction = "UiUserStatusForm::on_userListTableView_clicked";
    userStatusTrace(__LINE__, kFunction, "UiUserStatusForm::on_userListTableView_clicked Enter \n");
    QItemSelectionModel* selection = form_->userListTableView->selectionModel();
    const int position = proxy_.mapToSource(index).row();
    // The name must be exactly "admin". Its row is deselected again at once, so that this account
    // does not stay selected for deletion.
    if (position >= 0 && position < userCount() &&
        FixedTextField::read(entryAt(position).account.userName) == QLatin1String("admin")) {
        selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        warnAdministratorDelete();
    }
    // A set flag means that this click has just changed the selection, so the flag is cleared and
    // the row left as it is. Without the flag, a click on a row that is still selected is a second
    // click and deselects it.
    if (model_.selectionChangedFlag) {
        model_.selectionChangedFlag = false;
        userStatusTrace(__LINE__, kFunction,
                        "UiUserStatusForm::on_userListTableView_clicked clear flag setSelectionChangedFlag \n");
    } else if (selection->isSelected(index)) {
        selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        userStatusTrace(__LINE__, kFunction,
                        "UiUserStatusForm::on_userListTableView_clicked "
                        "QItemSelectionModel::Deselect|QItemSelectionModel::Rows \n");
    }
    // Read after the deselecting above, so the delete button follows the final state.
    const bool selected = !selection->selectedRows().isEmpty();
    form_->deleteUserPushButton->setEnabled(selected);
    userStatusTrace(__LINE__, kFunction,
                    selected ? "UiUserStatusForm::on_userListTableView_clicked ui->deleteUserPushButton->setEnabled true\n"
                             : "UiUserStatusForm::on_userListTableView_clicked ui->deleteUserPushButton->setEnabled "
                               "false \n");
}

// Also covers selection changes made without a click, for example by keyboard.
void UiUserStatusForm::onSelectionChanged(const QItemSelection&, const QItemSelection&) {
    const bool selected = !form_->userListTableView->selectionModel()->selectedRows().isEmpty();
    form_->deleteUserPushButton->setEnabled(selected);
    userStatusTrace(__LINE__, "UiUserStatusForm::onSelectionChanged",
                    selected ? "UiUserStatusForm::onSelectionChanged ui->deleteUserPushButton->setEnabled true\n"
                             : "UiUserStatusForm::onSelectionChanged ui->deleteUserPushButton->setEnabled false \n");
}

// Without a setup area there is nothing to fit to.
void UiUserStatusForm::fitTableToContents() {
    const SetupAreaOwner* area = SetupAreaOwner::ofMainWindow();
    const QFrame* frame = area != nullptr ? area->getSetupBaseFrame() : nullptr;
    if (frame == nullptr) {
        return;
    }
    QTableView* view = form_->userListTableView;
    const int width = frame->width();
    const int height = frame->height();
    int columns = 0;
    for (int column = 0; column < UiUserStatusTableModel::kColumns; ++column) {
        columns += view->isColumnHidden(column) ? 0 : view->columnWidth(column);
    }
    // In a frame 1000 wide, columns of 600 pass as 904 > 605 and give the view 605 and the widget
    // around it 602. Columns of 950 do not fit, so the sizes come from the frame: 905 and 904.
    if (width - kUserStatusWidthMargin > columns + kUserStatusSlack) {
        fixWidgetWidth(view, columns + kUserStatusSlack);
        fixWidgetWidth(form_->widget, columns + 2);
    } else {
        fixWidgetWidth(view, width - 95);
        fixWidgetWidth(form_->widget, width - 96);
    }
    int rows = view->horizontalHeader()->height();
    for (int row = 0; row < proxy_.rowCount(); ++row) {
        rows += view->rowHeight(row);
    }
    if (height - kUserStatusHeightMargin > rows + kUserStatusSlack) {
        // In a frame 700 high, rows of 300 fit and give the view 306 and the widget 302. Rows of
        // 120 also fit but stay under the least height, which gives 200 and 198.
        const bool tall = rows + kUserStatusSlack > kUserStatusLeastHeight;
        fixWidgetHeight(view, tall ? rows + 6 : kUserStatusLeastHeight);
        fixWidgetHeight(form_->widget, tall ? rows + 2 : kUserStatusLeastHeight - 2);
        return;
    }
    // The rows do not fit here, so the view gets a fixed height and has to scroll.
    fixWidgetHeight(view, height - kUserStatusHeightMargin);
    fixWidgetHeight(form_->widget, height - kUserStatusHeightMargin - 2);
    const int viewWidth = view->width();
    // The view is widened to make room for the scroll bar if the frame allows it: in a frame 1000
    // wide, a view of 605 grows to 620, but one of 905 stays, since 920 is not above 921.
    if (width - 80 > viewWidth + kUserStatusScrollBarRoom) {
        fixWidgetWidth(view, viewWidth + 15);
        fixWidgetWidth(form_->widget, viewWidth + 14);
    }
}

void UiUserStatusForm::showEvent(QShowEvent* event) {
    // The frame may have changed size while the page was hidden, so the table is measured and
    // fitted again on each show, without reading the list anew.
    form_->userListTableView->resizeRowsToContents();
    form_->userListTableView->resizeColumnsToContents();
    fitTableToContents();
    UiFormObject::showEvent(event);
}

void UiUserStatusForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    UiFormObject::changeEvent(event);
}
