/*
 * Searches one recorder's event log page by page and lists the entries. The search button checks
 * the time span, fills the shared request and starts the search through the logic object; the busy
 * dialog then stays up until a page, an error or the loss of the recorder hides it. Notifications
 * enter at onReceivedNotifciation, and pages reach the table through onReceiveResult. A full page
 * also moves the request's start time on, so the More button only has to send the same request
 * again. The request therefore has to stay unchanged between pages.
 */
#include "search/UiEventLogViewer.h"

#include <QEvent>
#include <QStandardItemModel>
#include <QtDebug>

#include <algorithm>
#include <iterator>

#include "interface/search/EventLogSearchRecords.h"
#include "interface/search/IfEventLogViewer.h"
#include "interface/shell/UiGlobalHolder.h"
#include "search/SearchConditionLayout.h"
#include "search/SearchResults.h"
#include "search/SearchSpanEdits.h"
#include "ui_UiEventLogViewer.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiProcessDialog.h"

namespace {

constexpr int kLogColumnNumber = 0;
constexpr int kLogColumnCamera = 2;
constexpr int kLogColumnType = 3;
constexpr int kLogColumnTime = 4;
constexpr int kLogColumnWidths[] = {55, 110, 80, 100, 170};
constexpr int kLogEndDateDays = 6;
// The type box's entries: System, Network, Operation, Event, All.
constexpr uint32_t kLogTypeMasks[] = {KYV_EVENT_LOG_SYSTEM, KYV_EVENT_LOG_NETWORK, KYV_EVENT_LOG_OPERATION,
                                   KYV_EVENT_LOG_EVENT, 15};

} // namespace

UiEventLogViewer::UiEventLogViewer(QWidget* parent)
    : QFrame(parent), form(std::make_unique<Ui::UiEventLogViewer>()), logic(new IfEventLogViewer(this)),
      processDialog(new UiProcessDialog(this)), request(std::make_shared<EventLogSearchRecords>()),
      model(new QStandardItemModel(this)) {
    form->setupUi(this);
    processDialog->raise();
    request->result.owner = logic;
    connectParts();
    SearchSpanEdits::initialise(form->dateStart, form->dateEnd, form->timeStart, form->timeEnd);
    form->editKeyword->installEventFilter(this);
    setupTable();
    fillServers();
}

UiEventLogViewer::~UiEventLogViewer() {
    // This touches the form, so it has to run while the members still exist. The logic object is a
    // child of the panel and is deleted later than the members, so it is handed the shared request
    // before the panel's own reference goes.
    resetResults();
    logic->leaveSearch(request);
}

void UiEventLogViewer::connectParts() {
    // Queued connections copy their arguments and need the type registered, so this comes before
    // the connects.
    qRegisterMetaType<KyvCode>("KyvCode");
    connect(logic, &IfEventLogViewer::receiveResult, this, &UiEventLogViewer::onReceiveResult, Qt::QueuedConnection);
    connect(logic, &IfEventLogViewer::receiveError, this, &UiEventLogViewer::onReceiveError, Qt::QueuedConnection);
    connect(form->tableSearch, &QTableView::doubleClicked, this, &UiEventLogViewer::onDbClickSearchItem);
    connect(processDialog, &UiProcessDialog::btnStopClicked, this, &UiEventLogViewer::onStopSearch);
    connect(this, &UiEventLogViewer::setEventLogIndex, processDialog, &UiProcessDialog::onSetScreenIndex);
}

void UiEventLogViewer::setupTable() {
    form->tableSearch->setModel(model);
    // The labels create the model's columns, which must exist before widths can be set.
    setHeaders();
    // The last column stretches.
    for (int column = 0; column < static_cast<int>(std::size(kLogColumnWidths)); ++column)
        form->tableSearch->setColumnWidth(column, kLogColumnWidths[column]);
    form->tableSearch->horizontalHeader()->setSortIndicator(kLogColumnNumber, Qt::AscendingOrder);
}

void UiEventLogViewer::setHeaders() {
    model->setHorizontalHeaderLabels({tr("No."), tr("Server Name"), tr("Camera"), tr("Type"), tr("Time"), tr("Event")});
}

void UiEventLogViewer::fillTypes() {
    form->cbxType->clear();
    form->cbxType->addItems({tr("System"), tr("Network"), tr("Operation"), tr("Event"), tr("All")});
}

void UiEventLogViewer::fillServers() {
    QStringList names;
    QList<QUuid> ids;
    logic->getServerList(names, ids);
    form->cbxServer->clear();
    // Names and ids are parallel lists. The id is stored as text with its entry and turned back
    // into a QUuid when a search starts.
    for (qsizetype index = 0; index < names.size(); ++index)
        form->cbxServer->addItem(names[index], ids[index].toString());
}

void UiEventLogViewer::warn(const QString& text) {
    showMessageBox(tr("Warning"), text, MessageBoxWarning, this);
}

void UiEventLogViewer::warnCode(int code) {
    warn(UiGlobalHolder::getInstance()->getErrorText(code));
}

void UiEventLogViewer::on_btnSearch_clicked() {
    const QDateTime start = SearchSpanEdits::joined(form->dateStart, form->timeStart);
    const QDateTime end = SearchSpanEdits::joined(form->dateEnd, form->timeEnd);
    // A result of 0 means the span and the chosen server are accepted; another value is the code
    // of the warning to show.
    if (const int refused = SearchSpanEdits::refusal(form->cbxServer->currentIndex(), start, end)) {
        warnCode(refused);
        return;
    }
    // The recorder is remembered here, so further pages and playback keep to the one searched even
    // if another is picked in the box meanwhile.
    recorder = QUuid(form->cbxServer->currentData(kRecorderRole).toString());
    fillRequest(start, end);
    resetResults();
    if (logic->search(recorder, &request->info))
        processDialog->show();
}

void UiEventLogViewer::fillRequest(const QDateTime& start, const QDateTime& end) {
    request->keyword = form->editKeyword->text().toLatin1();
    KyvEventLogSearchInfo& info = request->info;
    const int type = form->cbxType->currentIndex();
    const bool listed = type >= 0 && type < static_cast<int>(std::size(kLogTypeMasks));
    // An index outside the table, such as -1 for an empty box, searches like the last entry, All.
    info.logKinds = listed ? kLogTypeMasks[type] : kLogTypeMasks[4];
    info.startTime = SearchSpanEdits::recorderTime(start);
    info.endTime = SearchSpanEdits::recorderTime(end);
    info.keywordLength = static_cast<int32_t>(request->keyword.size());
    // This points into the request's own byte array, which must not be changed or freed while the
    // request can still be sent or read.
    info.keyword = request->keyword.constData();
    info.matchOptions = 0;
    info.result = &request->result;
    // The count works both ways: it goes out as the page size and is read back as the number of
    // entries delivered.
    request->result.count = EventLogSearchRecords::kPageSize;
}

void UiEventLogViewer::resetResults() {
    rowNumber = 1;
    model->removeRows(0, model->rowCount());
    form->tableSearch->horizontalHeader()->setSortIndicator(kLogColumnNumber, Qt::AscendingOrder);
}

void UiEventLogViewer::onReceivedNotifciation(QUuid notifying, KyvCode code, void* data, void* detail) {
    // A finished page goes to the logic object together with the id of its recorder. Other codes
    // count as the end of a search only if takeEnd accepts the data, so unrelated notifications
    // raise no warning. The detail pointer carries a code as its value and must not be
    // dereferenced.
    if (code == KYVCODE_M_EVENT_LOG_SEARCH_COMPLETE)
        logic->routeResult(notifying, static_cast<KyvSearchedEventLogResult*>(data));
    else if (logic->takeEnd(data))
        onReceiveError(code, static_cast<KyvCode>(reinterpret_cast<intptr_t>(detail)));
}

void UiEventLogViewer::onReceiveResult(KyvSearchedEventLogResult* result, QString recorderText) {
    form->tableSearch->setSortingEnabled(false);
    // The cap keeps the loop within one page even if a larger count is reported.
    const uint32_t count = std::min(result->count, EventLogSearchRecords::kPageSize);
    for (uint32_t index = 0; index < count; ++index)
        appendRow(recorderText, result->entries[index]);
    // A full page means more entries may follow. If the last page happens to be exactly full, More
    // stays enabled, and the empty page it then brings disables it. The last entry is read only
    // for a full page, so a count of 0 never indexes before the array.
    const bool full = count == EventLogSearchRecords::kPageSize;
    if (full)
        SearchResults::startAfter(request->info.startTime, result->entries[count - 1].time);
    form->btnMore->setEnabled(full);
    form->btnSearch->setEnabled(true);
    SearchResults::showPage(form->tableSearch, model, kLogColumnNumber, kMostRows);
    processDialog->hide();
    update();
}

void UiEventLogViewer::appendRow(const QString& recorderText, const KyvEventLogEntry& entry) {
    auto* number = new QStandardItem;
    // Stored as a number, not as text, so that sorting puts 2 before 10.
    number->setData(rowNumber++, Qt::DisplayRole);
    const QString typeName = typeText(entry.kind);
    auto* type = new QStandardItem(typeName);
    // The raw kind is kept beside the text so that changeEvent can translate it again. An unknown
    // kind is stored as -1, for which typeText also gives an empty text.
    type->setData(typeName.isEmpty() ? -1 : entry.kind, kRawRole);
    model->appendRow({number, new QStandardItem(recorderText),
                      SearchResults::cameraItem(entry.channel, kRawRole), type,
                      SearchResults::timeItem(entry.time.high, kRawRole),
                      new QStandardItem(SearchResults::latin1Text(entry.text, sizeof entry.text))});
}

QString UiEventLogViewer::typeText(int type) const {
    switch (type) {
    case KYV_EVENT_LOG_SYSTEM:
        return tr("System");
    case KYV_EVENT_LOG_NETWORK:
        return tr("Network");
    case KYV_EVENT_LOG_OPERATION:
        return tr("Operation");
    case KYV_EVENT_LOG_EVENT:
        return tr("Event");
    default:
        return QString();
    }
}

void UiEventLogViewer::on_btnMore_clicked() {
    // The last reply left its own count in this field, so the page size is set again. The rows are
    // not reset, and numbering runs on from the previous page.
    request->result.count = EventLogSearchRecords::kPageSize;
    if (logic->search(recorder, &request->info))
        processDialog->show();
}

void UiEventLogViewer::onReceiveError(KyvCode code, KyvCode detail) {
    qDebug() << "event log had response / error:" << code << detail;
    // An aborted search ends without a message; other codes are shown to the operator.
    if (code != KYVCODE_M_EVENT_LOG_SEARCH_ABORT) {
        warn(SearchResults::errorText(code, detail));
    }
    form->btnSearch->setEnabled(true);
    processDialog->hide();
}

void UiEventLogViewer::on_btnSave_clicked() {
    SearchResults::exportTable(this, tr("Export"), model);
}

void UiEventLogViewer::onDbClickSearchItem(const QModelIndex& index) {
    const int row = index.row();
    // The table shows the model without a proxy, so the clicked row is also the model's row after
    // sorting. Camera and time come from the raw values, not from the displayed text.
    const int camera = model->index(row, kLogColumnCamera).data(kRawRole).toInt();
    const QDateTime time = model->index(row, kLogColumnTime).data(kRawRole).toDateTime();
    emit playbackEventLog(recorder, camera, time, tr("Event Log"), true);
}

void UiEventLogViewer::onStopSearch() {
    // This only asks for the stop. The busy dialog stays until the end of the search is reported.
    logic->stopSearch();
}

void UiEventLogViewer::onSetEventLogIndex(int screen) {
    screenIndex = screen;
    emit setEventLogIndex(screen);
}

void UiEventLogViewer::on_dateStart_dateChanged(const QDate& date) {
    // With a start on 10 March the end may lie from 10 to 16 March, and an end of 20 March is
    // pulled back to 16 March.
    form->dateEnd->setDateRange(date, date.addDays(kLogEndDateDays));
}

void UiEventLogViewer::on_btnKeyboard_clicked() {
    emit openKeyboard();
}

void UiEventLogViewer::onReceiveDvrAdded() {
    // Refilling the box resets its selection, but a search already under way keeps its remembered
    // recorder.
    fillServers();
}

void UiEventLogViewer::onReceiveDvrDisconnected(QUuid gone) {
    // The recorder stays in the server box, as it is only disconnected; a deleted one is also
    // taken off the list.
    dropRecorder(gone);
}

void UiEventLogViewer::onReceiveDvrDeleted(QUuid gone) {
    dropRecorder(gone);
    fillServers();
}

void UiEventLogViewer::dropRecorder(const QUuid& gone) {
    // Losing a recorder other than the one the logic object holds must not wipe the results on
    // screen.
    if (gone.isNull() || gone != logic->device())
        return;
    logic->clearDevice();
    resetResults();
    form->btnMore->setEnabled(false);
    form->btnSearch->setEnabled(true);
    // The busy panel is window-modal; with the recorder gone no page will close it.
    processDialog->hide();
    // Cleared along with the rows, so no later playback or page request can name the lost
    // recorder.
    recorder = QUuid();
}

void UiEventLogViewer::onTopLevelChanged(int floating) {
    setUpdatesEnabled(false);
    relayConditions(floating != 0);
    // The number column is shown only while the panel floats.
    form->tableSearch->setColumnHidden(kLogColumnNumber, floating == 0);
    setUpdatesEnabled(true);
}

void UiEventLogViewer::relayConditions(bool floating) {
    Ui::UiEventLogViewer& f = *form;
    if (floating) {
        f.contentsLayout->setContentsMargins(15, 7, 15, 15);
        f.gridLayout->setContentsMargins(10, 10, 10, 10);
    } else {
        f.contentsLayout->setContentsMargins(3, 2, 3, 10);
        f.gridLayout->setContentsMargins(3, 10, 3, 10);
    }
    SearchConditionLayout::relay(floating, f.gridLayout,
                                 {f.labelServer, f.labelType, f.labelStart, f.labelEnd, f.labelKeyword},
                                 {f.dateStart, f.timeStart, f.dateEnd, f.timeEnd}, {f.spacerLeft, f.spacerRight});
}

void UiEventLogViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Refilled, the type box starts again at its first entry.
        fillTypes();
        form->retranslateUi(this);
        setHeaders();
        // Rows already listed get their type text rewritten in the new language from the stored
        // kind, without a new search.
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* type = model->item(row, kLogColumnType);
            type->setText(typeText(type->data(kRawRole).toInt()));
        }
    }
    QFrame::changeEvent(event);
}

bool UiEventLogViewer::eventFilter(QObject* watched, QEvent* event) {
    // A floating panel takes the keyboard when its keyword field is clicked.
    if (watched == form->editKeyword && event->type() == QEvent::MouseButtonPress)
        activateWindow();
    // The click is passed on, so the field still gets it and places its cursor.
    return QFrame::eventFilter(watched, event);
}
