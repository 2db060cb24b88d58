/*
 * Lists the events of one camera by asking its recorder for pages of at most 20, inside windows
 * that end at midnight or at the chosen end. A search checks the form, fills the shared request
 * and sends it; each page returns as a queued signal, is listed, and moves the request's begin
 * times forward. A page that is not yet full goes on through the same step as the More button,
 * until it is full or the span is used up. The request is both question and answer buffer, so a
 * recorder that is left may keep it while the panel takes another.
 */
#include "search/UiEventSearch.h"

#include <QEvent>
#include <QGridLayout>
#include <QStandardItemModel>
#include <QtDebug>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/EventSearchRequest.h"
#include "interface/search/IfEventSearch.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiViewPageWidget.h"
#include "search/SearchFormCodes.h"
#include "search/SearchResults.h"
#include "search/SearchSpanEdits.h"
#include "ui_UiEventSearch.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiProcessDialog.h"

namespace {

// Positions follow the order of setHeaders and of the items in appendRow. They have to change
// together, along with kColumnWidths, which setupTable indexes by column.
constexpr int kColumnNumber = 0;
constexpr int kColumnCamera = 2;
constexpr int kColumnType = 3;
constexpr int kColumnStart = 4;
constexpr int kColumnWidths[] = {55, 110, 80, 100, 170, 170};
constexpr int kPageSize = 20;
constexpr int kHiddenChannelBit = 0x8000;
constexpr int kCodeNoCondition = 2000053;
constexpr int kCodeNotAuthorised = 2000129;
constexpr int kCodeNotStarted = 4004002;
// Entry order of the request: video loss, motion, IVA.
constexpr uint32_t kTypes[] = {1, 2, 8};

QDateTime wholeSeconds(const QDate& date, const QTime& time) {
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()));
}

KyvTime wallClock(const QDateTime& local) {
    return KyvTime{0, static_cast<uint32_t>(WallClockSeconds::fromLocal(local)), 0};
}

} // namespace

// Passed in or made here, the logic becomes a child of the panel and is deleted with it, so the
// caller must not delete it.
UiEventSearch::UiEventSearch(QWidget* parent, IfEventSearch* searchLogic)
    : QFrame(parent), form(std::make_unique<Ui::UiEventSearch>()),
      logic(searchLogic != nullptr ? searchLogic : new IfEventSearch),
      processDialog(new UiProcessDialog(this)), model(new QStandardItemModel(this)),
      request(std::make_shared<EventSearchRequest>()) {
    logic->setParent(this);
    // setupUi also connects the on_ slots by name, which is why connectParts does not mention
    // them.
    form->setupUi(this);
    // The dialog was created before the form's widgets, so it has to be raised above them.
    processDialog->raise();
    connectParts();
    initialiseEdits();
    setupTable();
}

void UiEventSearch::connectParts() {
    // A queued connection copies its arguments through the meta-type system, so KyvCode must be
    // registered for receiveError to be delivered.
    qRegisterMetaType<KyvCode>("KyvCode");
    // Queued, so a page is handled from the event loop, and onReceiveResult can start the next
    // request without nesting in the call that delivered the last one.
    connect(logic, &IfEventSearch::receiveResult, this, &UiEventSearch::onReceiveResult, Qt::QueuedConnection);
    connect(logic, &IfEventSearch::receiveError, this, &UiEventSearch::onReceiveError, Qt::QueuedConnection);
    connect(form->tableSearch, &QTableView::doubleClicked, this, &UiEventSearch::onDbClickSearchItem);
    connect(processDialog, &UiProcessDialog::btnStopClicked, this, &UiEventSearch::onStopSearch);
    connect(this, &UiEventSearch::setEventSearchIndex, processDialog, &UiProcessDialog::onSetScreenIndex);
}

void UiEventSearch::initialiseEdits() {
    SearchSpanEdits::initialise(form->dateStart, form->dateEnd, form->timeStart, form->timeEnd);
}

void UiEventSearch::setupTable() {
    // The model and its headers come first, since the view can size or hide only columns that
    // exist.
    form->tableSearch->setModel(model);
    setHeaders();
    for (int column = 0; column < model->columnCount(); ++column)
        form->tableSearch->setColumnWidth(column, kColumnWidths[column]);
    form->tableSearch->setColumnHidden(kColumnNumber, true);
    form->tableSearch->horizontalHeader()->setSortIndicator(kColumnNumber, Qt::AscendingOrder);
}

// The logic is a child and still exists here. It is handed the shared request so that the buffer
// can outlive the panel for a recorder that may still write to it.
UiEventSearch::~UiEventSearch() {
    resetResults();
    logic->leaveRecorder(request);
}

void UiEventSearch::setPlaybackCallback(KyvEventSearchCallback callback) {
    logic->setCallback(callback);
}

void UiEventSearch::setHeaders() {
    model->setHorizontalHeaderLabels({tr("No."), tr("Server Name"), tr("Camera"), tr("Type"), tr("Start Date/Time"),
                                      tr("End Date/Time")});
}

void UiEventSearch::warn(const QString& text) {
    showMessageBox(tr("Warning"), text, MessageBoxWarning, this);
}

void UiEventSearch::warnCode(int code) {
    warn(UiGlobalHolder::getInstance()->getErrorText(code));
}

// Each check returns before the request is touched. After them the old recorder is left first,
// because that may swap the very request which the following lines fill.
void UiEventSearch::on_btnSearch_clicked() {
    if (viewPage == nullptr)
        return;
    form->btnMore->setEnabled(false);
    portIndex = viewPage->selectedPort();
    const ViewPortChannelTable* table = viewPage->getChannelTable();
    if (portIndex < 0 || table == nullptr || portIndex >= static_cast<int>(table->size())) {
        warn(tr("Please select your target channel first !!!"));
        return;
    }
    const ViewPortChannelInfo& port = (*table)[static_cast<size_t>(portIndex)];
    if (port.NVR_ID < 0) {
        warnCode(kCodeNoRecorder);
        return;
    }
    if ((port.connetOrDisplayMode & kHiddenChannelBit) != 0) {
        warnCode(kCodeNotAuthorised);
        return;
    }
    const std::array<bool, 3> ticked = tickedTypes();
    if (std::find(ticked.begin(), ticked.end(), true) == ticked.end()) {
        warnCode(kCodeNoCondition);
        return;
    }
    const QDateTime from = wholeSeconds(form->dateStart->date(), form->timeStart->time());
    const QDateTime to = wholeSeconds(form->dateEnd->date(), form->timeEnd->time());
    // Equal times are refused as well, so the span is at least one second long.
    if (!(from < to)) {
        warnCode(kCodeBeginNotBeforeEnd);
        return;
    }
    // Refused input above leaves the last search, its recorder and its rows as they were.
    leaveOtherRecorder(port.nvrUuid);
    recorder = port.nvrUuid;
    // Recorder, types and span are stored because later pages are asked for from these copies.
    // Editing the form while results come in does not alter the running search.
    searchedTypes = ticked;
    start = from;
    end = to;
    fillTypes();
    pageFill = 0;
    KyvEventSearchInfo* info = request->info();
    info->cameraId = port.NVR_CH_ID;
    info->secondaryId = 0;
    info->maximumHits = kPageSize;
    // Only the first window is sent. For 1 May 22:30 to 3 May 06:00 it ends at 2 May 00:00, and
    // on_btnMore_clicked opens the later ones.
    setWindow(start, windowEndAfter(start));
    resetResults();
    // Without this flag onReceiveResult drops every page.
    awaitingPages = true;
    if (logic->search(recorder, info))
        showProgress();
}

std::array<bool, 3> UiEventSearch::tickedTypes() const {
    return {form->cbxVideoLoss->isChecked(), form->cbxMotion->isChecked(), form->cbxIva->isChecked()};
}

void UiEventSearch::leaveOtherRecorder(const QUuid& wanted) {
    // The recorder searched last may still read and write the request until its services close: it keeps
    // that one, and the search on the other recorder gets a request of its own, the one it kept from an
    // earlier search when there is one (so switching back and forth holds one request per recorder).
    const QUuid searched = logic->device();
    // leaveRecorder acts, so it stands last and is called only when a different recorder was
    // searched. On false the same request is used again.
    if (searched.isNull() || searched == wanted || !logic->leaveRecorder(request))
        return;
    // Searching A, then B, then A stores A's request at the first switch; at the second, B's is
    // stored and A's is taken back out, so a request is not both current and stored.
    requestsLeftOnRecorders[searched] = request;
    const auto keptByWanted = requestsLeftOnRecorders.find(wanted);
    if (keptByWanted == requestsLeftOnRecorders.end()) {
        request = std::make_shared<EventSearchRequest>();
        return;
    }
    request = keptByWanted->second;
    requestsLeftOnRecorders.erase(keptByWanted);
}

// hitCount works both ways: here it is the number wanted, after an answer the number found.
// Unticked types ask for 0.
void UiEventSearch::fillTypes() {
    for (int type = 0; type < EventSearchRequest::kTypeCount; ++type) {
        KyvEventSearchWindow& entry = request->entry(type);
        entry.key = kTypes[type];
        entry.hitCount = searchedTypes[static_cast<size_t>(type)] ? kPageSize : 0;
    }
}

void UiEventSearch::setWindow(const QDateTime& from, const QDateTime& to) {
    for (int type = 0; type < EventSearchRequest::kTypeCount; ++type) {
        request->entry(type).beginTime = wallClock(from);
        request->entry(type).endTime = wallClock(to);
    }
}

// Cuts the span at midnight. With an end of 3 May 06:00, a window from 2 May 00:00 runs to 3 May
// 00:00, and one from there runs to 06:00.
QDateTime UiEventSearch::windowEndAfter(const QDateTime& from) const {
    return from.date() == end.date() ? end : QDateTime(from.date().addDays(1), QTime(0, 0));
}

// The sort goes back to the number column, so a new search shows in order of arrival even if the
// operator had sorted by another column.
void UiEventSearch::resetResults() {
    rowNumber = 1;
    model->removeRows(0, model->rowCount());
    form->tableSearch->horizontalHeader()->setSortIndicator(kColumnNumber, Qt::AscendingOrder);
}

// A page that reaches 20 ends the run and waits for the More button. A shorter one means that the
// window holds nothing more, so the next is asked for at once. With 12 events on the first day,
// pageFill becomes 12 and the next request asks for 8; if 8 come, 12 + 8 completes the page.
void UiEventSearch::onReceiveResult(KyvEventSearchInfo*, QString recorderText) {
    // The page is in our own request, whose entries the record names.
    if (!awaitingPages)
        return;
    // Sorting stays off while rows are appended; endSearch turns it on again.
    form->tableSearch->setSortingEnabled(false);
    uint32_t largestStart = 0;
    const int pageTotal = takePage(recorderText, largestStart);
    if (pageFill + pageTotal == kPageSize) {
        pageFill = 0;
        // A type with no event on a full page moves too: it goes on from the latest start among
        // the other types' last events, so More does not ask again for the time before it.
        for (int type = 0; type < EventSearchRequest::kTypeCount; ++type) {
            KyvEventSearchWindow& entry = request->entry(type);
            if (entry.hitCount == 0)
                entry.beginTime = KyvTime{entry.beginTime.type, largestStart, 0};
        }
        endSearch(true);
        return;
    }
    // Begin equal to end marks the window as used up, which makes on_btnMore_clicked open the next
    // one.
    for (int type = 0; type < EventSearchRequest::kTypeCount; ++type)
        request->entry(type).beginTime = request->entry(type).endTime;
    pageFill += pageTotal;
    on_btnMore_clicked();
}

int UiEventSearch::takePage(const QString& recorderText, uint32_t& largestStart) {
    int pageTotal = 0;
    for (int type = 0; type < EventSearchRequest::kTypeCount; ++type) {
        KyvEventSearchWindow& entry = request->entry(type);
        // The count comes from the answer, so it is capped before it is used to index the hits.
        const uint32_t count = std::min(entry.hitCount, EventSearchRequest::kItemsPerType);
        for (uint32_t item = 0; item < count; ++item)
            appendRow(recorderText, entry.hits[item]);
        if (count > 0) {
            // The entry goes on after its last event.
            const KyvEventSearchHit& last = entry.hits[count - 1];
            largestStart = std::max(largestStart, last.beginTime.high);
            // One second past the last event's end keeps it from being listed twice: an event
            // ending at second 5000 makes its type resume at 5001.
            entry.beginTime.high = last.endTime.high + 1;
            entry.beginTime.low = last.endTime.low;
        }
        pageTotal += static_cast<int>(count);
    }
    return pageTotal;
}

// Serves both the button and onReceiveResult. It stays in the current window while a type has time
// left there, otherwise opens the next day's, and ends the search once the span is used up.
void UiEventSearch::on_btnMore_clicked() {
    bool sameWindow = false;
    for (int type = 0; type < EventSearchRequest::kTypeCount; ++type)
        sameWindow = sameWindow || request->entry(type).endTime.high > request->entry(type).beginTime.high;
    if (!sameWindow) {
        // Entry 0 can speak for all types, because setWindow gives them the same end and takePage
        // moves only the begin times.
        const QDateTime next = WallClockSeconds::toLocal(request->entry(0).endTime.high);
        if (next.date() == end.date() && !(next < end)) {
            endSearch(false);
            return;
        }
        setWindow(next, windowEndAfter(next));
        // The counts still hold what the last answer found; clearing them leaves the unticked
        // types at 0 in the new window.
        for (int type = 0; type < EventSearchRequest::kTypeCount; ++type)
            request->entry(type).hitCount = 0;
    }
    // Asks only for what the page lacks: after 12 events each ticked type may bring 8, and
    // maximumHits holds the total to the same 8.
    for (int type = 0; type < EventSearchRequest::kTypeCount; ++type)
        if (searchedTypes[static_cast<size_t>(type)])
            request->entry(type).hitCount = static_cast<uint32_t>(kPageSize - pageFill);
    KyvEventSearchInfo* info = request->info();
    info->maximumHits = static_cast<uint32_t>(kPageSize - pageFill);
    awaitingPages = true;
    // Within a window the page is fetched by getResult and passed to the logic by hand; a new
    // window needs a new search.
    if (sameWindow) {
        if (logic->getResult(info))
            logic->onReceiveResult(info);
    } else if (logic->search(recorder, info)) {
        showProgress();
    }
}

void UiEventSearch::appendRow(const QString& recorderText, const KyvEventSearchHit& hit) {
    auto* number = new QStandardItem;
    // Stored as a number, not as text, so that sorting puts 9 before 10.
    number->setData(rowNumber++, Qt::DisplayRole);
    auto* camera = new QStandardItem(QString::number(hit.cameraId + 1));
    // The text counts cameras from 1, while playback takes this stored id, which counts from 0.
    camera->setData(hit.cameraId, kRawRole);
    const bool known = std::find(std::begin(kTypes), std::end(kTypes), hit.key) != std::end(kTypes) || hit.key == 4;
    auto* type = new QStandardItem(typeText(static_cast<int>(hit.key), false));
    // Type 4 is recognised although no search here asks for it. Other keys are stored as -1, for
    // which typeText gives an empty text.
    type->setData(known ? static_cast<int>(hit.key) : -1, kRawRole);
    const QDateTime begin = WallClockSeconds::toLocal(hit.beginTime.high);
    const QDateTime finish = WallClockSeconds::toLocal(hit.endTime.high);
    auto* beginItem = new QStandardItem(begin.toString(kRowTimeFormat));
    beginItem->setData(begin, kRawRole);
    auto* endItem = new QStandardItem(finish.toString(kRowTimeFormat));
    endItem->setData(finish, kRawRole);
    model->appendRow({number, new QStandardItem(recorderText), camera, type, beginItem, endItem});
}

QString UiEventSearch::typeText(int type, bool recordWord) const {
    switch (type) {
    case 1:
        return tr("Video Loss");
    case 2:
        return tr("Motion");
    case 4:
        return tr("Record");
    case 8:
        return recordWord ? tr("IVA Record") : tr("IVA");
    default:
        return QString();
    }
}

void UiEventSearch::showProgress() {
    processDialog->show();
}

void UiEventSearch::endSearch(bool moreEnabled) {
    awaitingPages = false;
    form->btnMore->setEnabled(moreEnabled);
    form->btnSearch->setEnabled(true);
    SearchResults::keepLastRows(model, kColumnNumber, kMostRows);
    form->tableSearch->scrollToBottom();
    // Turning sorting on sorts at once by the header's current column, so it has to follow the
    // appending and trimming.
    form->tableSearch->setSortingEnabled(true);
    processDialog->hide();
    update();
}

// kCodeNotStarted brings no message, but the buttons and the progress dialog are reset as for
// other codes.
void UiEventSearch::onReceiveError(KyvCode code, KyvCode detail) {
    qDebug() << "event search had response / error:" << code << detail;
    if (code != kCodeNotStarted) {
        warn(SearchResults::errorText(code, detail));
    }
    form->btnSearch->setEnabled(true);
    form->btnMore->setEnabled(false);
    processDialog->hide();
}

void UiEventSearch::onDbClickSearchItem(const QModelIndex& index) {
    const int row = index.row();
    // The view sorts this model itself, without a proxy, so the clicked row number fits the model
    // in any sort order.
    const int camera = model->index(row, kColumnCamera).data(kRawRole).toInt();
    const QDateTime begin = model->index(row, kColumnStart).data(kRawRole).toDateTime();
    emit playbackEventSearch(recorder, camera, begin, true, portIndex);
}

// When the logic cannot stop the search, the progress dialog stays and pages are still taken.
void UiEventSearch::onStopSearch() {
    // A stopped search reports nothing more, so it ends here.
    if (logic->stopSearch())
        endSearch(false);
}

void UiEventSearch::onReceiveDvrDisconnected(QUuid disconnected) {
    // Comes before the test below, since a recorder searched earlier can disconnect while another
    // one is current.
    requestsLeftOnRecorders.erase(disconnected);
    // device() can be null as well, so a null id must not count as a match.
    if (disconnected.isNull() || disconnected != logic->device())
        return;
    if (logic->leaveRecorder(request))
        request = std::make_shared<EventSearchRequest>();
    resetResults();
    recorder = QUuid();
    endSearch(false);
}

void UiEventSearch::onTopLevelChanged(int floating) {
    setUpdatesEnabled(false);
    relayConditions(floating != 0);
    form->tableSearch->setColumnHidden(kColumnNumber, floating == 0);
    setUpdatesEnabled(true);
}

// removeWidget only takes a widget out of the grid, without deleting or hiding it, so each one
// removed here has to be added again in both branches.
void UiEventSearch::relayConditions(bool floating) {
    QGridLayout* grid = form->gridLayout;
    Ui::UiEventSearch& f = *form;
    for (QWidget* widget : std::initializer_list<QWidget*>{f.cbxIva, f.cbxVideoLoss, f.cbxMotion, f.labelStart,
                                                            f.dateStart, f.timeStart, f.labelEnd, f.dateEnd,
                                                            f.timeEnd, f.btnSearch})
        grid->removeWidget(widget);
    const int editWidth = floating ? kEditMinimumWidth + 10 : kEditMinimumWidth;
    for (QWidget* edit : std::initializer_list<QWidget*>{f.dateStart, f.timeStart, f.dateEnd, f.timeEnd})
        edit->setMinimumWidth(editWidth);
    const QSizePolicy::Policy timePolicy = floating ? QSizePolicy::Minimum : QSizePolicy::MinimumExpanding;
    for (QWidget* edit : std::initializer_list<QWidget*>{f.timeStart, f.timeEnd})
        edit->setSizePolicy(timePolicy, edit->sizePolicy().verticalPolicy());
    if (floating) {
        f.contentsLayout->setContentsMargins(15, 7, 15, 15);
        grid->setContentsMargins(10, 10, 10, 10);
        grid->setVerticalSpacing(0);
        QWidget* const rows[][4] = {{f.labelStart, f.dateStart, f.timeStart, nullptr},
                                    {f.labelEnd, f.dateEnd, f.timeEnd, nullptr},
                                    {f.cbxIva, f.cbxVideoLoss, f.cbxMotion, f.btnSearch}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 4; ++column)
                if (rows[row][column] != nullptr)
                    grid->addWidget(rows[row][column], row, column);
        return;
    }
    f.contentsLayout->setContentsMargins(3, 2, 3, 10);
    grid->setContentsMargins(3, 10, 3, 10);
    grid->setVerticalSpacing(5);
    // Each pair is a widget and its grid row; all go into column 1.
    const std::pair<QWidget*, int> stacked[] = {{f.cbxIva, 1},     {f.cbxVideoLoss, 2}, {f.cbxMotion, 3},
                                                {f.labelStart, 6}, {f.dateStart, 7},    {f.timeStart, 8},
                                                {f.labelEnd, 9},   {f.dateEnd, 10},     {f.timeEnd, 11},
                                                {f.btnSearch, 12}};
    for (const auto& [widget, row] : stacked)
        grid->addWidget(widget, row, 1);
}

void UiEventSearch::onSetEventSearchIndex(int screen) {
    screenIndex = screen;
    emit setEventSearchIndex(screen);
}

void UiEventSearch::on_dateStart_dateChanged(const QDate& date) {
    SearchSpanEdits::followStartDate(form->dateEnd, date);
}

void UiEventSearch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        // Headers and type texts live in the model, out of retranslateUi's reach. The types are
        // worded anew from the raw value kept in each row.
        setHeaders();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStandardItem* type = model->item(row, kColumnType);
            type->setText(typeText(type->data(kRawRole).toInt(), true));
        }
    }
    QFrame::changeEvent(event);
}
