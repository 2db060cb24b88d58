/*
 * Searches a recorder's POS records by time span, cameras and keyword and lists the hits in a
 * table. The search button copies the form into the shared request and starts the logic with its
 * info, whose pointers lead into that same request. Notifications enter through
 * onReceivedNotifciation: a result page goes to the logic, whose queued signal runs
 * onShowSearchResult, and an end that the logic accepts goes to onReceiveError. A full page
 * enables the More button, which repeats the request from just after lastEntryTime. When the
 * searched recorder is deleted or disconnects, resetSearch clears this state, so that late pages
 * are dropped.
 */
#include "search/UiPosViewerDialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/IfAlarmLogViewer.h"
#include "interface/search/IfPosViewer.h"
#include "interface/search/PosSearchContext.h"
#include "interface/search/PosSearchRequest.h"
#include "interface/shell/UiGlobalHolder.h"
#include "search/SearchFormCodes.h"
#include "search/SearchResults.h"
#include "search/SearchSpanEdits.h"
#include "ui_UiPosViewerDialog.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiProcessDialog.h"

namespace {

constexpr int kPosColumnNumber = 0;
constexpr int kPosColumnCamera = 2;
constexpr int kPosColumnTime = 3;
constexpr int kPosColumnWidths[] = {55, 110, 80, 170};
constexpr int kWideEditWidth = 110;
constexpr int kNarrowEditWidth = 100;
constexpr int kPosEndDateDays = 6;
constexpr int kCameraPopupHeight = 150;

KyvTime posWallClock(const QDateTime& local) {
    return KyvTime{KYV_TIME_LINUX, static_cast<uint32_t>(WallClockSeconds::fromLocal(local)), 0};
}

QString posTextOf(const char* text) {
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

void moveItems(QLayout* from, QLayout* to) {
    // Each takeAt(0) shortens the layout, so index 0 walks through the items in order until it
    // returns null; ownership of an item passes from one layout to the other.
    while (QLayoutItem* item = from->takeAt(0))
        to->addItem(item);
}

} // namespace

UiPosViewerDialog::UiPosViewerDialog(QWidget* parent)
    : QFrame(parent), form(std::make_unique<Ui::UiPosViewerDialog>()), logic(new IfPosViewer(this)),
      processDialog(new UiProcessDialog(this)), request(std::make_shared<PosSearchRequest>()) {
    form->setupUi(this);
    SearchSpanEdits::initialise(form->startDateEdit, form->endDateEdit, form->startTimeEdit, form->endTimeEdit);
    // Has to come before any camera is added, since addItem picks icon and flags by this mode;
    // refreshServerList at the end brings in the first cameras through the server box's change
    // slot.
    form->cameraComboBox->setMultiSelection(true);
    form->cameraComboBox->setPopupHeight(kCameraPopupHeight);
    form->keywordLineEdit->installEventFilter(this);
    processDialog->raise();
    form->searchReceiptGroupBox->hide();
    form->resultPrintButton->hide();
    connectParts();
    resetTable();
    refreshServerList();
}

UiPosViewerDialog::~UiPosViewerDialog() {
    qDebug() << "delete UiPosViewerDialog";
    // The logic gets the shared request rather than its info alone, so it can hold on to the
    // buffers that info points into after the panel has gone.
    logic->leaveSearch(request);
}

void UiPosViewerDialog::connectParts() {
    qRegisterMetaType<KyvCode>("KyvCode");
    // Queued, so the slot runs later from the event loop. Only the pointer is copied into the
    // event: the result must stay alive until onShowSearchResult has run.
    connect(logic, &IfPosViewer::searchResultReceived, this, &UiPosViewerDialog::onShowSearchResult,
            Qt::QueuedConnection);
    connect(form->searchResultTableWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &UiPosViewerDialog::onSortColumn);
    connect(processDialog, &UiProcessDialog::btnStopClicked, this, &UiPosViewerDialog::onStopSearch);
    connect(this, &UiPosViewerDialog::setPosLogIndex, processDialog, &UiProcessDialog::onSetScreenIndex);
}

void UiPosViewerDialog::warnCode(int code) {
    showMessageBox(QObject::tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(code), MessageBoxWarning, this);
}

void UiPosViewerDialog::refreshServerList() {
    QStringList names;
    QList<QUuid> ids;
    logic->getServerList(names, ids);
    form->serverComboBox->clear();
    // Filling an emptied box makes its first entry current, which in turn loads that recorder's
    // cameras. The id is stored as text and parsed back into a QUuid where it is needed.
    for (qsizetype index = 0; index < names.size(); ++index)
        form->serverComboBox->addItem(names[index], ids[index].toString());
}

void UiPosViewerDialog::loadCameraList(int serverIndex) {
    QStringList labels;
    // cameraIds is filled alongside the labels: entry 2 of the box stands for cameraIds[2], which
    // is how fillCameras finds the ids.
    IfAlarmLogViewer::getCameraList(serverIndex, labels, cameraIds);
    UiMultiComboBox* box = form->cameraComboBox;
    box->clear();
    box->setText(tr("Select"));
    for (const QString& label : labels)
        box->addItem(label, false);
}

void UiPosViewerDialog::on_serverComboBox_currentIndexChanged(int index) {
    loadCameraList(index);
}

void UiPosViewerDialog::on_searchButton_clicked() {
    rowCounter = 0;
    // More would resend the request that is about to be overwritten, so it stays off until a full
    // page of the new search arrives.
    form->resultMoreButton->setEnabled(false);
    if (form->serverComboBox->currentIndex() < 0) {
        warnCode(kCodeNoServer);
        return;
    }
    searchedRecorder = QUuid(form->serverComboBox->currentData(kRecorderRole).toString());
    const QDateTime start(form->startDateEdit->date(), form->startTimeEdit->time());
    const QDateTime end(form->endDateEdit->date(), form->endTimeEdit->time());
    if (!(start < end)) {
        warnCode(kCodeBeginNotBeforeEnd);
        return;
    }
    // Kept in the request as UTF-8, because info.keyword will point into this array; it must not
    // change while a search uses it.
    request->keyword = form->keywordLineEdit->text().toUtf8();
    const uint32_t cameraCount = fillCameras();
    if (cameraCount == 0) {
        qDebug() << "Selected Camera " << 0;
        qDebug() << "return";
        return;
    }
    fillRequest(start, end, cameraCount);
    resetTable();
    // The busy panel is shown only for a search that has started, as a result, an accepted end or
    // a reset is what hides it.
    if (logic->startSearch(searchedRecorder, &request->info))
        processDialog->show();
}

// Packs the ticked cameras to the front of the request's array: with entries 0 and 2 ticked,
// cameras[0] and cameras[1] get cameraIds[0] and cameraIds[2], and 2 is returned. Ticks beyond
// kMostCameras are ignored.
uint32_t UiPosViewerDialog::fillCameras() {
    uint32_t count = 0;
    const int entries = std::min(form->cameraComboBox->count(), static_cast<int>(cameraIds.size()));
    for (int entry = 0; entry < entries && count < PosSearchRequest::kMostCameras; ++entry)
        if (form->cameraComboBox->isItemChecked(entry))
            request->cameras[count++] = cameraIds[entry];
    return count;
}

void UiPosViewerDialog::fillRequest(const QDateTime& start, const QDateTime& end, uint32_t cameraCount) {
    KyvPosSearchInfo& info = request->info;
    info.channelCount = cameraCount;
    info.channels = request->cameras.data();
    info.startTime = posWallClock(start);
    info.endTime = posWallClock(end);
    // Counted in UTF-8 bytes, not characters: a lone é gives 2.
    info.keywordLength = static_cast<int32_t>(request->keyword.size());
    info.keyword = request->keyword.constData();
    info.matchOptions = form->matchKeyWordsCheckBox->isChecked() ? KYV_SEARCH_MATCH_WHOLE_WORD : 0;
}

void UiPosViewerDialog::setHeaders() {
    QTableWidget* table = form->searchResultTableWidget;
    table->setHorizontalHeaderLabels({tr("No."), tr("Server Name"), tr("Camera"), tr("Time"),
                                      QStringLiteral("%1 %2").arg(tr("POS"), tr("Data"))});
    // A first click on a column sorts it ascending, as onSortColumn remembers it.
    for (int column = 0; column < table->columnCount(); ++column)
        table->horizontalHeaderItem(column)->setData(Qt::InitialSortOrderRole, static_cast<int>(Qt::AscendingOrder));
}

void UiPosViewerDialog::resetTable() {
    QTableWidget* table = form->searchResultTableWidget;
    setHeaders();
    table->sortItems(kPosColumnNumber, Qt::AscendingOrder);
    for (int column = 0; column < static_cast<int>(std::size(kPosColumnWidths)); ++column)
        table->setColumnWidth(column, kPosColumnWidths[column]);
    table->setRowCount(0);
}

// For a completed search `data` is the result page; otherwise it goes to takeEnd, and the end is
// reported only if that returns true. `detail` is a code carried in the pointer's own value, so it
// is cast and not dereferenced.
void UiPosViewerDialog::onReceivedNotifciation(QUuid notifying, KyvCode code, void* data, void* detail) {
    if (code == KYVCODE_M_POS_SEARCH_COMPLETE)
        logic->onSearchNotification(notifying, static_cast<KyvSearchedPosResult*>(data));
    else if (logic->takeEnd(data))
        onReceiveError(code, static_cast<KyvCode>(reinterpret_cast<intptr_t>(detail)));
}

void UiPosViewerDialog::onShowSearchResult(KyvSearchedPosResult* result, QString recorderText) {
    // A page announced before the search was reset belongs to no search of the panel.
    if (searchedRecorder.isNull())
        return;
    QTableWidget* table = form->searchResultTableWidget;
    // No row counted yet means the first page of a new search, which drops the column chosen for
    // the last one.
    if (rowCounter == 0)
        sortColumn = kPosColumnNumber;
    // Puts the oldest numbers on top for keepLastRows. Sorting then goes off, because setting a
    // cell could otherwise move the new row at once and its remaining cells would land in another
    // row.
    table->sortItems(kPosColumnNumber, Qt::AscendingOrder);
    table->setSortingEnabled(false);
    const uint32_t count = std::min(result->count, IfPosViewer::kPageSize);
    const auto* context = static_cast<const PosSearchContext*>(result->context);
    for (uint32_t index = 0; index < count; ++index) {
        ++rowCounter;
        appendRow(recorderText, result->entries[index], context);
    }
    if (count > 0)
        lastEntryTime = result->entries[count - 1].time;
    keepLastRows();
    table->scrollToBottom();
    // A full page may have more behind it; a shorter one is the last and ends the search. When the
    // hits fill the last page exactly, it takes one more, empty page to end it.
    if (count == IfPosViewer::kPageSize) {
        form->resultMoreButton->setEnabled(true);
    } else {
        form->resultMoreButton->setEnabled(false);
        qDebug() << "resultCount: " << count;
        onStopSearch();
    }
    // Turning sorting on sorts by the header's indicator, which the sort above left on the number
    // column; applySort then brings back the remembered column.
    table->setSortingEnabled(true);
    applySort();
    processDialog->hide();
    repaint();
}

void UiPosViewerDialog::appendRow(const QString& recorderText, const KyvPosEntry& entry,
                                  const PosSearchContext* context) {
    QTableWidget* table = form->searchResultTableWidget;
    const int row = table->rowCount();
    table->insertRow(row);
    QTableWidgetItem* number = cell(QString(), true);
    // Stored as a number, so that 9 sorts before 10; as text 10 would come first.
    number->setData(Qt::DisplayRole, rowCounter);
    // Shown counting from 1: channel 0 reads as 1, while kCameraRole below keeps 0 for playback.
    QTableWidgetItem* camera = cell(QString::number(entry.channel + 1), true);
    if (context != nullptr) {
        camera->setData(kAddressRole, posTextOf(context->address));
        camera->setData(kPortRole, posTextOf(context->port));
        camera->setData(kRecorderIdRole, context->recorder != nullptr ? context->recorder->toString() : QString());
    }
    camera->setData(kCameraRole, entry.channel);
    const QDateTime at = WallClockSeconds::toLocal(entry.time.high);
    QTableWidgetItem* time = cell(at.toString(kRowTimeFormat), false);
    time->setData(kTimeRole, at);
    // The text may fill its array without a closing zero, so the length search stops at the
    // array's size.
    const QString text = QString::fromUtf8(entry.text, static_cast<qsizetype>(strnlen(entry.text, sizeof entry.text)));
    table->setItem(row, kPosColumnNumber, number);
    table->setItem(row, 1, cell(recorderText, true));
    table->setItem(row, kPosColumnCamera, camera);
    table->setItem(row, kPosColumnTime, time);
    table->setItem(row, 4, cell(text, false));
}

QTableWidgetItem* UiPosViewerDialog::cell(const QString& text, bool leftAligned) const {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (leftAligned)
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

void UiPosViewerDialog::keepLastRows() {
    // Sorted by number, the oldest lines are at the top.
    QTableWidget* table = form->searchResultTableWidget;
    while (table->rowCount() > kMostRows)
        table->removeRow(0);
}

void UiPosViewerDialog::applySort() {
    QTableWidget* table = form->searchResultTableWidget;
    // resetSearch leaves -1, meaning no chosen column.
    if (sortColumn == -1)
        table->sortItems(kPosColumnNumber, Qt::AscendingOrder);
    else
        table->sortItems(sortColumn, sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    qDebug() << "sort column" << sortColumn << (sortAscending ? "sortAscending" : "sortDescending");
}

// The table sorts itself on a header click; this only remembers the choice for applySort after the
// next page. Coming from another column, a click on Time gives column 3 ascending, a second one
// descending.
void UiPosViewerDialog::onSortColumn(int column) {
    if (column == sortColumn) {
        sortAscending = !sortAscending;
    } else {
        sortColumn = column;
        sortAscending = true;
    }
}

void UiPosViewerDialog::on_resultMoreButton_clicked() {
    // Goes on just behind the last hit, so that it is not listed twice: after a hit at high 1000,
    // low 5 the search starts at 1000, 6. End time, cameras and keyword stay as searched.
    request->info.startTime.high = lastEntryTime.high;
    request->info.startTime.low = lastEntryTime.low + 1;
    if (logic->startSearch(searchedRecorder, &request->info))
        processDialog->show();
}

void UiPosViewerDialog::on_resultSaveButton_clicked() {
    QTableWidget* table = form->searchResultTableWidget;
    if (table->rowCount() == 0)
        return;
    const QString fileName = QFileDialog::getSaveFileName(
        nullptr, tr("Save As"), QDir::currentPath(), tr("%1 file (*.%2)").arg(QStringLiteral("CSV"), QStringLiteral("csv")),
        nullptr, QFileDialog::DontResolveSymlinks | QFileDialog::ReadOnly);
    if (fileName.isEmpty())
        return;
    QList<QStringList> rows;
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    rows.append(headers);
    // Rows go out in the order shown and include the number column even while the narrow layout
    // hides it.
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            cells.append(item != nullptr ? item->text() : QString());
        }
        rows.append(cells);
    }
    IfPosViewer::exportToFile(fileName, rows);
}

void UiPosViewerDialog::on_resultPrintButton_clicked() {}

void UiPosViewerDialog::on_searchResultTableWidget_doubleClicked(const QModelIndex& index) {
    QTableWidget* table = form->searchResultTableWidget;
    const QTableWidgetItem* camera = table->item(index.row(), kPosColumnCamera);
    const QTableWidgetItem* time = table->item(index.row(), kPosColumnTime);
    if (camera == nullptr || time == nullptr)
        return;
    // Channel and time come from the cells' data roles, since the shown camera number is one
    // higher and the shown time is only text.
    emit openPlayback(searchedRecorder, camera->data(kCameraRole).toInt(), time->data(kTimeRole).toDateTime());
}

void UiPosViewerDialog::onReceiveError(KyvCode code, KyvCode detail) {
    qDebug() << "pos log had response / error:" << code << detail;
    // An aborted search closes the busy panel without a message.
    if (code != KYVCODE_M_POS_SEARCH_ABORT) {
        showMessageBox(QObject::tr("Warning"), SearchResults::errorText(code, detail), MessageBoxWarning, this);
    }
    processDialog->hide();
}

void UiPosViewerDialog::onStopSearch() {
    qDebug() << "UiPosViewerDialog::onStopSearch";
    logic->stopSearch();
    form->resultMoreButton->setEnabled(false);
}

void UiPosViewerDialog::onSetPosLogIndex(int screen) {
    emit setPosLogIndex(screen);
}

void UiPosViewerDialog::on_startDateEdit_dateChanged(const QDate& date) {
    // A start on the 10th allows an end from the 10th to the 16th, and Qt moves an end date
    // outside this range to the nearer limit.
    form->endDateEdit->setDateRange(date, date.addDays(kPosEndDateDays));
}

void UiPosViewerDialog::on_btnKeyboard_clicked() {
    emit openSoftKeyboard();
}

void UiPosViewerDialog::onReceiveDvrAdded() {
    refreshServerList();
}

void UiPosViewerDialog::onReceiveDvrDeleted(QUuid gone) {
    if (!gone.isNull() && gone == logic->device()) {
        logic->clearDevice();
        resetSearch();
    }
    refreshServerList();
}

void UiPosViewerDialog::onReceiveDvrConnected(QUuid connected) {
    const int index = form->serverComboBox->currentIndex();
    if (index >= 0 && QUuid(form->serverComboBox->currentData(kRecorderRole).toString()) == connected)
        loadCameraList(index);
}

void UiPosViewerDialog::onReceiveDvrDisconnected(QUuid gone) {
    if (gone.isNull() || gone != logic->device())
        return;
    logic->clearDevice();
    resetSearch();
}

void UiPosViewerDialog::resetSearch() {
    // A null recorder makes onShowSearchResult drop pages that are still queued.
    searchedRecorder = QUuid();
    rowCounter = 0;
    sortAscending = true;
    sortColumn = -1;
    lastEntryTime = {};
    // Also drops the pointers into keyword and cameras; those buffers stay in the request.
    request->info = {};
    form->keywordLineEdit->clear();
    form->matchKeyWordsCheckBox->setChecked(false);
    form->resultMoreButton->setEnabled(false);
    form->resultPrintButton->hide();
    // The busy panel is window-modal; with the search reset no notification would close it.
    processDialog->hide();
    refreshServerList();
    resetTable();
}

void UiPosViewerDialog::onSetFloattingWindowEnabled(int floating) {
    setLayoutMode(floating != 0 ? 1 : 0);
    if (floating != 0)
        show();
}

void UiPosViewerDialog::setLayoutMode(int mode) {
    // moveRows shifts items from the present layout to the other, so it runs only when the mode
    // changes.
    if (mode == layoutMode)
        return;
    layoutMode = mode;
    const bool wide = mode == 1;
    moveRows(mode);
    for (QWidget* edit : std::initializer_list<QWidget*>{form->startDateEdit, form->startTimeEdit, form->endDateEdit,
                                                          form->endTimeEdit})
        edit->setMinimumWidth(wide ? kWideEditWidth : kNarrowEditWidth);
    form->searchConditionSpacerFrame->setVisible(wide);
    form->searchConditionSpacerFrame2->setVisible(wide);
    if (wide) {
        form->posViewerGroupBoxVLayout->setContentsMargins(10, 10, 10, 10);
        form->scrollAreaVLayout->setContentsMargins(15, 15, 15, 15);
    } else {
        form->posViewerGroupBoxVLayout->setContentsMargins(3, 10, 3, 10);
        form->scrollAreaVLayout->setContentsMargins(3, 10, 3, 10);
    }
    // Only hidden: sorting and trimming still go by its numbers.
    form->searchResultTableWidget->setColumnHidden(kPosColumnNumber, !wide);
}

void UiPosViewerDialog::moveRows(int mode) {
    struct ConditionRow {
        QWidget* label;
        int gridRow;
        QLayout* labelHolder;
        QLayout* wideFields;
        QLayout* narrowFields;
    };
    Ui::UiPosViewerDialog& f = *form;
    // Each entry ties a label to its row in the wide grid and to the field layouts of both modes;
    // moveItems keeps the fields in order either way.
    const ConditionRow rows[] = {
        {f.searchNVRLabel, 0, f.selectNVRVLayout, f.selectNVRHLayout, f.selectNVRSmallHLayout},
        {f.searchCameraLabel, 1, f.selectCameraVLayout, f.selectCameraHLayout, f.selectCameraSmallHLayout},
        {f.startTimeLabel, 2, f.startTimeVLayout, f.startTimeHLayout, f.startTimeSmallHLayout},
        {f.endTimeLabel, 3, f.endTimeVLayout, f.endTimeHLayout, f.endTimeSmallHLayout},
        {f.keyWordLabel, 4, f.keywordVLayout, f.keywordHLayout, f.keywordSmallHLayout}};
    for (const ConditionRow& row : rows) {
        if (mode == 1) {
            row.labelHolder->removeWidget(row.label);
            f.gridLayout->addWidget(row.label, row.gridRow, 1);
            moveItems(row.narrowFields, row.wideFields);
        } else {
            f.gridLayout->removeWidget(row.label);
            row.labelHolder->addWidget(row.label);
            moveItems(row.wideFields, row.narrowFields);
        }
    }
}

void UiPosViewerDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        form->retranslateUi(this);
        // retranslateUi writes the form's own texts back, so what the code sets itself has to
        // follow it.
        form->PosViewerGroupBox->setTitle(QString());
        form->cameraComboBox->setText(tr("Select"));
        setHeaders();
        form->searchReceiptTableWidget->setHorizontalHeaderLabels(
            {tr("No."), QStringLiteral("%1 %2").arg(tr("POS"), tr("Data"))});
    }
    QFrame::changeEvent(event);
}

bool UiPosViewerDialog::eventFilter(QObject* watched, QEvent* event) {
    // A floating panel takes the keyboard when its keyword field is clicked.
    if (watched == form->keywordLineEdit && event->type() == QEvent::MouseButtonPress)
        activateWindow();
    return QFrame::eventFilter(watched, event);
}
