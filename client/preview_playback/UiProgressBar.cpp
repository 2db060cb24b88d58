/*
 * Stacks a time axis over a table of camera rows, each with a name and a timeline item, and keeps
 * a pair of handles per row that mark a time segment. The scaler leads time and zoom: its signals
 * go to the rows and move the handles, while onSetCurDateTime feeds the play time into it. Table
 * rows, handles and camera records run in parallel, row r having the handles 2r and 2r + 1, so
 * they must be inserted and removed together. Search answers enter through handSearchAnswerToRow
 * under a mutex that also guards the adding and removal of rows. Scrolling, minimizing and the
 * user's camera rights decide which rows load snapshots.
 */
#include "preview_playback/UiProgressBar.h"

#include <QDebug>
#include <QHeaderView>
#include <QLabel>
#include <QMutexLocker>
#include <QPixmap>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/DVRConnectManager.h"
#include "interface/preview_playback/timeline/IfProgressBarItemThread.h"
#include "preview_playback/KineticScaler.h"
#include "preview_playback/UiProgressBarItem.h"
#include "preview_playback/UiSegmentEventFilter.h"

namespace {

constexpr int kHeaderHeight = 22;
constexpr int kRowHeight = 26;
constexpr int kNameMargin = 5;
constexpr int kHandleY = 3;
// A left handle marks the instant 10 pixels right of its x, a right handle the instant at its x.
// Two handles on the same instant therefore stand 10 pixels apart.
constexpr int kHandleGap = 10;
constexpr int kDefaultSegmentPixels = 100;
constexpr int kToolTipOffset = 75;
constexpr int kJumpHoldOffSeconds = 5;
const char* const kLeftHandleImage = "./images/PlaybackBar/left-up.png";
const char* const kRightHandleImage = "./images/PlaybackBar/right-up.png";
// Names of the dynamic properties in which a handle carries its side, its time and the x at which
// it meets its partner. They are looked up as strings, so a reader must use the very same
// spelling.
const char* const kSide = "side";
const char* const kTime = "time";
const char* const kBoundary = "boundry";

bool isLeft(const QLabel* handle) {
    return handle->property(kSide).toString() == QLatin1String("left");
}

QDateTime timeOf(const QLabel* handle) {
    return handle->property(kTime).toDateTime();
}

// Used for both tables, so that the axis above and the timelines below share the same column
// edges.
void setUpTable(QTableWidget* table) {
    table->setFrameShape(QFrame::NoFrame);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setColumnWidth(0, UiProgressBar::kNameColumnWidth);
    table->setFocusPolicy(Qt::NoFocus);
}

} // namespace

UiProgressBar::UiProgressBar(QWidget* parent, KyvEventSearchCallback callback)
    : QWidget(parent), searchCallback(callback) {
    connectionManager = DVRConnectManager::getInstance(true);
    if (connectionManager != nullptr)
        DVRConnectManager::returnInstance();
    setStyleSheet(".QWidget{background-color:white;}");
    buildHeaderTable();
    buildRowTable();
    // Must exist before a row is inserted, because rows take their scale from it and connect to
    // its signals.
    kineticScaler = new KineticScaler(this);
    headerTable->setCellWidget(0, 1, kineticScaler);
    kineticScaler->setWatchedObject(itemTable->viewport());
    connectScaler();
    curDateTime = QDateTime::currentDateTime();
    kineticScaler->setDateTime(curDateTime);
    layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headerTable);
    layout->addWidget(itemTable);
    // Needed before the first insertItem, which hands each row a pointer to a slot set.
    allocateSlotSets();
    segmentFilter = new UiSegmentEventFilter(this);
    connect(segmentFilter, &UiSegmentEventFilter::segmentLabelMoved, this,
            &UiProgressBar::onSegmentLabelMoved);
    connect(segmentFilter, &UiSegmentEventFilter::showSegmentLabelToolTip, this,
            &UiProgressBar::onShowSegmentLabelToolTip);
    itemTable->viewport()->installEventFilter(segmentFilter);
}

UiProgressBar::~UiProgressBar() {
    {
        // Emptied first and under the lock, so that an answer arriving during destruction finds no
        // thread to go to.
        QMutexLocker lock(&rowThreadsMutex);
        rowThreads.clear();
    }
    // The rows end their threads, which may still fill the slots, before the slots go.
    delete itemTable;
    delete headerTable;
    delete layout;
    delete segmentFilter;
}

void UiProgressBar::buildHeaderTable() {
    headerTable = new QTableWidget(1, 2, this);
    setUpTable(headerTable);
    headerTable->setFixedHeight(kHeaderHeight);
    headerTable->setRowHeight(0, kHeaderHeight);
    headerTable->setShowGrid(false);
    headerTable->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    headerTable->setCellWidget(0, 0, nameLabel(QString()));
}

void UiProgressBar::buildRowTable() {
    itemTable = new QTableWidget(0, 2, this);
    setUpTable(itemTable);
    // Just high enough for kVisibleRows rows, the same number isVisibleRow counts with.
    itemTable->setFixedHeight(kVisibleRows * kRowHeight);
    itemTable->verticalHeader()->setMinimumSectionSize(kRowHeight);
    itemTable->verticalHeader()->setDefaultSectionSize(kRowHeight);
    itemTable->setShowGrid(true);
    // The bar's value is taken as the number of the first visible row, which holds while the table
    // scrolls by whole rows.
    connect(itemTable->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &UiProgressBar::onScrollBarValueChanged);
}

void UiProgressBar::connectScaler() {
    // Rise and fall share one slot, since it asks the scaler for the step it has reached.
    connect(kineticScaler, &KineticScaler::scaleTypeRised, this, &UiProgressBar::onScaleTypeChanged);
    connect(kineticScaler, &KineticScaler::scaleTypeFell, this, &UiProgressBar::onScaleTypeChanged);
    connect(kineticScaler, &KineticScaler::scrollStart, this, &UiProgressBar::scrollStart);
    connect(kineticScaler, &KineticScaler::scrollProgressBar, this, &UiProgressBar::scrollProgressBar);
    connect(kineticScaler, &KineticScaler::scrollEnd, this, &UiProgressBar::scrollEnd);
    connect(kineticScaler, &KineticScaler::boundXPosChanged, this,
            &UiProgressBar::onKineticScalerXPosChanged);
    connect(kineticScaler, &KineticScaler::updateProgressBarItemTime, this,
            &UiProgressBar::onUpdateCurDateTime);
}

// slotBuffers owns the memory and a slot holds only a plain pointer to its part. Swapping two slot
// sets thus moves pointers and neither copies nor frees pictures.
void UiProgressBar::allocateSlotSets() {
    size_t buffer = 0;
    for (SlotSet& slotSet : slotSets) {
        for (SnapshotResult& slot : slotSet) {
            slotBuffers[buffer] = std::make_unique<uint8_t[]>(SnapshotResult::kBufferSize);
            slot.buffer = slotBuffers[buffer++].get();
        }
    }
}

QLabel* UiProgressBar::nameLabel(const QString& text) const {
    auto* label = new QLabel(text);
    label->setFrameShape(QFrame::NoFrame);
    label->setContentsMargins(kNameMargin, 0, 0, 0);
    return label;
}

// Null for a row outside the table or without a timeline item, so callers have to test it.
UiProgressBarItem* UiProgressBar::item(int row) const {
    return qobject_cast<UiProgressBarItem*>(itemTable->cellWidget(row, 1));
}

// Rights are looked up by camera number. Without a connection manager, or with a number past the
// end of the list, the answer is no: a list of 16 entries covers cameras 0 to 15.
bool UiProgressBar::mayView(const QUuid& recorder, int camera) const {
    if (connectionManager == nullptr || camera < 0)
        return false;
    const DvrConnectionInfo info = connectionManager->getDvrConnectionInfoByUUID(recorder);
    return camera < static_cast<int>(info.userCameraRight.size()) && info.userCameraRight[camera] != 0;
}

// A row may stand empty; a null recorder or camera -1 marks it, and such a row is not switched on.
bool UiProgressBar::hasCamera(const UiProgressBarItem* row) const {
    return !row->recorder().isNull() && row->camera() != -1;
}

bool UiProgressBar::isVisibleRow(int row) const {
    return row >= firstVisibleRow && row < firstVisibleRow + kVisibleRows;
}

int UiProgressBar::timeColumnWidth() const {
    return headerTable->columnWidth(1);
}

// Adding, removing and swapping rows.

void UiProgressBar::insertItem(int row, const QString& title, const QUuid& recorder, int recorderIndex,
                               int camera, bool takeTime) {
    // A row equal to the row count appends.
    if (row < 0 || row > itemTable->rowCount())
        return;
    itemTable->insertRow(row);
    itemTable->setCellWidget(row, 0, nameLabel(title));
    // Rows whose numbers differ by a multiple of kSlotSets get the same slot set, so the memory
    // for pictures does not grow with the number of rows.
    auto* rowItem =
        new UiProgressBarItem(itemTable, recorder, recorderIndex, camera,
                              slotSets[static_cast<size_t>(row % kSlotSets)].data(), searchCallback);
    {
        QMutexLocker lock(&rowThreadsMutex);
        rowThreads.append(rowItem->searchThread());
    }
    rowItem->setUpdatesEnabled(true);
    // The new row missed earlier signals, so scale and width are handed over directly. connectRow
    // brings only later changes.
    rowItem->onScaleTypeChanged(static_cast<ScaleType>(kineticScaler->scaleType()), false);
    rowItem->onTimeLineWidthResized(timeColumnWidth(), false);
    if (takeTime)
        rowItem->setCurrentDateTime(curDateTime);
    activateInsertedRow(rowItem, row);
    connectRow(rowItem);
    itemTable->setCellWidget(row, 1, rowItem);
    // Inserting at 2 * row pushes the handles of later rows up by two, just as the table moves
    // those rows by one. For row 1 the new handles are 2 and 3.
    segmentHandles.insert(2 * row, createHandle(rowItem, "left"));
    segmentHandles.insert(2 * row + 1, createHandle(rowItem, "right"));
    if (segmentMode) {
        // The times come from the row removed last, so a row that is taken out and put back in
        // segment mode keeps its segment.
        segmentHandles[2 * row]->setProperty(kTime, savedLeftTime);
        segmentHandles[2 * row + 1]->setProperty(kTime, savedRightTime);
        QMutexLocker lock(&handleMutex);
        placeHandles(row);
    }
    // Capped at the list's size, as an insertion past the end is not allowed.
    cameraRows.insert(qMin(row, static_cast<int>(cameraRows.size())),
                      {recorderIndex, camera, recorder, title});
}

void UiProgressBar::activateInsertedRow(UiProgressBarItem* rowItem, int position) {
    // Row 0 is always considered: it is the one a scrolled-down view returns to first.
    if (!isVisibleRow(position) && position != 0)
        return;
    // A row without a camera or without the right to view it is switched off explicitly and not
    // just left alone.
    const bool on = hasCamera(rowItem) && !minimized && mayView(rowItem->recorder(), rowItem->camera());
    rowItem->setUpdateSnapshot(on, true);
}

void UiProgressBar::connectRow(UiProgressBarItem* rowItem) {
    // Lets the enum be passed through queued connections; registering it again for later rows
    // returns the same id.
    qRegisterMetaType<ScaleType>("ScaleType");
    connect(kineticScaler, &KineticScaler::scrollStart, rowItem, &UiProgressBarItem::onScrollStart);
    connect(kineticScaler, &KineticScaler::scrollEnd, rowItem, &UiProgressBarItem::onScrollEnd);
    connect(kineticScaler, &KineticScaler::updateProgressBarItemTime, rowItem,
            &UiProgressBarItem::onUpdateCurrentTime);
    // The overload must be named, because the slot also exists with a second argument, the form
    // insertItem calls directly.
    connect(this, &UiProgressBar::scaleTypeChanged, rowItem,
            qOverload<ScaleType>(&UiProgressBarItem::onScaleTypeChanged));
    connect(this, &UiProgressBar::widthResized, rowItem,
            qOverload<int>(&UiProgressBarItem::onTimeLineWidthResized));
}

QLabel* UiProgressBar::createHandle(UiProgressBarItem* rowItem, const char* side) {
    // A child of the row item, so its x counts from the left edge of the timeline. It would die
    // with the row, which is why removeItem takes it off the list first.
    auto* handle = new QLabel(rowItem);
    handle->hide();
    handle->setProperty(kSide, QString::fromLatin1(side));
    handle->setPixmap(
        QPixmap(QString::fromLatin1(qstrcmp(side, "left") == 0 ? kLeftHandleImage : kRightHandleImage)));
    handle->adjustSize();
    handle->setProperty(kTime, QDateTime());
    handle->setProperty(kBoundary, 0);
    return handle;
}

void UiProgressBar::removeItem(int row) {
    if (row < 0)
        return;
    UiProgressBarItem* rowItem = item(row);
    if (rowItem == nullptr) {
        qDebug() << "Warning!! Attempt to delete an empty UiProgressBarItem";
        return;
    }
    // The order matters: first no new answers, then the end of the search, and the row itself
    // last.
    forgetRowThread(rowItem->searchThread());
    rowItem->stopSearchSnapshot();
    if (2 * row + 1 < segmentHandles.size()) {
        // Both calls use the same index, because taking the left handle moves the right one into
        // its place.
        saveHandle(segmentHandles.takeAt(2 * row), savedLeftTime, savedLeftX);
        saveHandle(segmentHandles.takeAt(2 * row), savedRightTime, savedRightX);
    }
    itemTable->removeRow(row);
    if (row < cameraRows.size())
        cameraRows.removeAt(row);
    // Deleted at once and not left to the event loop, since swapItems and clearItems change the
    // slots right after and the row must no longer use them.
    delete rowItem;
}

// Once the thread is off the list no answer reaches it: a hand-over under way has ended with the lock.
void UiProgressBar::forgetRowThread(IfProgressBarItemThread* thread) {
    QMutexLocker lock(&rowThreadsMutex);
    rowThreads.removeOne(thread);
}

void UiProgressBar::saveHandle(QLabel* handle, QDateTime& time, int& x) {
    time = timeOf(handle);
    x = handle->x();
    delete handle;
}

bool UiProgressBar::handSearchAnswerToRow(KyvCode code, const KyvEventSearchInfo* record, int value) {
    if (record == nullptr)
        return false;
    QMutexLocker lock(&rowThreadsMutex);
    for (IfProgressBarItemThread* thread : std::as_const(rowThreads)) {
        // The user data ties an answer to the row that asked. An answer for a row already removed
        // matches no thread, and false tells the caller that nobody took it. The lock stays held
        // during the call, so the thread cannot vanish meanwhile.
        if (thread->searchUserData() == record->userData) {
            thread->onReceiveCallback(code, record, value);
            return true;
        }
    }
    return false;
}

void UiProgressBar::clearItems() {
    setUpdatesEnabled(false);
    // From the last row down, so the numbers of the rows still to be removed stay right.
    for (int row = itemTable->rowCount() - 1; row >= 0; --row)
        removeItem(row);
    firstVisibleRow = 0;
    // removeItem has taken the handles of the rows it removed; this catches what is left for rows
    // without a timeline item.
    qDeleteAll(segmentHandles);
    segmentHandles.clear();
    cameraRows.clear();
    // Makes the next onSetCurDateTime give its time to the new rows directly.
    rowsNeedTime = true;
    emptyAllSlots();
    setUpdatesEnabled(true);
}

// Marks the slots as empty but keeps their buffers, which later rows fill again.
void UiProgressBar::emptyAllSlots() {
    for (SlotSet& slotSet : slotSets) {
        for (SnapshotResult& slot : slotSet) {
            slot.valid = false;
            slot.day = QDateTime();
        }
    }
}

void UiProgressBar::swapItems(int a, int b) {
    UiProgressBarItem* first = item(a);
    UiProgressBarItem* second = item(b);
    if (first == nullptr || second == nullptr) {
        qDebug() << " invalid ProgressBarItem  return !!";
        return;
    }
    // Removing the same row twice would take its neighbour too.
    if (a == b)
        return;
    const auto titleOf = [this](int row) {
        auto* label = qobject_cast<QLabel*>(itemTable->cellWidget(row, 0));
        return label != nullptr ? label->text() : QString();
    };
    // Copied now, because the removal below destroys both rows and their labels.
    const ProgressBarInfo atA{first->recorderIndex(), first->camera(), first->recorder(), titleOf(a)};
    const ProgressBarInfo atB{second->recorderIndex(), second->camera(), second->recorder(), titleOf(b)};
    const std::array<QPoint, 4> handlesAt{segmentHandles[2 * a]->pos(), segmentHandles[2 * a + 1]->pos(),
                                          segmentHandles[2 * b]->pos(), segmentHandles[2 * b + 1]->pos()};
    // Found out before the removal, which can move the scroll bar and with it firstVisibleRow.
    const bool bothVisible = isVisibleRow(a) && isVisibleRow(b);
    const int low = qMin(a, b);
    const int high = qMax(a, b);
    // The higher row goes first, so the lower number stays right, and insertion runs the other
    // way. For rows 1 and 3: remove 3, remove 1, insert at 1, insert at 3.
    removeItem(high);
    removeItem(low);
    // The rows and their threads are gone, so nothing fills the slots while they change hands.
    if (bothVisible)
        std::swap(slotSets[static_cast<size_t>(a % kSlotSets)], slotSets[static_cast<size_t>(b % kSlotSets)]);
    // The lower place gets the camera from the higher one, whichever order the caller used. With a
    // = 3 and b = 1, low is b and receives what stood at a.
    const ProgressBarInfo& toLow = low == a ? atB : atA;
    const ProgressBarInfo& toHigh = low == a ? atA : atB;
    insertItem(low, toLow.title, toLow.nvrUuid, toLow.NVR_ID, toLow.NVR_CH_ID, true);
    insertItem(high, toHigh.title, toHigh.nvrUuid, toHigh.NVR_ID, toHigh.NVR_CH_ID, true);
    const std::array<std::pair<int, QPoint>, 4> moves{
        {{2 * a, handlesAt[2]}, {2 * a + 1, handlesAt[3]}, {2 * b, handlesAt[0]}, {2 * b + 1, handlesAt[1]}}};
    for (const auto& [index, position] : moves) {
        segmentHandles[index]->move(position);
        // Also puts the same side in the other rows at this x and renews times and boundaries, so
        // all pairs stay in line.
        onSegmentLabelMoved(segmentHandles[index], position.x());
    }
}

// Visible window and activation.

void UiProgressBar::onScrollBarValueChanged(int value) {
    qDebug() << "val: " << value;
    const int old = firstVisibleRow;
    const int rows = itemTable->rowCount();
    if (value > old) {
        for (int row = old; row < value && row < rows; ++row) {
            if (UiProgressBarItem* leaving = item(row))
                leaving->setUpdateSnapshot(false, true);
            // On a long jump, rows that would already lie above the new window are not switched
            // on. If kVisibleRows were 4, going from 0 to 6 would switch off rows 0 to 5, pass
            // over 4 and 5 as entering rows and consider 6 to 9.
            UiProgressBarItem* entering = row + kVisibleRows >= value ? item(row + kVisibleRows) : nullptr;
            if (entering != nullptr && hasCamera(entering))
                entering->setUpdateSnapshot(mayView(entering->recorder(), entering->camera()), true);
        }
    } else if (value < old) {
        // The same upwards: with 4 visible rows, going from 6 to 0 considers rows 0 to 3 for
        // switching on and switches off 4 to 9.
        for (int row = value; row < old && row < rows; ++row) {
            UiProgressBarItem* rowItem = item(row);
            if (rowItem != nullptr && hasCamera(rowItem))
                rowItem->setUpdateSnapshot(
                    row < value + kVisibleRows && mayView(rowItem->recorder(), rowItem->camera()), true);
            if (UiProgressBarItem* leaving = item(row + kVisibleRows))
                leaving->setUpdateSnapshot(false, true);
        }
    }
    // While no row is chosen, the handles belong to the first visible row. If they were showing on
    // the old one, they are shown on the new one.
    const QLabel* oldLeft = segmentHandle(2 * old);
    const QLabel* oldRight = segmentHandle(2 * old + 1);
    // Handles of a chosen row stay on it.
    if (segmentRow < 0 && oldLeft != nullptr && oldRight != nullptr &&
        (oldLeft->isVisible() || oldRight->isVisible())) {
        for (int index = 0; index < segmentHandles.size(); ++index)
            segmentHandles[index]->setVisible(index / 2 == value);
    }
    firstVisibleRow = value;
}

void UiProgressBar::setItemsActive(bool on) {
    for (int row = 0; row < itemTable->rowCount(); ++row) {
        UiProgressBarItem* rowItem = item(row);
        if (rowItem == nullptr)
            continue;
        // Switching on reaches only visible rows; the others wait until they are scrolled in.
        // Switching off, a minimized bar or an empty row leads to the call below, visible or not.
        if (on && !minimized && hasCamera(rowItem)) {
            if (isVisibleRow(row))
                rowItem->setUpdateSnapshot(mayView(rowItem->recorder(), rowItem->camera()), true);
            continue;
        }
        rowItem->setUpdateSnapshot(false, true);
    }
}

void UiProgressBar::setPlayRate(int rate) {
    for (int row = 0; row < itemTable->rowCount(); ++row) {
        if (UiProgressBarItem* rowItem = item(row))
            rowItem->setPlayRate(rate);
    }
}

// Following the play time and zooming.

void UiProgressBar::onSetCurDateTime(QDateTime time, bool playing) {
    // No pair of handles means no rows, and the time is then dropped.
    if (segmentHandles.size() < 2)
        return;
    if (playing)
        jumpToSegmentStart(time);
    // Rows filled after clearItems get their first time here; afterwards the scaler's signal keeps
    // them up to date.
    if (rowsNeedTime) {
        rowsNeedTime = false;
        for (int row = 0; row < itemTable->rowCount(); ++row) {
            if (UiProgressBarItem* rowItem = item(row))
                rowItem->onUpdateCurrentTime(time);
        }
    }
    // Set before the scaler, so that onUpdateCurDateTime finds the same time if the scaler reports
    // it back, and curDateTimeChanged is not sent for it.
    curDateTime = time;
    kineticScaler->setDateTime(time);
}

// Playback repeats the marked segment, with at most one jump every five seconds.
void UiProgressBar::jumpToSegmentStart(const QDateTime& time) {
    const QLabel* left = segmentHandle(2 * handleRow());
    const QLabel* right = segmentHandle(2 * handleRow() + 1);
    // Hidden handles mean that no segment is in use, so playback runs on.
    if (left == nullptr || right == nullptr || !left->isVisible())
        return;
    const QDateTime leftTime = timeOf(left);
    const QDateTime rightTime = timeOf(right);
    const QDateTime now = QDateTime::currentDateTime();
    // Both ends belong to the segment. After a jump at 12:00:00 the next one has to wait until
    // 12:00:05 has passed, which gives playback time to arrive before the position is judged
    // again.
    if ((time >= leftTime && time <= rightTime) || (jumpHoldOff.isValid() && !(jumpHoldOff < now)))
        return;
    // The same three signals a scroll on the axis sends, so listeners handle the jump like one.
    // Backward play starts again from the right end.
    emit scrollStart();
    emit scrollProgressBar(forwardPlay ? leftTime : rightTime);
    emit scrollEnd(0);
    jumpHoldOff = now.addSecs(kJumpHoldOffSeconds);
}

void UiProgressBar::onUpdateCurDateTime(QDateTime time) {
    if (time == curDateTime)
        return;
    curDateTime = time;
    emit curDateTimeChanged(time);
}

void UiProgressBar::onScaleTypeChanged() {
    const int step = kineticScaler->scaleType();
    emit scaleTypeChanged(static_cast<ScaleType>(step));
    // Renewed before the handles are placed, since their x is worked out from it.
    secondsPerPixelValue = secondsPerPixel(step);
    // At steps outside this range the handles keep their place.
    if (step < kScaleTwoHours || step > kScaleFiveMinutes)
        return;
    QMutexLocker lock(&handleMutex);
    placeAllHandles();
}

void UiProgressBar::onRiseScaleType() {
    kineticScaler->riseScaleType();
}

void UiProgressBar::onFallScaleType() {
    kineticScaler->fallScaleType();
}

// Segment handles.

void UiProgressBar::placeHandles(int row) {
    QLabel* left = segmentHandle(2 * row);
    QLabel* right = segmentHandle(2 * row + 1);
    if (left == nullptr || right == nullptr)
        return;
    const int half = timeColumnWidth() / 2;
    const auto pixels = [this](const QDateTime& time) {
        return static_cast<int>(referenceDateTime.secsTo(time) / secondsPerPixelValue);
    };
    left->move(pixels(timeOf(left)) + half - kHandleGap, kHandleY);
    right->move(half + pixels(timeOf(right)), kHandleY);
    setBoundaries(row);
}

void UiProgressBar::placeAllHandles() {
    for (int row = 0; row < segmentHandles.size() / 2; ++row)
        placeHandles(row);
}

// Each handle may go as far as the instant its partner marks. With the right handle at 460 the
// left one's limit is 450; with the left one at 300 the right one's limit is 310.
void UiProgressBar::setBoundaries(int row) {
    QLabel* left = segmentHandles[2 * row];
    QLabel* right = segmentHandles[2 * row + 1];
    left->setProperty(kBoundary, right->x() - kHandleGap);
    right->setProperty(kBoundary, left->x() + kHandleGap);
}

// The time under a handle at x: a left handle marks its right edge.
QDateTime UiProgressBar::timeAt(const QLabel* handle, int x) const {
    // The reverse of placeHandles: in a column of 800 pixels at 10 seconds per pixel, a left
    // handle at 450 gives (450 - 400 + 10) * 10 = 600 seconds after the reference time.
    const int edge = isLeft(handle) ? kHandleGap : 0;
    return referenceDateTime.addSecs(static_cast<qint64>(x - timeColumnWidth() / 2 + edge) *
                                     secondsPerPixelValue);
}

// Puts each pair 100 pixels to either side of the middle and counts the times from curDateTime. At
// 10 seconds per pixel the segment runs from 1000 seconds before it to 1000 seconds after.
void UiProgressBar::resetSegmentLabels() {
    const int half = timeColumnWidth() / 2;
    for (int row = 0; row < segmentHandles.size() / 2; ++row) {
        QLabel* left = segmentHandles[2 * row];
        QLabel* right = segmentHandles[2 * row + 1];
        left->move(half - kDefaultSegmentPixels - kHandleGap, kHandleY);
        right->move(half + kDefaultSegmentPixels, kHandleY);
        setBoundaries(row);
        left->setProperty(kTime, curDateTime.addSecs(static_cast<qint64>(left->x() - half + kHandleGap) *
                                                     secondsPerPixelValue));
        right->setProperty(
            kTime, curDateTime.addSecs(static_cast<qint64>(right->x() - half) * secondsPerPixelValue));
    }
}

void UiProgressBar::setSegmentMode(bool on) {
    segmentMode = on;
    if (!on) {
        // The handles are only hidden; their times and places stay for the next use.
        for (QLabel* handle : std::as_const(segmentHandles))
            handle->hide();
        return;
    }
    // From here on the handles are measured from the time the axis shows now.
    referenceDateTime = curDateTime;
    showSegmentHandles();
}

void UiProgressBar::setSegmentRow(int row) {
    segmentRow = row;
    if (segmentMode)
        showSegmentHandles();
}

// A negative row, or one that no longer has handles, falls back to the first visible row.
int UiProgressBar::handleRow() const {
    return segmentRow >= 0 && segmentRow < segmentHandles.size() / 2 ? segmentRow : firstVisibleRow;
}

void UiProgressBar::showSegmentHandles() {
    const int row = handleRow();
    for (int index = 0; index < segmentHandles.size(); ++index)
        segmentHandles[index]->setVisible(index / 2 == row);
    // Only a chosen row can be out of view here, so the scrolling this starts leaves the handles
    // on it.
    if (!isVisibleRow(row))
        itemTable->verticalScrollBar()->setValue(row);
}

// All rows share one segment, so moving a handle moves the same side in each row and renews its
// time there.
void UiProgressBar::onSegmentLabelMoved(QLabel* handle, int x) {
    const bool left = isLeft(handle);
    for (int row = 0; row < segmentHandles.size() / 2; ++row) {
        QLabel* pairLeft = segmentHandles[2 * row];
        QLabel* pairRight = segmentHandles[2 * row + 1];
        QLabel* moved = left ? pairLeft : pairRight;
        QLabel* other = left ? pairRight : pairLeft;
        // The moved handle becomes the new limit of its partner, by the same 10-pixel rule as in
        // setBoundaries.
        other->setProperty(kBoundary, left ? x + kHandleGap : x - kHandleGap);
        if (moved != handle)
            moved->move(x, kHandleY);
        // Touching handles mark one instant: the other handle's time was read while the axis stood elsewhere,
        // and would differ by the axis' rounding.
        const bool touching = pairLeft->x() + kHandleGap >= pairRight->x();
        moved->setProperty(kTime, touching ? timeOf(other) : timeAt(moved, moved->x()));
    }
}

void UiProgressBar::onShowSegmentLabelToolTip(QLabel* handle, bool pressed) {
    // While pressed, the stored time is shown, which may have been taken over from a touching
    // partner; otherwise the time is worked out from the place.
    const QDateTime time = pressed ? timeOf(handle) : timeAt(handle, handle->x());
    QToolTip::showText(mapToGlobal(QPoint(handle->x() + kToolTipOffset, handle->y())),
                       time.toString(QStringLiteral("hh:mm:ss")), handle, handle->rect());
}

void UiProgressBar::onKineticScalerXPosChanged(QDateTime time, int dx) {
    QMutexLocker lock(&handleMutex);
    // A time reported twice must not shift the handles twice.
    if (time == referenceDateTime)
        return;
    // The handles travel with the axis, so they go on marking the same instants and their stored
    // times are left alone. Only the limits, which are x values, are renewed.
    for (QLabel* handle : std::as_const(segmentHandles))
        handle->move(handle->x() + dx, kHandleY);
    for (int row = 0; row < segmentHandles.size() / 2; ++row)
        setBoundaries(row);
    referenceDateTime = time;
}

// One pair of left and right time per row. The list belongs to this object and is rebuilt by the
// next call, so callers should not keep or delete it.
QList<QVector<QDateTime>>* UiProgressBar::segmentTimeList() {
    segmentTimes.clear();
    for (int row = 0; row < segmentHandles.size() / 2; ++row)
        segmentTimes.append({timeOf(segmentHandles[2 * row]), timeOf(segmentHandles[2 * row + 1])});
    return &segmentTimes;
}

// Column layout.

void UiProgressBar::adjustColumnWidth() {
    // The axis takes the full width; the rows are hidden and are told nothing.
    if (minimized) {
        headerTable->setColumnWidth(0, 0);
        headerTable->setColumnWidth(1, width());
        return;
    }
    const int timeWidth = headerTable->width() - kNameColumnWidth;
    headerTable->setColumnWidth(0, kNameColumnWidth);
    headerTable->setColumnWidth(1, timeWidth);
    emit widthResized(timeWidth);
}

// Changes only the layout and the flag. Snapshot loading is not switched here; setItemsActive and
// activateInsertedRow read the flag.
void UiProgressBar::setMinimized(bool minimize) {
    minimized = minimize;
    if (minimize) {
        itemTable->hide();
        headerTable->setColumnWidth(0, 0);
        return;
    }
    const int timeWidth = headerTable->width() - kNameColumnWidth;
    headerTable->setColumnWidth(0, kNameColumnWidth);
    headerTable->setColumnWidth(1, timeWidth);
    kineticScaler->setGeometry(kNameColumnWidth, 0, timeWidth, kineticScaler->height());
    itemTable->show();
    emit widthResized(timeWidth);
}

void UiProgressBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Run again with the same value to fit the columns to the new width and, unless minimized,
    // pass that width to the rows.
    setMinimized(minimized);
    kineticScaler->setScaleType(kineticScaler->scaleType());
    // Locked only after setScaleType, because a scale change reported from there would lead to
    // onScaleTypeChanged, which locks the same mutex. The middle of the column has moved, so the
    // handles are placed again from their times.
    QMutexLocker lock(&handleMutex);
    placeAllHandles();
}
