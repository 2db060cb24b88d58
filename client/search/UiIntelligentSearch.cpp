/*
 * Searches a camera's recording within a rectangle marked on the focused view port and lists the
 * finds as snapshot tiles. Window and channel notifications lead to one method that keeps the
 * rectangle on the focused port. The Search button gathers port, time span and rectangle into a
 * condition for the search object, whose batches come back by signal and become tiles. Docked, the
 * tiles stand in one centre column; floating, they alternate between a left and a right one.
 * Columns out of use have no parent, so the panel deletes them itself.
 */
#include "search/UiIntelligentSearch.h"

#include <QEvent>
#include <QGridLayout>
#include <QPixmap>
#include <QtDebug>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "KyvCode.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"
#include "interface/search/IfIntelligentSearch.h"
#include "interface/search/IntelligentSearchCondition.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiViewPageWidget.h"
#include "search/SearchFormCodes.h"
#include "search/SearchSpanEdits.h"
#include "ui_UiIntelligentSearch.h"
#include "widgets/ShowMessageBox.h"
#include "widgets/UiProcessDialog.h"

namespace {

constexpr int kDefaultSensitivity = 3;
const QSize kSnapshotSize(96, 72);

// Items that are not tiles, such as the spacer, are passed over. The list is separate from the
// layout, so callers can take tiles out of the column while going through it.
QList<UiIntelligentSearchItem*> tilesOf(const QVBoxLayout* column) {
    QList<UiIntelligentSearchItem*> tiles;
    for (int index = 0; index < column->count(); ++index) {
        if (auto* tile = qobject_cast<UiIntelligentSearchItem*>(column->itemAt(index)->widget())) {
            tiles.append(tile);
        }
    }
    return tiles;
}

// Before the column's stretching spacer, which stays its last item.
void appendTo(QVBoxLayout* column, UiIntelligentSearchItem* tile) {
    // With two tiles and the spacer the count is 3, so the new tile goes in at index 2. A column
    // without its spacer would get its tiles in the wrong order.
    column->insertWidget(column->count() - 1, tile);
}

} // namespace

UiIntelligentSearch::UiIntelligentSearch(QWidget* parent, IfIntelligentSearch* logic)
    : QFrame(parent), form(std::make_unique<Ui::UiIntelligentSearch>()),
      search(logic != nullptr ? logic : new IfIntelligentSearch), busyPanel(new UiProcessDialog(this)) {
    // The search object becomes the panel's child even when passed in; the destructor deletes it.
    search->setParent(this);
    form->setupUi(this);
    initialiseEdits();
    // Docked: only the centre column shows tiles.
    detachColumn(form->vLayoutSearchLeft);
    detachColumn(form->vLayoutSearchRight);
    busyPanel->raise();
    connectParts();
}

void UiIntelligentSearch::initialiseEdits() {
    SearchSpanEdits::initialise(form->dateStart, form->dateEnd, form->timeStart, form->timeEnd);
    connect(form->hSliderSensitivity, &QSlider::valueChanged, form->labelNum, qOverload<int>(&QLabel::setNum));
    // Set by hand because valueChanged is sent only when the value differs. If the form already
    // starts at the default, the next line sends nothing.
    form->labelNum->setNum(form->hSliderSensitivity->value());
    form->hSliderSensitivity->setValue(kDefaultSensitivity);
}

void UiIntelligentSearch::connectParts() {
    qRegisterMetaType<KyvCode>("KyvCode");
    // Direct, because the slot gets the batch by reference and must be done with it before the
    // signal returns.
    connect(search, &IfIntelligentSearch::completeSearch, this, &UiIntelligentSearch::onReceiveResult,
            Qt::DirectConnection);
    // Queued, so the message box of onReceiveError opens from the event loop and not in the middle
    // of the search's own call.
    connect(search, &IfIntelligentSearch::receiveError, this, &UiIntelligentSearch::onReceiveError,
            Qt::QueuedConnection);
    connect(busyPanel, &UiProcessDialog::btnStopClicked, this, &UiIntelligentSearch::onStopSearch);
}

UiIntelligentSearch::~UiIntelligentSearch() {
    clearTiles();
    if (viewPage != nullptr) {
        viewPage->disableSearchRect(false);
    }
    // The search closes its stream and gives the recorder's callback back; what it reports meanwhile is for
    // nobody.
    search->disconnect(this);
    // Deleted here and not left to the later clean-up of child objects, so that it closes while
    // the panel's members still exist.
    delete search;
    // A detached column has no parent to delete it. The attached ones are left to theirs.
    for (QVBoxLayout* column : {form->vLayoutSearchLeft, form->vLayoutSearchCenter, form->vLayoutSearchRight}) {
        if (column->parent() == nullptr) {
            delete column;
        }
    }
}

// The page's selection is not read yet; the port is picked up at the next channel or window
// notification. Until a page is set, following and searching do nothing.
void UiIntelligentSearch::setViewPage(UiViewPageWidget* page) {
    viewPage = page;
}

void UiIntelligentSearch::setPlaybackCallback(KyvPlaybackMediaCallback callback) {
    search->setPlaybackCallback(callback);
}

void UiIntelligentSearch::warnCode(int code) {
    showMessageBox(tr("Warning"), UiGlobalHolder::getInstance()->getErrorText(code), MessageBoxWarning, nullptr);
}

// ---- Following the focused port ----

void UiIntelligentSearch::onChangeChannel() {
    // A channel change is not followed while minimised; onNormalized catches up by reading the
    // selected port afresh.
    if (!minimised) {
        followFocusedPort();
    }
}

void UiIntelligentSearch::onNormalized() {
    minimised = false;
    followFocusedPort();
}

void UiIntelligentSearch::onMinimized() {
    minimised = true;
    followFocusedPort();
}

void UiIntelligentSearch::onToolWindowClosed() {
    // The notification counts only when the panel is really hidden; otherwise the rectangle stays.
    if (!isVisible()) {
        closed = true;
        followFocusedPort();
    }
}

void UiIntelligentSearch::onToolWindowOpened() {
    closed = false;
    followFocusedPort();
}

// Brings the rectangle into line with the two flags and the page's selection. It works from the
// present state alone, so it can be called repeatedly and after any change.
void UiIntelligentSearch::followFocusedPort() {
    if (viewPage == nullptr) {
        return;
    }
    // currentPort is kept, so coming back to the same port leaves the More button as it was.
    if (minimised || closed) {
        viewPage->disableSearchRect(false);
        return;
    }
    const int selected = viewPage->selectedPort();
    // The old port must lose its rectangle before currentPort is overwritten. More goes off
    // because its results belonged to the search on the old port.
    if (selected != currentPort) {
        if (currentPort >= 0) {
            viewPage->disablePortSearchRect(currentPort);
        }
        currentPort = selected;
        form->btnMore->setEnabled(false);
    }
    // Done for an unchanged port too, since minimising or closing had switched the rectangle off.
    // A negative port means that none is selected.
    if (currentPort >= 0) {
        viewPage->enableSearchRect(true);
    }
}

// ---- Searching ----

void UiIntelligentSearch::on_btnSearch_clicked() {
    if (viewPage == nullptr) {
        return;
    }
    form->btnMore->setEnabled(false);
    const ViewPortChannelTable* table = viewPage->getChannelTable();
    // currentPort was stored by an earlier notification, so it is tested again before it indexes
    // the table.
    if (currentPort < 0 || table == nullptr || !isViewPort(currentPort)) {
        return;
    }
    const ViewPortChannelInfo& port = (*table)[static_cast<size_t>(currentPort)];
    if (port.NVR_ID < 0 || port.NVR_CH_ID < 0) {
        warnCode(kCodeNoRecorder);
        return;
    }
    // Whole seconds of the recorder's wall clock, as the operator reads them.
    const qint64 start = WallClockSeconds::fromLocal(QDateTime(form->dateStart->date(), form->timeStart->time()));
    const qint64 end = WallClockSeconds::fromLocal(QDateTime(form->dateEnd->date(), form->timeEnd->time()));
    // Compared after conversion, so the two ends must differ in the seconds that are sent.
    if (start >= end) {
        warnCode(kCodeBeginNotBeforeEnd);
        return;
    }
    recorder = port.nvrUuid;
    IntelligentSearchCondition condition;
    condition.recorder = recorder;
    condition.camera = port.NVR_CH_ID;
    condition.startTime = static_cast<uint32_t>(start);
    condition.endTime = static_cast<uint32_t>(end);
    condition.sensitivity = form->hSliderSensitivity->value();
    condition.interval = form->spinInterval->value();
    QPointF topLeft;
    QPointF bottomRight;
    viewPage->getSelectedSearchRect(&topLeft, &bottomRight);
    // isNull holds for the point (0, 0), which is taken to mean that no rectangle is marked; the
    // click then ends without a message.
    if (bottomRight.isNull()) {
        return;
    }
    condition.regionLeft = topLeft.x();
    condition.regionTop = topLeft.y();
    condition.regionRight = bottomRight.x();
    condition.regionBottom = bottomRight.y();
    // Cleared only now, so a search refused by a check above leaves the old tiles listed.
    clearTiles();
    if (search->startSearch(condition)) {
        busyPanel->show();
    } else if (search->boundRecorder().isNull()) {
        // The search reports a failed request itself; a recorder it could not hold it leaves unsaid.
        warnCode(KYVCODE_E_NETWORK_DISCONNECT);
    }
}

// Tiles of a further batch join the present ones and go on with their numbering, because
// clearTiles is not called here.
void UiIntelligentSearch::on_btnMore_clicked() {
    if (search->moreSearch()) {
        busyPanel->show();
    } else {
        form->btnMore->setEnabled(false);
    }
}

void UiIntelligentSearch::onStopSearch() {
    search->stopSearch();
    busyPanel->hide();
}

void UiIntelligentSearch::onReceiveError(KyvCode code) {
    qDebug() << "intelligent had error:" << code;
    warnCode(code);
    form->btnSearch->setEnabled(true);
    busyPanel->hide();
}

void UiIntelligentSearch::onReceiveDvrDisconnected(QUuid disconnected) {
    // boundRecorder can be null, so without the first test a null id would match a search that
    // holds no recorder.
    if (disconnected.isNull() || disconnected != search->boundRecorder()) {
        return;
    }
    search->releaseDevice();
    clearTiles();
    form->btnMore->setEnabled(false);
    recorder = QUuid();
    // The released search completes nothing more.
    busyPanel->hide();
}

// ---- Tiles ----

void UiIntelligentSearch::onReceiveResult(QList<IntelligentSearchResult*>& results) {
    setUpdatesEnabled(false);
    // The index counts from 0, so the first recorder reads "DVR 1".
    const QString recorderText = QString("%1 %2").arg(tr("DVR")).arg(search->getDeviceIndex(recorder) + 1);
    for (const IntelligentSearchResult* result : results) {
        addTile(makeTile(*result, recorderText));
    }
    // A full batch suggests that more may follow; a shorter one is taken as the last.
    form->btnMore->setEnabled(results.size() >= IfIntelligentSearch::kBatchSize);
    setUpdatesEnabled(true);
    busyPanel->hide();
    // Said once the search has handed its batch over.
    if (tileNumber == 1) {
        // tileNumber is still 1 only if no tile was made since clearTiles, so an empty batch after
        // earlier finds brings no message. With the panel as context, the queued call is dropped
        // if the panel goes first.
        QMetaObject::invokeMethod(
            this, [this] { warnCode(kCodeNoData); }, Qt::QueuedConnection);
    }
}

UiIntelligentSearchItem* UiIntelligentSearch::makeTile(const IntelligentSearchResult& result,
                                                       const QString& recorderText) {
    auto* tile = new UiIntelligentSearchItem(form->scrollAreaSearch);
    // The third tile, for "DVR 1" and camera 4, reads "3#DVR 1-Camera5": the text counts cameras
    // from 1, while setResultSource gets the number counted from 0.
    tile->setInfoText(QString("%1#%2-Camera%3").arg(tileNumber++).arg(recorderText).arg(result.camera + 1));
    tile->setFindTime(result.findTime);
    tile->setSnapshot(
        QPixmap::fromImage(result.snapshot.scaled(kSnapshotSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    tile->setResultSource(recorder, result.camera, currentPort);
    connect(tile, &UiIntelligentSearchItem::dbClickSearchItem, this, &UiIntelligentSearch::onDbClickSearchItem);
    return tile;
}

void UiIntelligentSearch::addTile(UiIntelligentSearchItem* tile) {
    if (!floating) {
        appendTo(form->vLayoutSearchCenter, tile);
        return;
    }
    // Left first: the left column is never shorter than the right one.
    const bool left = tilesOf(form->vLayoutSearchLeft).size() == tilesOf(form->vLayoutSearchRight).size();
    // Equal columns mean left: with 0 and 0 tiles the next goes left, with 1 and 0 right, with 1
    // and 1 left again. Read row by row, the numbers stay in order.
    appendTo(left ? form->vLayoutSearchLeft : form->vLayoutSearchRight, tile);
}

// Goes through all three columns whichever layout is on, and restarts the numbering, which
// onReceiveResult also uses to tell an empty search.
void UiIntelligentSearch::clearTiles() {
    tileNumber = 1;
    for (QVBoxLayout* column : {form->vLayoutSearchLeft, form->vLayoutSearchCenter, form->vLayoutSearchRight}) {
        for (UiIntelligentSearchItem* tile : tilesOf(column)) {
            column->removeWidget(tile);
            delete tile;
        }
    }
}

// The receiver gets the tile itself, which clearTiles deletes at the next search or disconnect, so
// it must not keep the pointer.
void UiIntelligentSearch::onDbClickSearchItem(UiIntelligentSearchItem* item) {
    emit playbackIntelligentSearch(item);
}

// ---- Layout ----

void UiIntelligentSearch::onTopLevelChanged(int floatingNow) {
    // Painting is held back until both the conditions and the tiles have moved, so no
    // half-finished layout is drawn.
    setUpdatesEnabled(false);
    // Stored as well as passed on, because addTile needs it for batches that arrive later.
    floating = floatingNow != 0;
    relayConditions(floating);
    moveTiles(floating);
    setUpdatesEnabled(true);
}

void UiIntelligentSearch::relayConditions(bool floatingNow) {
    Ui::UiIntelligentSearch& f = *form;
    for (QWidget* edit : {static_cast<QWidget*>(f.dateStart), static_cast<QWidget*>(f.dateEnd),
                          static_cast<QWidget*>(f.timeStart), static_cast<QWidget*>(f.timeEnd)}) {
        edit->setMinimumWidth(floatingNow ? kEditMinimumWidth + 10 : kEditMinimumWidth);
    }
    const QSizePolicy::Policy spacing = floatingNow ? QSizePolicy::Expanding : QSizePolicy::Ignored;
    for (QSpacerItem* spacer : {f.horizontalSpacerLeft, f.horizontalSpacerRight}) {
        // A spacer's new size takes effect only once its layout is invalidated, hence the call at
        // the end of this method.
        spacer->changeSize(40, 20, spacing, QSizePolicy::Minimum);
    }
    QGridLayout* grid = f.gridLayout;
    for (QWidget* label : {f.labelSensitivity, f.labelStart, f.labelEnd}) {
        grid->removeWidget(label);
    }
    // The interval label stands in its own row when docked and in the grid when floating. It is
    // removed from both, as removeWidget does nothing in a layout that does not hold it.
    f.hLayoutInterval->removeWidget(f.labelInterval);
    grid->removeWidget(f.labelInterval);
    if (floatingNow) {
        f.contentsLayout->setContentsMargins(15, 7, 15, 15);
        grid->setContentsMargins(10, 10, 10, 10);
        for (QHBoxLayout* row : {f.hLayoutSensitivity, f.hLayoutStart, f.hLayoutEnd}) {
            row->setContentsMargins(0, 0, 0, 0);
        }
        grid->addWidget(f.labelSensitivity, 1, 1);
        grid->addWidget(f.labelStart, 3, 1);
        grid->addWidget(f.labelEnd, 5, 1);
        grid->addWidget(f.labelInterval, 6, 1);
    } else {
        f.contentsLayout->setContentsMargins(3, 2, 3, 10);
        grid->setContentsMargins(3, 10, 3, 10);
        f.hLayoutSensitivity->setContentsMargins(5, 0, 0, 5);
        f.hLayoutStart->setContentsMargins(0, 0, 0, 5);
        f.hLayoutEnd->setContentsMargins(0, 0, 0, 5);
        grid->addWidget(f.labelSensitivity, 0, 2);
        grid->addWidget(f.labelStart, 2, 2);
        grid->addWidget(f.labelEnd, 4, 2);
        f.hLayoutInterval->insertWidget(0, f.labelInterval);
    }
    grid->invalidate();
}

// Keeps the tiles in number order both ways. Five tiles in the centre become 1, 3, 5 on the left
// and 2, 4 on the right, and docking interleaves them to 1 to 5 again. A repeated call for the
// same state finds its source columns empty and moves nothing.
void UiIntelligentSearch::moveTiles(bool floatingNow) {
    QVBoxLayout* left = form->vLayoutSearchLeft;
    QVBoxLayout* centre = form->vLayoutSearchCenter;
    QVBoxLayout* right = form->vLayoutSearchRight;
    if (floatingNow) {
        // attachColumn adds at the end of the row, so the left column has to be attached before
        // the right one.
        attachColumn(left);
        attachColumn(right);
        const QList<UiIntelligentSearchItem*> tiles = tilesOf(centre);
        for (qsizetype index = 0; index < tiles.size(); ++index) {
            centre->removeWidget(tiles[index]);
            appendTo(index % 2 == 0 ? left : right, tiles[index]);
        }
        detachColumn(centre);
        return;
    }
    attachColumn(centre);
    const QList<UiIntelligentSearchItem*> leftTiles = tilesOf(left);
    const QList<UiIntelligentSearchItem*> rightTiles = tilesOf(right);
    // The left column can be one tile longer, so the longer list sets the count and the inner test
    // skips the missing partner.
    for (qsizetype index = 0; index < std::max(leftTiles.size(), rightTiles.size()); ++index) {
        for (const auto& [column, tiles] : {std::pair{left, &leftTiles}, std::pair{right, &rightTiles}}) {
            if (index < tiles->size()) {
                column->removeWidget(tiles->at(index));
                appendTo(centre, tiles->at(index));
            }
        }
    }
    detachColumn(left);
    detachColumn(right);
}

// A column out of the result row belongs to nobody until it is attached again.
void UiIntelligentSearch::detachColumn(QVBoxLayout* column) {
    // The parent also serves as the mark of an attached column, so detaching twice does nothing.
    if (column->parent() == nullptr) {
        return;
    }
    // removeItem takes the column out without deleting it. The parent is then cleared by hand,
    // because attachColumn and the destructor go by it.
    form->hLayoutSearchResult->removeItem(column);
    column->setParent(nullptr);
}

void UiIntelligentSearch::attachColumn(QVBoxLayout* column) {
    if (column->parent() == nullptr) {
        form->hLayoutSearchResult->addLayout(column);
    }
}

// ---- Other operator actions ----

void UiIntelligentSearch::on_btnSensitivity_clicked() {
    // The slider's valueChanged brings the number label along.
    form->hSliderSensitivity->setValue(kDefaultSensitivity);
}

void UiIntelligentSearch::on_dateStart_dateChanged(const QDate& date) {
    SearchSpanEdits::followStartDate(form->dateEnd, date);
}

void UiIntelligentSearch::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        // Only the form's own texts are renewed here; tiles already listed are not touched.
        form->retranslateUi(this);
    }
    QFrame::changeEvent(event);
}
