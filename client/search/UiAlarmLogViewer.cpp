/*
 * Runs the alarm panel's two tables: an event list refreshed by a timer, and a search of one
 * recorder fetched page by page. The worker in `logic` reports through queued signals, and the
 * completion and error slots fill the tables and release the buttons. A search fills one shared
 * request, whose result and entries are reused for each page; when a page comes back full, its
 * last time becomes the start of the next. Rows keep raw values beside their texts, so that a
 * double click can ask for playback of the camera at that time.
 */
#include "search/UiAlarmLogViewer.h"

#include <QEvent>
#include <QStandardItemModel>
#include <QtDebug>

#include <algorithm>
#include <iterator>

#include "interface/search/AlarmMessagePage.h"
#include "interface/search/IfAlarmLogViewer.h"
#include "interface/shell/UiGlobalHolder.h"
#include "search/SearchConditionLayout.h"
#include "search/SearchResults.h"
#include "search/SearchSpanEdits.h"
#include "ui_UiAlarmLogViewer.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiProcessDialog.h"

namespace {

constexpr int kAlarmColumnNumber = 0;
constexpr int kAlarmColumnServer = 1;
constexpr int kAlarmColumnCamera = 2;
constexpr int kAlarmColumnTime = 3;
// Covers the first four columns; the event text in the fifth gets no width here.
constexpr int kAlarmColumnWidths[] = {55, 110, 80, 170};
constexpr int kAlarmEndDateDays = 6;
constexpr int kAlarmCameraPopupHeight = 150;
// A busy recorder is asked again a moment later rather than at once.
constexpr int kAlarmBusyRetryMs = 100;
const char* const kAlarmKeyboardIcon = "./images/SoftKeyboard/soft-keyboard.png";

} // namespace

UiAlarmLogViewer::UiAlarmLogViewer(QWidget* parent)
    : QFrame(parent), form(std::make_unique<Ui::UiAlarmLogViewer>()),
      logic(std::make_unique<IfAlarmLogViewer>()), processDialog(nullptr),
      request(std::make_shared<SearchRecords>()), eventModel(new QStandardItemModel(this)),
      searchModel(new QStandardItemModel(this)) {
    form->setupUi(this);
    form->btnKeyboard->setIcon(QIcon(kAlarmKeyboardIcon));
    SearchSpanEdits::initialise(form->dateStart, form->dateEnd, form->timeStart, form->timeEnd);
    form->cbxCamera->setMultiSelection(true);
    form->cbxCamera->setPopupHeight(kAlarmCameraPopupHeight);
    form->editKeyword->installEventFilter(this);
    processDialog = new UiProcessDialog(this);
    processDialog->raise();
    readyAlarmMessagePage(request->result, request->entries);
    request->info.result = &request->result;
    form->btnRefresh->hide();
    refreshTimer.start(kRefreshIntervalMs);
    setupTables();
    connectParts();
    refreshServerList();
    // Both stay disabled until the first refresh has ended, so timer ticks before that start
    // nothing. The single shot below calls the slot directly and does not depend on the button's
    // state.
    form->btnAlarmReset->setEnabled(false);
    form->btnRefresh->setEnabled(false);
    QTimer::singleShot(kFirstRefreshMs, this, &UiAlarmLogViewer::on_btnRefresh_clicked);
}

// The worker's thread ends first; a search still running is stopped, and what it writes into stays until the
// recorder's service has closed.
UiAlarmLogViewer::~UiAlarmLogViewer() {
    refreshTimer.stop();
    logic->leaveSearch(request);
    logic.reset();
}

void UiAlarmLogViewer::connectParts() {
    // A queued connection stores its arguments until delivery and needs their types known to Qt's
    // meta-object system.
    qRegisterMetaType<KyvCode>("KyvCode");
    const auto queued = Qt::QueuedConnection;
    IfAlarmLogViewer* worker = logic.get();
    // Queued delivery runs these slots from the panel's own event loop, so they may touch widgets
    // even when the worker emits on another thread.
    connect(worker, &IfAlarmLogViewer::completeRefresh, this, &UiAlarmLogViewer::onCompleteRefresh, queued);
    connect(worker, &IfAlarmLogViewer::completeSearch, this, &UiAlarmLogViewer::onCompleteSearch, queued);
    connect(worker, &IfAlarmLogViewer::receiveError, this, &UiAlarmLogViewer::onReceiveError, queued);
    connect(form->tableEvent, &QTableView::doubleClicked, this, &UiAlarmLogViewer::onDbClickEventItem);
    connect(form->tableSearch, &QTableView::doubleClicked, this, &UiAlarmLogViewer::onDbClickSearchItem);
    connect(processDialog, &UiProcessDialog::btnStopClicked, this, &UiAlarmLogViewer::onStopSearch);
    connect(this, &UiAlarmLogViewer::setAlarmLogIndex, processDialog, &UiProcessDialog::onSetScreenIndex);
    connect(&refreshTimer, &QTimer::timeout, this, &UiAlarmLogViewer::receiveRefreshEvent);
}

void UiAlarmLogViewer::setupTables() {
    form->tableEvent->setModel(eventModel);
    form->tableSearch->setModel(searchModel);
    // The headers give the empty models their five columns, which must exist before widths and
    // hiding can apply to them.
    setHeaders();
    for (QTableView* table : {form->tableEvent, form->tableSearch}) {
        for (int column = 0; column < static_cast<int>(std::size(kAlarmColumnWidths)); ++column)
            table->setColumnWidth(column, kAlarmColumnWidths[column]);
        // The number column serves the sorting; onTopLevelChanged shows it in the search table
        // while the panel floats.
        table->setColumnHidden(kAlarmColumnNumber, true);
    }
    form->tableEvent->horizontalHeader()->setSortIndicator(kAlarmColumnTime, Qt::DescendingOrder);
    form->tableSearch->horizontalHeader()->setSortIndicator(kAlarmColumnNumber, Qt::AscendingOrder);
}

void UiAlarmLogViewer::setHeaders() {
    const QStringList headers{tr("No."), tr("Server Name"), tr("Camera"), tr("Time"), tr("Event")};
    eventModel->setHorizontalHeaderLabels(headers);
    searchModel->setHorizontalHeaderLabels(headers);
}

void UiAlarmLogViewer::refreshServerList() {
    QStringList names;
    QList<QUuid> ids;
    logic->getServerList(names, ids);
    // When refilling the box changes its current index, on_cbxServer_currentIndexChanged runs and
    // loads the cameras of the new selection. The earlier selection is not restored.
    form->cbxServer->clear();
    for (qsizetype index = 0; index < names.size(); ++index)
        form->cbxServer->addItem(names[index], ids[index].toString());
}

void UiAlarmLogViewer::fillCameraList(int serverIndex) {
    QStringList labels;
    QList<int> ids;
    IfAlarmLogViewer::getCameraList(serverIndex, labels, ids);
    form->cbxCamera->clear();
    form->cbxCamera->setText(tr("Select"));
    for (const QString& label : labels)
        form->cbxCamera->addItem(label, false);
    // The ids stay in step with the box's entries: entry 3 of the list is the camera cameraIds[3],
    // which is how fillRequest turns ticks into ids.
    cameraIds = ids;
}

void UiAlarmLogViewer::on_cbxServer_currentIndexChanged(int index) {
    fillCameraList(index);
}

void UiAlarmLogViewer::onReceiveDvrConnected(QUuid recorder) {
    const int index = form->cbxServer->currentIndex();
    // Only the selected recorder's cameras are on display, so a connection of another one needs no
    // refill.
    if (index >= 0 && QUuid(form->cbxServer->itemData(index, kRecorderRole).toString()) == recorder)
        fillCameraList(index);
}

void UiAlarmLogViewer::on_dateStart_dateChanged(const QDate& date) {
    // Limits the span to seven calendar days: a start on the 1st admits ends from the 1st to the
    // 7th, and Qt moves an end date outside that range to its nearest limit.
    form->dateEnd->setDateRange(date, date.addDays(kAlarmEndDateDays));
}

void UiAlarmLogViewer::showAlarmList() {
    // Acts only when the search tab is in front; with the event tab already showing, no extra
    // refresh starts.
    if (form->tabWidget->currentWidget() != form->tabSearch)
        return;
    form->tabWidget->setCurrentWidget(form->tabEvent);
    startRefresh();
}

void UiAlarmLogViewer::on_btnRefresh_clicked() {
    startRefresh();
}

void UiAlarmLogViewer::receiveRefreshEvent() {
    // The refresh button's state marks whether a refresh is open.
    if (form->btnRefresh->isEnabled())
        startRefresh();
}

// Opens a refresh: the disabled refresh button holds back further timer ticks until
// onCompleteRefresh or onReceiveError enables it again. The list is emptied at once, not when the
// answer arrives.
void UiAlarmLogViewer::startRefresh() {
    clearEventList();
    form->btnAlarmReset->setEnabled(false);
    form->btnRefresh->setEnabled(false);
    emit logic->refreshAlarm();
}

void UiAlarmLogViewer::clearEventList() {
    eventModel->removeRows(0, eventModel->rowCount());
    // Numbering restarts with the empty list, and the sort mark returns to newest first, whatever
    // header the operator had clicked.
    eventRowNumber = 1;
    form->tableEvent->horizontalHeader()->setSortIndicator(kAlarmColumnTime, Qt::DescendingOrder);
}

void UiAlarmLogViewer::clearSearchList() {
    searchModel->removeRows(0, searchModel->rowCount());
    searchRowNumber = 1;
    form->tableSearch->horizontalHeader()->setSortIndicator(kAlarmColumnNumber, Qt::AscendingOrder);
}

// The rows keep the order of the answers until the operator sorts by a header.
void UiAlarmLogViewer::onCompleteRefresh(QList<AlarmRefreshResultInfo> results) {
    for (const AlarmRefreshResultInfo& info : results) {
        // Each answer brings its own label and recorder id, so the one table can hold rows of
        // several recorders.
        for (const KyvAlarmMessageEntry& entry : info.messages)
            appendRow(eventModel, eventRowNumber, info.label, info.recorder, entry);
    }
    form->tableEvent->scrollToTop();
    form->btnAlarmReset->setEnabled(true);
    form->btnRefresh->setEnabled(true);
    update();
}

// Adds one row and advances the caller's counter, which the event and search tables keep
// separately. The recorder id is stored only when it is not null: search rows pass a null id
// because searchRecorder already names their source.
void UiAlarmLogViewer::appendRow(QStandardItemModel* model, int& number, const QString& label,
                                 const QUuid& recorder, const KyvAlarmMessageEntry& entry) {
    auto* numberItem = new QStandardItem;
    // Stored as a number and not as text, so that 9 sorts before 10.
    numberItem->setData(number++, Qt::DisplayRole);
    auto* server = new QStandardItem(label);
    if (!recorder.isNull())
        server->setData(recorder.toString(), kRawRole);
    model->appendRow({numberItem, server, SearchResults::cameraItem(entry.channel, kRawRole),
                      SearchResults::timeItem(entry.time.high, kRawRole),
                      new QStandardItem(SearchResults::latin1Text(entry.text, sizeof entry.text))});
}

void UiAlarmLogViewer::warnCode(int code) {
    showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(code), MessageBoxWarning, this);
}

void UiAlarmLogViewer::on_btnSearch_clicked() {
    const QDateTime start = SearchSpanEdits::joined(form->dateStart, form->timeStart);
    const QDateTime end = SearchSpanEdits::joined(form->dateEnd, form->timeEnd);
    if (const int refused = SearchSpanEdits::refusal(form->cbxServer->currentIndex(), start, end)) {
        warnCode(refused);
        return;
    }
    // Remembered apart from the box, so that further pages and double clicks still refer to the
    // recorder searched, even after the operator selects another.
    searchRecorder = QUuid(form->cbxServer->currentData(kRecorderRole).toString());
    fillRequest(start, end);
    clearSearchList();
    sendSearch();
}

// Copies the form's conditions into the shared request. The info structure holds only pointers to
// the keyword bytes and the camera array, so both live in the request beside it and not in local
// variables.
void UiAlarmLogViewer::fillRequest(const QDateTime& start, const QDateTime& end) {
    request->keyword = form->editKeyword->text().toLatin1();
    uint32_t ticked = 0;
    // The smaller of the two counts keeps the index within both the box and cameraIds, and the
    // loop ends once kMaxCameras are ticked. With entries 0 and 3 ticked and ids 5 and 9 behind
    // them, cameras begins with 5, 9 and channelCount is 2.
    const int entries = std::min<int>(form->cbxCamera->count(), static_cast<int>(cameraIds.size()));
    for (int index = 0; index < entries && ticked < kMaxCameras; ++index) {
        if (form->cbxCamera->isItemChecked(index))
            request->cameras[ticked++] = cameraIds[index];
    }
    KyvAlarmMessageSearchInfo& info = request->info;
    info.channelCount = ticked;
    info.channels = request->cameras.data();
    info.item69Filter[0] = '\0';
    info.item22Filter = -1;
    info.item89Filter = -1;
    info.startTime = SearchSpanEdits::recorderTime(start);
    info.endTime = SearchSpanEdits::recorderTime(end);
    info.keywordLength = static_cast<int32_t>(request->keyword.size());
    info.keyword = request->keyword.constData();
    info.matchOptions = 0;
    info.result = &request->result;
}

void UiAlarmLogViewer::on_btnMore_clicked() {
    // Sends the stored request again without reading the form: onCompleteSearch has already moved
    // its start time on, and conditions edited since then wait for a new search.
    sendSearch();
}

// Sends the request as it stands, for a new search, a further page or a retry after a busy answer.
// The result and entries are made ready each time because the previous page used the same ones.
void UiAlarmLogViewer::sendSearch() {
    readyAlarmMessagePage(request->result, request->entries);
    processDialog->show();
    logic->startSearch(searchRecorder, &request->info);
}

void UiAlarmLogViewer::onCompleteSearch(KyvSearchedAlarmMessageResult* result, QString label) {
    // Only an answer written into this panel's own result is taken; any other pointer is ignored.
    if (result != &request->result)
        return;
    form->tableSearch->setSortingEnabled(false);
    // The count comes from the answer, so it is capped at the page size before it is used to index
    // the entries.
    const uint32_t count = std::min<uint32_t>(result->count, kPageSize);
    for (uint32_t index = 0; index < count; ++index)
        appendRow(searchModel, searchRowNumber, label, QUuid(), request->entries[index]);
    // A full page suggests that more rows follow, so the next start is derived from its last entry
    // and the More button is enabled. A shorter or empty page ends the search and leaves the start
    // time alone.
    const bool full = count == kPageSize;
    if (full)
        SearchResults::startAfter(request->info.startTime, request->entries[count - 1].time);
    form->btnMore->setEnabled(full);
    form->btnSearch->setEnabled(true);
    SearchResults::showPage(form->tableSearch, searchModel, kAlarmColumnNumber, kMostRows);
    processDialog->hide();
    update();
}

// Closes a failed search or refresh alike, as the code does not tell here which of them failed.
// That is why the buttons of both tabs are enabled again.
void UiAlarmLogViewer::onReceiveError(KyvCode code, KyvCode detail) {
    qDebug() << "alarm log had response / error:" << code << detail;
    // A busy answer ends nothing: the progress dialog stays up and the same request goes out again
    // after 100 milliseconds.
    if (code == KYVCODE_E_COMMAND_BUSY) {
        QTimer::singleShot(kAlarmBusyRetryMs, this, &UiAlarmLogViewer::sendSearch);
        return;
    }
    // A stopped search and a command that had not started are no news to the operator, so they
    // bring no message, but the dialog and buttons are still restored below.
    if (code != KYVCODE_M_ALARM_MESSAGE_SEARCH_ABORT && detail != KYVCODE_E_COMMAND_NOT_STARTED)
        showMessageBox(tr("Warning"), SearchResults::errorText(code, detail), MessageBoxWarning, this);
    form->btnSearch->setEnabled(true);
    form->btnAlarmReset->setEnabled(true);
    form->btnRefresh->setEnabled(true);
    processDialog->hide();
}

// Sorts the recorder's notifications: alarm notices are ignored, a finished search goes to the
// worker, and any other code is handled as an error.
void UiAlarmLogViewer::onReceivedNotifciation(QUuid recorder, KyvCode code, void* data, void* detail) {
    if (code == KYVCODE_M_ALARM_MESSAGE_NOTIFY)
        return;
    if (code == KYVCODE_M_ALARM_MESSAGE_SEARCH_COMPLETE)
        logic->receiveAlarmMessageResult(recorder, static_cast<KyvSearchedAlarmMessageResult*>(data));
    else
        onReceiveError(code, static_cast<KyvCode>(reinterpret_cast<intptr_t>(detail)));
}

void UiAlarmLogViewer::onStopSearch() {
    // The dialog is not hidden here; that happens when the search's completion or error arrives.
    logic->stopSearch();
}

void UiAlarmLogViewer::on_btnAlarmReset_clicked() {
    logic->resetAlarm();
    // The null id names no single recorder.
    emit alarmReset(QUuid());
}

void UiAlarmLogViewer::onDbClickEventItem(const QModelIndex& index) {
    // The recorder is read from the row, since event rows may come from different ones. The table
    // shows the model directly, without a proxy, so the clicked row number fits the model however
    // it is sorted.
    emitPlayback(QUuid(eventModel->index(index.row(), kAlarmColumnServer).data(kRawRole).toString()),
                 eventModel, index.row());
}

void UiAlarmLogViewer::onDbClickSearchItem(const QModelIndex& index) {
    emitPlayback(searchRecorder, searchModel, index.row());
}

void UiAlarmLogViewer::emitPlayback(const QUuid& recorder, QStandardItemModel* model, int row) {
    // Takes the raw camera number and time, not the displayed texts, which are made for reading.
    const int camera = model->index(row, kAlarmColumnCamera).data(kRawRole).toInt();
    const QDateTime time = model->index(row, kAlarmColumnTime).data(kRawRole).toDateTime();
    emit playbackAlarmLog(recorder, camera, time, tr("Alarm Log"), true);
}

void UiAlarmLogViewer::on_btnSave_clicked() {
    SearchResults::exportTable(this, tr("Export"), searchModel);
}

void UiAlarmLogViewer::onReceiveDvrAdded(QUuid recorder) {
    // The worker supplies the names for the server box, so it learns of the recorder before the
    // box is refilled.
    logic->addDevice(recorder);
    refreshServerList();
}

void UiAlarmLogViewer::onReceiveDvrDeleted(QUuid recorder) {
    // Comes before removeDevice because it compares the id with the worker's current search
    // device. The event list is then emptied for all recorders, and a later refresh fills it
    // again.
    dropSearchRecorder(recorder);
    logic->removeDevice(recorder);
    clearEventList();
    refreshServerList();
}

void UiAlarmLogViewer::onReceiveDvrDisconnected(QUuid recorder) {
    dropSearchRecorder(recorder);
    clearEventList();
}

// Forgets the search if it belongs to the recorder that has gone: its rows, the More button and
// the remembered id would otherwise still refer to it. A null id is turned away first, so that it
// cannot match a search device that is not set.
void UiAlarmLogViewer::dropSearchRecorder(const QUuid& recorder) {
    if (recorder.isNull() || recorder != logic->currentSearchDevice())
        return;
    logic->clearDevice();
    clearSearchList();
    form->btnMore->setEnabled(false);
    searchRecorder = QUuid();
}

void UiAlarmLogViewer::onSetAlarmLogIndex(int screen) {
    screenIndex = screen;
    // Passes the screen number on to the progress dialog, which is connected to this signal.
    emit setAlarmLogIndex(screen);
}

void UiAlarmLogViewer::on_btnKeyboard_clicked() {
    emit openKeyboard();
}

void UiAlarmLogViewer::onTopLevelChanged(int floating) {
    // Painting is held back while margins, labels and columns change, so that no half-arranged
    // state is drawn.
    setUpdatesEnabled(false);
    relayConditions(floating != 0);
    form->tableSearch->setColumnHidden(kAlarmColumnNumber, floating == 0);
    setUpdatesEnabled(true);
}

void UiAlarmLogViewer::relayConditions(bool floating) {
    Ui::UiAlarmLogViewer& f = *form;
    const int inner = floating ? 10 : 3;
    const int vertical = 10;
    if (floating)
        f.vLayout->setContentsMargins(15, 15, 15, 15);
    else
        f.vLayout->setContentsMargins(3, 10, 3, 10);
    f.vLayoutEvent->setContentsMargins(inner, vertical, inner, vertical);
    f.vLayoutSearch->setContentsMargins(inner, vertical, inner, vertical);
    // The label order fixes the rows: floating, the server label goes to row 1 and the keyword
    // label to row 9; docked, they go to rows 0 and 8.
    SearchConditionLayout::relay(
        floating, f.gridLayout, {f.labelServer, f.labelCamera, f.labelStart, f.labelEnd, f.labelKeyword},
        {f.dateStart, f.timeStart, f.dateEnd, f.timeEnd}, {f.spacerLeft, f.spacerRight});
}

void UiAlarmLogViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        // The table headers are set in code and not by the form, so retranslateUi does not reach
        // them.
        setHeaders();
    }
    QFrame::changeEvent(event);
}

bool UiAlarmLogViewer::eventFilter(QObject* watched, QEvent* event) {
    // A floating panel takes the keyboard when its keyword field is clicked.
    if (watched == form->editKeyword && event->type() == QEvent::MouseButtonPress)
        activateWindow();
    // The click is not consumed, so the keyword field still receives it and can place its cursor.
    return QFrame::eventFilter(watched, event);
}
