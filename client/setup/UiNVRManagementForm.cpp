/*
 * Keeps two tables: the recorder list, rebuilt from a fresh copy of the connection manager's list
 * when the manager signals a change, and the recorders found by a network search. Add and Edit
 * open the entry dialog, Delete sends a signal to the manager, and the table follows when the
 * manager reports back. Search results pass through shared memory: SDK threads fill
 * nvrSearchResults under nvrSearchMutex, and the page's timer copies new entries into the table on
 * the GUI thread. The progress dialog's reject ends a search, after Cancel as well as at full
 * progress.
 */
#include "setup/UiNVRManagementForm.h"

#include <QEvent>
#include <QHeaderView>
#include <QMetaType>
#include <QMutexLocker>

#include <algorithm>

#include "core/DVRConnectManager.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/NvrSearchHandOver.h"
#include "setup/ReattachSoftKeyboard.h"
#include "setup/ToggleClickedRow.h"
#include "setup/system/ChedkBoxDelegate.h"
#include "ui_UiNVRManagementForm.h"
#include "widgets/ShowMessageBox.h"

namespace {

constexpr int kDisconnectErrorCode = 4000008;
constexpr char kListBusyText[] = "Wait last add/delete operation finish!";
constexpr int kFullProgress = 100;

QString nvrTextOf(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

} // namespace

UiNVRManagementForm::UiNVRManagementForm()
    : UiFormObject(nullptr), form_(new Ui::UiNVRManagementForm), entryDialog_(nullptr), progressDialog_(nullptr) {
    form_->setupUi(this);
    bindToManager();
    prepareTable(form_->nvrListTableView, recorderModel_, {NVRListTableModel::kIdColumn});
    prepareTable(form_->nvrSearchTableView, searchModel_,
                 {NVRListTableModel::kIdColumn, NVRListTableModel::kCheckColumn, NVRListTableModel::kUserNameColumn,
                  NVRListTableModel::kStatusColumn});
    for (int index = 0; index < listCopy_.size(); ++index) {
        recorderModel_.addRecordRow(listCopy_.at(index), index);
    }
    // Only possible after prepareTable: until setModel has run, the view has no selection model to
    // connect to.
    connect(form_->nvrListTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiNVRManagementForm::onNvrListSelectionChanged);
    connect(form_->nvrSearchTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiNVRManagementForm::onNvrSearchListSelectionChanged);
    resizeTable();
    searchTimer_.setInterval(kSearchTimerMilliseconds);
    connect(&searchTimer_, &QTimer::timeout, this, &UiNVRManagementForm::onSearchTimerTimeout);
    connect(&progressDialog_, &UiSearchNvrProgressDialog::rejectSearchNvrProgress, this,
            &UiNVRManagementForm::onCancelSearch);
    form_->editPushButton->setEnabled(false);
    form_->removeNvrButton->setEnabled(false);
    // Published last: deviceSearchCallBack drops results as long as no page is registered here.
    nvrSearchForm.store(this);
}

// A search must not outlive the page: its results would land in a table that is gone.
UiNVRManagementForm::~UiNVRManagementForm() {
    UiNVRManagementForm* self = this;
    // Clears the registration only if it is still this page's, so a page made later keeps its own.
    // A failed exchange overwrites its first argument, hence the local copy.
    nvrSearchForm.compare_exchange_strong(self, nullptr);
    searchTimer_.stop();
    if (searchHandle_ != nullptr) {
        KyvStopDeviceSearch(searchHandle_);
        searchHandle_ = nullptr;
    }
    delete form_;
}

// Sets manager_ anew; with no instance it stays null and the result is false. The instance is
// handed back before returning, so manager_ is a bare pointer that holds no claim on it.
bool UiNVRManagementForm::obtainManager() {
    manager_ = DVRConnectManager::getInstance(true);
    if (manager_ == nullptr) {
        return false;
    }
    DVRConnectManager::returnInstance();
    return true;
}

void UiNVRManagementForm::bindToManager() {
    if (!obtainManager()) {
        return;
    }
    listCopy_ = manager_->getDvrConnectionInfoList();
    qRegisterMetaType<DvrConnectionInfo>("DvrConnectionInfo");
    using M = DVRConnectManager;
    // Direct: the manager's slot runs inside the emit and has finished when it returns. The
    // connections below have the default type, so a signal emitted on another thread is queued to
    // the page's thread.
    connect(this, &UiNVRManagementForm::deleteDeviceConnectInfo, manager_, &M::deleteDeviceConnectInfo,
            Qt::DirectConnection);
    connect(manager_, &M::deviceAdded, this, &UiNVRManagementForm::deviceAdded);
    connect(manager_, &M::deviceRemoved, this, &UiNVRManagementForm::deviceRemoved);
    connect(manager_, &M::deviceRemoving, this, &UiNVRManagementForm::deviceRemoving);
    connect(manager_, &M::deviceRemovedINI, this, &UiNVRManagementForm::deviceRemovedINI);
    connect(manager_, &M::deviceModified, this, &UiNVRManagementForm::deviceModified);
    connect(manager_, &M::deviceDisconnecting, this, &UiNVRManagementForm::deviceDisconnedtedHandle);
    connect(manager_, &M::deviceConnected, this, &UiNVRManagementForm::deviceConnectedHandle);
}

void UiNVRManagementForm::prepareTable(QTableView* view, NVRListTableModel& model, const QList<int>& hiddenColumns) {
    // Has to come first: setModel creates the selection model that the table model and the
    // delegate are given below.
    view->setModel(&model);
    view->horizontalHeader()->setSortIndicatorShown(false);
    auto* delegate = new ChedkBoxDelegate(view);
    view->setItemDelegateForColumn(model.getCheckBoxColumn(), delegate);
    for (int column : hiddenColumns) {
        view->hideColumn(column);
    }
    model.setSelectionModel(view->selectionModel(), QAbstractItemView::SingleSelection, nullptr);
    delegate->setSelectionModel(view->selectionModel(), QAbstractItemView::SingleSelection);
}

void UiNVRManagementForm::refreshSetting() {
    updateDeviceListInfo();
}

void UiNVRManagementForm::updateDeviceListInfo() {
    if (!obtainManager()) {
        return;
    }
    recorderModel_.removeAllRows();
    listCopy_ = manager_->getDvrConnectionInfoList();
    // Rows are numbered by list position, so a number is skipped while a removed entry is still listed.
    for (int index = 0; index < listCopy_.size(); ++index) {
        if (listCopy_.at(index).removeState == 0) {
            recorderModel_.addRecordRow(listCopy_.at(index), index);
            form_->nvrListTableView->update(recorderModel_.index(index, 0));
        }
    }
    resizeTable();
}

void UiNVRManagementForm::resizeTable() {
    for (QTableView* view : {form_->nvrListTableView, form_->nvrSearchTableView}) {
        view->resizeRowsToContents();
        view->resizeColumnsToContents();
    }
}

// Shows the warning itself, so a caller just returns on true. Without a manager nothing is
// refused.
bool UiNVRManagementForm::refusedWhileListChanges() {
    if (manager_ == nullptr || !manager_->isListChangeRunning()) {
        return false;
    }
    showMessageBox(QString(), tr(kListBusyText), MessageBoxWarning, nullptr);
    return true;
}

int UiNVRManagementForm::selectedRow(const QTableView* view) const {
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void UiNVRManagementForm::showEntryDialog() {
    entryDialog_.show();
    reattachSoftKeyboard();
}

void UiNVRManagementForm::on_addNvrButton_clicked() {
    if (refusedWhileListChanges()) {
        return;
    }
    const int found = selectedRow(form_->nvrSearchTableView);
    if (found >= 0) {
        DvrConnectionInfo result;
        {
            // The table row serves as array index because addAllSearchResult adds rows in array
            // order. The entry is copied out so that discovery threads do not wait on the lock
            // while the dialog is set up.
            QMutexLocker lock(&nvrSearchMutex);
            result = nvrSearchResults[static_cast<size_t>(found)];
        }
        entryDialog_.setDvrConnectionInfo(result, -1);
        // Without this the next Add would offer the same search result again instead of an empty
        // dialog.
        form_->nvrSearchTableView->clearSelection();
    } else {
        entryDialog_.clearDvrConnectionInfo();
    }
    showEntryDialog();
}

void UiNVRManagementForm::on_editPushButton_clicked() {
    const int row = selectedRow(form_->nvrListTableView);
    if (row < 0) {
        return;
    }
    // The id column is hidden in the view but still readable in the model. The lookup goes by id
    // because rows and list positions can part once updateDeviceListInfo skips an entry.
    const QUuid id(recorderModel_.data(recorderModel_.index(row, NVRListTableModel::kIdColumn)).toString());
    const auto entry = std::find_if(listCopy_.cbegin(), listCopy_.cend(),
                                    [&id](const DvrConnectionInfo& listed) { return listed.dvrId == id; });
    if (entry == listCopy_.cend()) {
        return;
    }
    entryDialog_.setDvrConnectionInfo(*entry, row);
    showEntryDialog();
}

void UiNVRManagementForm::on_removeNvrButton_clicked() {
    if (refusedWhileListChanges()) {
        return;
    }
    const int row = selectedRow(form_->nvrListTableView);
    if (row < 0) {
        return;
    }
    const QUuid id(recorderModel_.data(recorderModel_.index(row, NVRListTableModel::kIdColumn)).toString());
    if (!obtainManager()) {
        return;
    }
    listCopy_ = manager_->getDvrConnectionInfoList();
    // Fetched again from the manager, because isDeleting may have changed since the table was
    // built; an entry already being deleted is not sent twice.
    const DvrConnectionInfo entry = manager_->getDvrConnectionInfoByUUID(id);
    // Clearing a selection fires onNvrListSelectionChanged, which disables Edit and Delete until a
    // row is chosen again.
    form_->nvrListTableView->clearSelection();
    if (!entry.isDeleting) {
        emit deleteDeviceConnectInfo(entry);
    }
}

void UiNVRManagementForm::onNvrListSelectionChanged(const QItemSelection& /*selected*/,
                                                    const QItemSelection& /*deselected*/) {
    const bool selected = form_->nvrListTableView->selectionModel()->hasSelection();
    form_->editPushButton->setEnabled(selected);
    form_->removeNvrButton->setEnabled(selected);
}

void UiNVRManagementForm::onNvrSearchListSelectionChanged(const QItemSelection& /*selected*/,
                                                          const QItemSelection& /*deselected*/) {}

void UiNVRManagementForm::on_nvrListTableView_clicked(const QModelIndex& index) {
    toggleClickedRow(form_->nvrListTableView, recorderModel_.selectionChangedFlag, index);
}

void UiNVRManagementForm::on_nvrSearchTableView_clicked(const QModelIndex& index) {
    toggleClickedRow(form_->nvrSearchTableView, searchModel_.selectionChangedFlag, index);
}

void UiNVRManagementForm::deviceAdded(QUuid /*recorder*/) {
    if (!obtainManager()) {
        return;
    }
    listCopy_ = manager_->getDvrConnectionInfoList();
    // Takes the last list entry for the one just added, since the id in the signal is not used.
    if (!listCopy_.isEmpty() && !listCopy_.last().connected) {
        showMessageBox(QString(), UiGlobalHolder::getInstance()->getErrorText(kDisconnectErrorCode),
                       MessageBoxWarning, nullptr);
    }
    updateDeviceListInfo();
}

// Like the slots after it, ignores the id and rebuilds the whole table, so no signal depends on an
// earlier one having arrived.
void UiNVRManagementForm::deviceRemoving(QUuid /*recorder*/) {
    updateDeviceListInfo();
}

void UiNVRManagementForm::deviceRemovedINI(QUuid /*recorder*/) {
    updateDeviceListInfo();
}

void UiNVRManagementForm::deviceRemoved(QUuid /*recorder*/) {
    updateDeviceListInfo();
}

void UiNVRManagementForm::deviceModified(QUuid /*recorder*/) {
    updateDeviceListInfo();
}

void UiNVRManagementForm::deviceDisconnedtedHandle(QUuid /*recorder*/) {
    updateDeviceListInfo();
}

void UiNVRManagementForm::deviceConnectedHandle(QUuid /*recorder*/) {
    updateDeviceListInfo();
}

void UiNVRManagementForm::on_searchPushButton_clicked() {
    searchModel_.removeAllRows();
    {
        QMutexLocker lock(&nvrSearchMutex);
        // Only the count is reset; old entries stay in the array until overwritten. Table and
        // count must both start from zero, since addAllSearchResult continues at the table's row
        // count.
        nvrSearchResultCount = 0;
    }
    searchTicks_ = 0;
    progressDialog_.setProgressValue(0);
    progressDialog_.setModal(true);
    progressDialog_.show();
    searchTimer_.start(kSearchTimerMilliseconds);
    // A search that cannot start leaves the dialog to run its time without results.
    if (searchHandle_ == nullptr) {
        KyvStartDeviceSearch(&searchHandle_, &UiNVRManagementForm::deviceSearchCallBack);
    }
}

// Touches no widget: it leaves the result in the shared array for the timer to pick up. Other
// events, null data and results that come with no page registered are dropped, and so are results
// once the array is full.
int32_t UiNVRManagementForm::deviceSearchCallBack(KyvHandle /*device*/, KyvHandle /*service*/, int32_t event,
                                                  void* data, int32_t /*code*/) {
    if (event != KYVCODE_M_DEVICE_SEARCH_RESULT || data == nullptr || nvrSearchForm.load() == nullptr) {
        return 0;
    }
    const auto* found = static_cast<const KyvDeviceSearchResult*>(data);
    QMutexLocker lock(&nvrSearchMutex);
    if (nvrSearchResultCount >= kNvrSearchResultCapacity) {
        return 0;
    }
    // Filled before the count grows, all under the lock, so the GUI thread does not see a
    // half-written entry.
    DvrConnectionInfo& result = nvrSearchResults[static_cast<size_t>(nvrSearchResultCount)];
    result.servername = nvrTextOf(found->friendlyName);
    result.deviceInfoText1 = nvrTextOf(found->modelName);
    result.ip = nvrTextOf(found->ip);
    result.port = static_cast<uint16_t>(found->port);
    result.connected = false;
    ++nvrSearchResultCount;
    return 0;
}

void UiNVRManagementForm::addAllSearchResult() {
    {
        QMutexLocker lock(&nvrSearchMutex);
        // Continues where the table ends: with 3 rows shown and a count of 5, entries 3 and 4 are
        // added. Rows already shown keep their ids.
        for (int index = searchModel_.rowCount(); index < nvrSearchResultCount; ++index) {
            DvrConnectionInfo& result = nvrSearchResults[static_cast<size_t>(index)];
            // The reference writes the id into the array too, so Add passes on the id given to the
            // row.
            result.dvrId = QUuid::createUuid();
            searchModel_.addRecordRow(result, index);
        }
    }
    resizeTable();
}

void UiNVRManagementForm::onSearchTimerTimeout() {
    ++searchTicks_;
    addAllSearchResult();
    // Equals ticks / 6, cut to a whole percent: tick 5 gives 0, tick 6 gives 1, tick 599 gives 99
    // and tick 600 gives 100. At 50 ms a tick the search runs about 30 seconds.
    const int progress = std::min(static_cast<int>(searchTicks_ * 5000 / 30000.0), kFullProgress);
    progressDialog_.setProgressValue(progress);
    if (progress == kFullProgress) {
        searchTimer_.stop();
        // Picks up results that came in since the call above, before the search is stopped.
        addAllSearchResult();
        // Emits rejectSearchNvrProgress, so onCancelSearch stops the SDK search here just as it
        // does after Cancel.
        progressDialog_.reject();
    }
}

void UiNVRManagementForm::onCancelSearch() {
    searchTimer_.stop();
    if (searchHandle_ != nullptr) {
        KyvStopDeviceSearch(searchHandle_);
        // Null lets the next search start anew and keeps a second call from stopping the same
        // handle twice; rows already found stay in the table.
        searchHandle_ = nullptr;
    }
}

void UiNVRManagementForm::showEvent(QShowEvent* event) {
    UiFormObject::showEvent(event);
    resizeTable();
}

void UiNVRManagementForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form_->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
