/*
 * Fills and keeps up to date the tree of recorders and their cameras in the main window's side
 * panel. Each recorder is first shown without cameras; a command per recorder then gathers them in
 * execute, and complete swaps in a newly built model holding the result. Removals and
 * disconnections change the current model in place instead. The model is shared through
 * cameraTreeMutex, which is not recursive, so no code may lock it twice on one path. While
 * cameraTreeBusy_ is set, greying of disconnected recorders is put off and retried by timer. On
 * closing, commands are released before the facade, view and model are deleted.
 */
#include "main/UiMainWindow.h"

#include "preview_playback/PreviewCameraTreeNames.h"

#include "ui_UiMainWindow.h"

#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <new>
#include <utility>

#include "core/DVRConnectManager.h"
#include "core/PldLog.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/preview_playback/common/UiCmdCameraTree.h"
#include "interface/shell/UiCommandFacade.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeEventFilter.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "widgets/UiCameraTreeIcons.h"
#include "widgets/UiTitleWidget.h"

namespace {

using namespace cameratree;

// complete accepts the range from kLoadCommand to kRefreshCommand, so these must stay the lowest
// and highest of consecutive values. Load and add gather cameras alike; they differ in complete,
// where a load does not expand the recorder.
constexpr int kLoadCommand = 0;
constexpr int kAddCommand = 1;
constexpr int kRefreshCommand = 2;
constexpr int kAllCameras = -1;
// Put into a server item's connected field before the item is added; rebuildPreviewCameraTree
// looks for the same value under kRecorderIndexRole to tell that a recorder's cameras were not
// read yet.
constexpr int kNotLoaded = -1;

// The panel's title bar offers the minimum button only.
constexpr int kMinimumButton = 2;
// Ordered from the tallest screen down, because cameraTreePanelHeight takes the first entry that
// fits.
constexpr struct {
    int screenHeight;
    int panelHeight;
} kPanelHeights[] = {{1080, 577}, {1024, 517}, {768, 288}};
constexpr int kSmallestPanelHeight = 215;

constexpr int kGreyingRetryMs = 1000;
constexpr int kNextGreyingMs = 500;
// How long a closing window waits for the worker to let go of a camera-tree command.
constexpr std::chrono::seconds kCommandReleaseTimeout(10);

// Every reader and writer of the tree model holds it; UiGlobalHolder lends it to the tree's other users.
QMutex cameraTreeMutex;

// Gives null for a null model as well as for one of another class, so callers need a single test.
UiPreviewCameraTreeModel* treeModelOf(QAbstractItemModel* model) {
    return qobject_cast<UiPreviewCameraTreeModel*>(model);
}

bool isCamera(const QModelIndex& node) {
    const QString kind = node.data(kKindRole).toString();
    return kind == kIpCameraKind || kind == kAnalogCameraKind;
}

// Whether the recorder's node has a camera of that id.
bool hasCamera(const QAbstractItemModel& model, const QModelIndex& recorderNode, int cameraId) {
    for (int row = 0; row < model.rowCount(recorderNode); ++row) {
        const QModelIndex camera = model.index(row, 0, recorderNode);
        if (isCamera(camera) && camera.data(kCameraIdRole).toInt() == cameraId) {
            return true;
        }
    }
    return false;
}

// The recorder's top-level node; invalid when the model has none.
QModelIndex recorderNodeOf(const QAbstractItemModel& model, const QUuid& recorder) {
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex node = model.index(row, 0);
        // Compared as ids rather than as text, so the letter case of the stored string does not
        // matter.
        if (QUuid(node.data(kUuidRole).toString()) == recorder) {
            return node;
        }
    }
    return {};
}

// A line between two empty ones, easy to find in the log.
void logSpacedLine(const QByteArray& line) {
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "%s", "");
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "%s", line.constData());
    writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow", "%s", "");
}

void logThreadLine(const char* line) {
    // The thread id is an opaque handle in Qt; it is turned into an integer only to print it in
    // hexadecimal.
    const auto thread = reinterpret_cast<quintptr>(QThread::currentThreadId());
    logSpacedLine(QByteArray(line) + " thread " + QByteArray::number(thread, 16));
}

} // namespace

// Picks the first entry whose screen height is reached: 1050 misses 1080 and gets 517, 900 gets
// 288, and 600 falls through to 215.
int MainWindow::cameraTreePanelHeight(int screenHeight) {
    for (const auto& entry : kPanelHeights) {
        if (screenHeight >= entry.screenHeight) {
            return entry.panelHeight;
        }
    }
    return kSmallestPanelHeight;
}

// An index outside the current screen list falls back to the primary screen. Without any screen
// the result is 0, which cameraTreePanelHeight turns into the smallest panel.
int MainWindow::monitorScreenHeight() const {
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = (monitorIndex_ >= 0 && monitorIndex_ < screens.size())
                          ? screens.at(monitorIndex_)
                          : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->geometry().height() : 0;
}

// Returns 1 when the tree is in place and 0 when an allocation fails. The view, filter and model
// members are set only once all three objects exist, so a failure never leaves just some of them
// assigned.
int MainWindow::initPreviewCameraTree() {
    auto* panel = new (std::nothrow) UiSplitterToolWidget(
        ui_->stackModeControl, QStringLiteral(" %1").arg(tr("Camera")), kMinimumButton, 1);
    if (panel == nullptr) {
        return 0;
    }
    cameraTreePanel_ = panel;
    panel->setFixedHeight(cameraTreePanelHeight(monitorScreenHeight()));
    const QStringList headers{QStringLiteral("Title"), QStringLiteral("Description")};

    // Held to the end of the method, including the connecting and the sending of commands, so
    // nothing called from here on this thread may lock cameraTreeMutex itself.
    QMutexLocker lock(&cameraTreeMutex);
    auto* view = new (std::nothrow) QTreeView();
    auto* filter = new (std::nothrow) UiPreviewCameraTreeEventFilter();
    auto* model = new (std::nothrow) UiPreviewCameraTreeModel(headers);
    if (view == nullptr || filter == nullptr || model == nullptr) {
        delete view;
        delete filter;
        delete model;
        return 0;
    }
    cameraTreeView_ = view;
    cameraTreeEventFilter_ = filter;
    cameraTreeModel_ = model;
    // The model is filled before the view sees it: it adds recorders without telling views.
    QList<PreviewServerItemInfo> servers;
    IfPreviewCameraTree().getServerItems(servers);
    for (PreviewServerItemInfo& server : servers) {
        // Marks the recorder as awaiting its load command; until that completes, a rebuild for
        // another recorder carries the mark over.
        server.connected = kNotLoaded;
        model->addServerItem(server, {});
        // server.index doubles as the row of the recorder's top-level node, here and in
        // rebuildPreviewCameraTree. The count starts at 0 because no cameras are known yet.
        model->setData(model->index(server.index, 0), 0, kCameraListCountRole);
    }
    view->setModel(model);
    // Mouse events of a scroll area go to its viewport, so a filter on the view itself would miss
    // the double clicks.
    view->viewport()->installEventFilter(filter);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setHeaderHidden(true);
    view->setDefaultDropAction(Qt::IgnoreAction);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setDragDropOverwriteMode(true);
    view->setDragEnabled(true);
    view->setStyleSheet(
        QStringLiteral("QTreeView{border: 0px;padding-top: 1ex;color: black;background: white;}"));
    connectPreviewCameraTree();
    panel->setContentWidget(view);
    panel->getTitleWidget()->hide();

    // Sent after the view has its model, since each completion replaces both the model member and
    // the one the view shows.
    for (const PreviewServerItemInfo& server : servers) {
        sendCameraTreeCommand(server.deviceUuid, kLoadCommand, kAllCameras);
    }
    UiGlobalHolder* holder = UiGlobalHolder::getInstance();
    holder->setCameraTreeMutex(&cameraTreeMutex);
    holder->setCameraTreeView(view);
    return 1;
}

// Needs the view and the filter to exist already; the connection manager may be missing, and then
// the tree gets no recorder events.
void MainWindow::connectPreviewCameraTree() {
    if (connectManager_ != nullptr) {
        // Queued, so adding, removing and refreshing run later from the window's event loop and
        // not inside the manager's emit.
        connect(connectManager_, &DVRConnectManager::deviceAdded, this,
                &MainWindow::addDvrToPreviewCameraTree, Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceRemoved, this,
                &MainWindow::removeDvrFromPreviewCameraTree, Qt::QueuedConnection);
        connect(connectManager_, &DVRConnectManager::deviceConnected, this,
                qOverload<QUuid>(&MainWindow::updatePreviewCameraTree), Qt::QueuedConnection);
        // Not queued explicitly: when emitted in the window's own thread this slot runs at once,
        // possibly while the tree is being changed, which is why it tests cameraTreeBusy_.
        connect(connectManager_, &DVRConnectManager::deviceDisconnected, this,
                qOverload<QUuid>(&MainWindow::previewCameraTreeViewDisconnected));
    }
    auto* filter = static_cast<UiPreviewCameraTreeEventFilter*>(cameraTreeEventFilter_);
    connect(filter, &UiPreviewCameraTreeEventFilter::doubleClickEvent, this,
            &MainWindow::previewCameraTreeViewDoubleClicked);
    QTreeView* view = cameraTreeView_;
    connect(view, &QWidget::customContextMenuRequested, this,
            &MainWindow::previewCameraTreeViewCustomContextMenuRequested);
    connect(view, &QTreeView::expanded, this, &MainWindow::previewCameraTreeViewExpand);
    connect(view, &QAbstractItemView::pressed, this, &MainWindow::previewCameraTreeViewClicked);
    connect(view, &QTreeView::collapsed, this, &MainWindow::previewCameraTreeViewCollapsed);
    // Opening or closing a node by its arrow does not select it, so both signals also make that
    // node the current one.
    connect(view, &QTreeView::collapsed, view, &QAbstractItemView::setCurrentIndex);
    connect(view, &QTreeView::expanded, view, &QAbstractItemView::setCurrentIndex);
}

// Requests are dropped when there is no facade, as after deleteCameraTreeObjects. A command sent
// stays in cameraTreeCommands_ until complete takes it out or the window lets it go.
void MainWindow::sendCameraTreeCommand(const QUuid& recorder, int commandType, int argument) {
    if (commandFacade_ == nullptr) {
        return;
    }
    auto* command = new UiCmdCameraTree(recorder, commandType, argument, 0, this);
    // Registered before sending, so that a completion arriving early finds the entry to remove;
    // one inserted afterwards would be left pointing to a deleted command.
    cameraTreeCommands_.insert(command);
    commandFacade_->sendCommand(command);
}

// Gathers data only and leaves the tree unchanged; the result travels inside the command to
// complete. The return value is 1 in every case, also for commands that do not belong to the tree.
int MainWindow::execute(const QUuid& recorder, int commandType, int argument1, int /*argument2*/,
                        BaseCommand* command) {
    auto* treeCommand = dynamic_cast<UiCmdCameraTree*>(command);
    if (treeCommand == nullptr) {
        return 1;
    }
    if (commandType == kLoadCommand || commandType == kAddCommand) {
        fetchCameraItems(recorder, argument1, treeCommand);
    } else if (commandType == kRefreshCommand) {
        UpdateCameraItems(recorder, argument1, treeCommand);
    }
    return 1;
}

// Takes over the command: once out of cameraTreeCommands_ it is no longer deleted by
// deleteCameraTreeObjects, so each path from there on must end in deleteLater. Commands of other
// kinds are left untouched.
int MainWindow::complete(const QUuid& recorder, int commandType, BaseCommand* command) {
    auto* treeCommand = dynamic_cast<UiCmdCameraTree*>(command);
    if (treeCommand == nullptr || commandType < kLoadCommand || commandType > kRefreshCommand) {
        return 1;
    }
    cameraTreeCommands_.remove(treeCommand);
    if (treeCommand->changesNothing()) {
        writePldLog(kWarningLevel, __FILE__, __LINE__, "MainWindow::complete",
                    "camera tree refresh ignored: recorder %s shows no camera %d",
                    recorder.toString().toUtf8().constData(), treeCommand->argument1());
        // Deferred deletion, because the caller passed this command in and may still use it after
        // the return.
        treeCommand->deleteLater();
        return 1;
    }
    rebuildPreviewCameraTree(recorder, treeCommand, commandType != kLoadCommand);
    return 1;
}

// Reads the recorder's cameras straight from the interface without looking at the tree. A recorder
// missing from the server list yields an empty camera list.
void MainWindow::fetchCameraItems(const QUuid& recorder, int argument, UiCmdCameraTree* command) {
    IfPreviewCameraTree& tree = command->cameraTree();
    QList<PreviewServerItemInfo> servers;
    tree.getServerItems(servers);
    QList<PreviewCameraItemInfo> cameras;
    for (const PreviewServerItemInfo& server : servers) {
        if (server.deviceUuid == recorder) {
            tree.getCameraItems(server, cameras, argument, false);
            break;
        }
    }
    tree.cameraItems = cameras;
}

// The requested camera is read afresh; the others are taken as the tree shows them, so a refresh of one
// camera costs one camera's settings reads. A camera the tree does not show leaves the tree as it is: a
// rebuild without it would take the recorder's camera count for 0 and empty every port of the recorder.
void MainWindow::UpdateCameraItems(const QUuid& recorder, int cameraId, UiCmdCameraTree* command) {
    IfPreviewCameraTree& tree = command->cameraTree();
    QList<PreviewServerItemInfo> servers;
    tree.getServerItems(servers);
    QList<PreviewCameraItemInfo> cameras;
    for (const PreviewServerItemInfo& server : servers) {
        if (server.deviceUuid != recorder) {
            continue;
        }
        cameras.clear();
        // A full refresh needs nothing from the old tree, so it neither locks the mutex nor checks
        // what is shown.
        if (cameraId == kAllCameras) {
            tree.getCameraItems(server, cameras, kAllCameras, false);
            continue;
        }
        int cameraRows = 0;
        bool shown = false;
        {
            // The lock covers only this block: appendTreeCamera locks the same mutex again for
            // each row, and would deadlock if it were still held.
            QMutexLocker lock(&cameraTreeMutex);
            if (cameraTreeModel_ != nullptr) {
                const QModelIndex recorderNode = recorderNodeOf(*cameraTreeModel_, recorder);
                cameraRows = cameraTreeModel_->rowCount(recorderNode);
                // The count shown so far is carried in the command, and rebuildPreviewCameraTree
                // writes it to the recorder's new node.
                tree.cameraCount = recorderNode.data(kCameraListCountRole).toInt();
                shown = hasCamera(*cameraTreeModel_, recorderNode, cameraId);
            }
        }
        writePldLog(kTraceLevel, __FILE__, __LINE__, "MainWindow::UpdateCameraItems",
                    "cameraId=%d cameracount=%d", cameraId, cameraRows);
        if (!shown) {
            // Makes complete drop the command instead of rebuilding, so the unfilled camera list
            // is never put into the tree.
            command->setChangesNothing();
            return;
        }
        // Walking the rows keeps the cameras in tree order. With cameras 1, 2, 3, 4 and a refresh
        // of 3, rows 0, 1 and 3 are copied and row 2 is read afresh in its place.
        for (int row = 0; row < cameraRows; ++row) {
            appendTreeCamera(server, row, cameraId, tree, cameras);
        }
    }
    tree.cameraItems = cameras;
}

// A camera whose settings cannot be read now keeps what the tree showed, rather than leaving the tree.
void MainWindow::appendTreeCamera(const PreviewServerItemInfo& server, int row, int freshCameraId,
                                  IfPreviewCameraTree& tree, QList<PreviewCameraItemInfo>& cameras) {
    QMutexLocker lock(&cameraTreeMutex);
    UiPreviewCameraTreeModel* model = treeModelOf(cameraTreeModel_);
    if (model == nullptr) {
        return;
    }
    // Looked up again for every row, because the mutex was free in between and the model may have
    // been replaced or its rows moved.
    const QModelIndex recorderNode = recorderNodeOf(*model, server.deviceUuid);
    const QModelIndex camera = model->index(row, 0, recorderNode);
    // Also catches a row that has vanished since it was counted: an invalid index has no kind, so
    // it is no camera.
    if (!isCamera(camera)) {
        return;
    }
    PreviewCameraItemInfo item;
    // Copied while the lock is held, before it is known whether it will be needed; after the
    // unlock neither the model nor its indexes may be used.
    model->getCameraItem(recorderNode.row(), row, item);
    if (camera.data(kCameraIdRole).toInt() == freshCameraId) {
        // Reading the settings may take time, so the tree's other users are not kept waiting for
        // it. The locker notes the unlock and does not repeat it on leaving.
        lock.unlock();
        const qsizetype before = cameras.size();
        tree.getCameraItems(server, cameras, freshCameraId, false);
        // A longer list means the read delivered the camera. Otherwise the copy taken from the
        // tree is appended below.
        if (cameras.size() > before) {
            return;
        }
    }
    cameras.append(item);
}

// Builds a complete new model: the command's recorder gets the cameras gathered in execute, the
// others are copied from the old model. Nodes move to new indexes, so a highlight has to be found
// again. With expand set, the command's recorder is highlighted and opened.
void MainWindow::rebuildPreviewCameraTree(const QUuid& recorder, UiCmdCameraTree* command, bool expand) {
    const QStringList headers{tr("Title"), tr("Description")};
    // Makes previewCameraTreeViewDisconnected postpone its work until the new model is in place
    // and the page update and signal below are done.
    cameraTreeBusy_ = true;
    auto* model = new UiPreviewCameraTreeModel(headers);
    // Keeps the old position for comparison with the old nodes, while the member is cleared and
    // pointed into the new model.
    const QPersistentModelIndex remembered = highlightedTreeIndex_;
    IfPreviewCameraTree& tree = command->cameraTree();
    QList<PreviewServerItemInfo> servers;
    tree.getServerItems(servers);
    bool highlightMoved = false;
    {
        QMutexLocker lock(&cameraTreeMutex);
        highlightedTreeIndex_ = QPersistentModelIndex();
        QAbstractItemModel* oldModel = cameraTreeModel_;
        UiPreviewCameraTreeModel* old = treeModelOf(oldModel);
        for (PreviewServerItemInfo& server : servers) {
            if (server.deviceUuid == recorder) {
                model->addServerItem(server, tree.cameraItems);
                // A list that was cut short is marked by a special count instead of the number of
                // cameras.
                model->setData(model->index(server.index, 0),
                               tree.cameraCountCut ? kCutCameraListCount : tree.cameraCount,
                               kCameraListCountRole);
                if (expand) {
                    highlightedTreeIndex_ = model->index(server.index, 0);
                }
                continue;
            }
            const QModelIndex oldNode =
                old != nullptr ? recorderNodeOf(*old, server.deviceUuid) : QModelIndex();
            QList<PreviewCameraItemInfo> cameras;
            // A recorder the old tree does not show yet stays not loaded until its own command comes.
            if (!oldNode.isValid() || oldNode.data(kRecorderIndexRole).toInt() == kNotLoaded) {
                server.connected = kNotLoaded;
            }
            if (oldNode.isValid()) {
                old->getCameraItems(server.deviceUuid, cameras);
            }
            model->addServerItem(server, cameras);
            // For a recorder new to the tree oldNode is invalid, its data is empty, and the count
            // becomes 0.
            model->setData(model->index(server.index, 0), oldNode.data(kCameraListCountRole).toInt(),
                           kCameraListCountRole);
            if (oldNode.isValid() && oldNode == remembered) {
                highlightedTreeIndex_ = model->index(server.index, 0);
                highlightMoved = true;
            }
        }
        cameraTreeModel_ = model;
        if (cameraTreeView_ != nullptr) {
            // setModel gives the view a new selection model but does not delete the previous one,
            // so it is fetched first and deleted here.
            QItemSelectionModel* oldSelection = cameraTreeView_->selectionModel();
            cameraTreeView_->setModel(model);
            delete oldSelection;
        }
        // Only now does nothing in the view refer to the old model; the cameras copied from it
        // were already added to the new one.
        delete oldModel;
    }
    // Done after the lock is released, since expand emits expanded and the connected slots run at
    // once, inside this call. Recorders that are not enabled stay closed.
    if ((expand || highlightMoved) && highlightedTreeIndex_.data(kStateRole).toString() == kEnable &&
        cameraTreeView_ != nullptr) {
        cameraTreeView_->expand(highlightedTreeIndex_);
    }
    updateViewPageInfo(recorder, ViewPageNodeRefresh, true);
    emit cameraTreeUpdate(recorder);
    cameraTreeBusy_ = false;
    // Last, because tree is a reference into the command and the camera list came from there.
    command->deleteLater();
}

void MainWindow::addDvrToPreviewCameraTree(QUuid recorder) {
    sendCameraTreeCommand(recorder, kAddCommand, kAllCameras);
}

void MainWindow::updatePreviewCameraTree(QUuid recorder, int channel) {
    logSpacedLine("MainWindow::updatePreviewCameraTree uuid:" + recorder.toString().toUtf8());
    sendCameraTreeCommand(recorder, kRefreshCommand, channel);
}

void MainWindow::updatePreviewCameraTree(QUuid recorder) {
    updatePreviewCameraTree(recorder, kAllCameras);
}

// Removes the node from the current model without a rebuild, so the other recorders keep their
// nodes and cameras. An unknown recorder removes nothing, but the numbering, highlight and pages
// are still brought up to date.
void MainWindow::removeDvrFromPreviewCameraTree(QUuid recorder) {
    {
        QMutexLocker lock(&cameraTreeMutex);
        cameraTreeBusy_ = true;
        if (cameraTreeModel_ != nullptr) {
            const QModelIndex node = recorderNodeOf(*cameraTreeModel_, recorder);
            if (node.isValid()) {
                cameraTreeModel_->removeRows(node.row(), 1);
            }
            renumberPreviewCameraTree();
            // The highlight moves to the first recorder, whichever was removed; with no recorders
            // left the index is invalid and no icon is set.
            highlightedTreeIndex_ = cameraTreeModel_->index(0, 0);
            if (highlightedTreeIndex_.isValid()) {
                UiCameraTreeIcons::setFrame(
                    *cameraTreeModel_, highlightedTreeIndex_, kRecorderImage,
                    UiCameraTreeIcons::stateFrame(highlightedTreeIndex_.data(kStateRole).toString(), true));
            }
        }
        cameraTreeBusy_ = false;
    }
    // The page steps follow the block so that they run without the mutex and after the recorders
    // have their new positions. Their order matters: store, resolve for the removed recorder, then
    // recover.
    storeViewPage(-1);
    resolvePageRecorders(recorder);
    recoveryViewPage();
    updateViewPageInfo(recorder, ViewPageNodeRefresh, true);
}

// Rows follow the connection manager's list, so after a removal every recorder takes its new position.
void MainWindow::renumberPreviewCameraTree() {
    // The caller holds cameraTreeMutex and has checked that the model exists.
    QAbstractItemModel& model = *cameraTreeModel_;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex recorderNode = model.index(row, 0);
        // Names count from 1 and indexes from 0: when the second of three recorders goes, the
        // third moves to row 1, is named with 2 and gets index 1.
        model.setData(recorderNode, QStringLiteral("%1 %2").arg(QObject::tr("DVR")).arg(row + 1), kNameRole);
        model.setData(recorderNode, row, kRecorderIndexRole);
        for (int cameraRow = 0; cameraRow < model.rowCount(recorderNode); ++cameraRow) {
            const QModelIndex camera = model.index(cameraRow, 0, recorderNode);
            // Cameras and their children each store the recorder's index, so they must change
            // together with the recorder's node.
            model.setData(camera, row, kRecorderIndexRole);
            for (int childRow = 0; childRow < model.rowCount(camera); ++childRow) {
                model.setData(model.index(childRow, 0, camera), row, kRecorderIndexRole);
            }
        }
    }
}

// Queues the recorder and starts the greying, or a retry timer when the tree is busy. A recorder
// already waiting is not queued twice. The overload called at the end takes the head of the queue,
// which may be a recorder that was waiting longer.
void MainWindow::previewCameraTreeViewDisconnected(QUuid recorder) {
    logThreadLine("MainWindow::previewCameraTreeViewDisconnected(QUuid deviceUuid)");
    if (pendingDisconnectedDvrs_.contains(recorder)) {
        return;
    }
    pendingDisconnectedDvrs_.append(recorder);
    if (cameraTreeBusy_) {
        QTimer::singleShot(kGreyingRetryMs, this,
                           qOverload<>(&MainWindow::previewCameraTreeViewDisconnected));
        return;
    }
    previewCameraTreeViewDisconnected();
}

// Greys one recorder per call and sets a timer for the next. With three waiting, the first is done
// now, the second after 500 ms and the third after another 500 ms. While the tree is busy nothing
// is taken from the queue, so no recorder is lost.
void MainWindow::previewCameraTreeViewDisconnected() {
    logThreadLine("MainWindow::previewCameraTreeViewDisconnected()");
    if (cameraTreeBusy_) {
        QTimer::singleShot(kGreyingRetryMs, this,
                           qOverload<>(&MainWindow::previewCameraTreeViewDisconnected));
        return;
    }
    // Several timers can be pending at once; one that finds the queue already emptied has nothing
    // to do.
    if (pendingDisconnectedDvrs_.isEmpty()) {
        return;
    }
    const QUuid recorder = pendingDisconnectedDvrs_.takeFirst();
    QModelIndex target;
    {
        QMutexLocker lock(&cameraTreeMutex);
        if (cameraTreeModel_ != nullptr) {
            target = recorderNodeOf(*cameraTreeModel_, recorder);
        }
        if (target.isValid()) {
            greyPreviewCameraTreeRecorder(target);
        }
    }
    if (target.isValid() && cameraTreeView_ != nullptr) {
        // Outside the lock, because collapse emits collapsed and its slots run within this call.
        // Greying changes data but no rows, so target still points to the same node.
        cameraTreeView_->collapse(target);
    }
    updateViewPageInfo(recorder, ViewPageNodeRefresh, false);
    if (!pendingDisconnectedDvrs_.isEmpty()) {
        QTimer::singleShot(kNextGreyingMs, this, qOverload<>(&MainWindow::previewCameraTreeViewDisconnected));
    }
}

// Under cameraTreeMutex. The recorder keeps its cameras, greyed, until it connects again.
void MainWindow::greyPreviewCameraTreeRecorder(const QModelIndex& recorderNode) {
    QAbstractItemModel& model = *cameraTreeModel_;
    auto grey = [&](const QModelIndex& node, const QString& image, int frame) {
        // A greyed node gives up the highlight, so the member never keeps pointing to a disabled
        // recorder or camera from here.
        if (node == highlightedTreeIndex_) {
            highlightedTreeIndex_ = QPersistentModelIndex();
        }
        UiCameraTreeIcons::setFrame(model, node, image, frame);
        model.setData(node, kDisable, kStateRole);
    };
    grey(recorderNode, kRecorderImage, UiCameraTreeIcons::kDisabledFrame);
    for (int cameraRow = 0; cameraRow < model.rowCount(recorderNode); ++cameraRow) {
        const QModelIndex camera = model.index(cameraRow, 0, recorderNode);
        if (!isCamera(camera)) {
            continue;
        }
        grey(camera, kCameraImage, UiCameraTreeIcons::kDisabledFrame);
        for (int childRow = 0; childRow < model.rowCount(camera); ++childRow) {
            const QModelIndex child = model.index(childRow, 0, camera);
            // Of a camera's children only the audio ones are greyed; the others keep their icon
            // and state.
            if (child.data(kKindRole).toString() == kAudioKind) {
                grey(child, kVoiceImage, UiCameraTreeIcons::kVoiceOffFrame);
            }
        }
    }
}

// Gives 0 both without a model and for a recorder the tree does not show. It locks
// cameraTreeMutex, so callers must not hold it.
int MainWindow::getCameraCountOfServer(const QUuid& recorder) const {
    QMutexLocker lock(&cameraTreeMutex);
    UiPreviewCameraTreeModel* model = treeModelOf(cameraTreeModel_);
    if (model == nullptr) {
        return 0;
    }
    const QModelIndex node = recorderNodeOf(*model, recorder);
    return node.isValid() ? model->getServerChildCount(node.row()) : 0;
}

// The worker may still hold a command: each is let go before the window goes, and the facade with it, so
// that no completion reaches a window or command that is gone.
void MainWindow::deleteCameraTreeObjects() {
    bool released = true;
    for (UiCmdCameraTree* command : std::as_const(cameraTreeCommands_)) {
        // detach stands first so that it is called for every command; with released in front, one
        // timeout would skip the rest. Each command may wait up to the full ten seconds.
        released = command->detach(kCommandReleaseTimeout) && released;
    }
    delete commandFacade_;
    commandFacade_ = nullptr;
    // If any command was not let go in time, the worker may still be using it, so none of them is
    // deleted.
    if (released) {
        qDeleteAll(cameraTreeCommands_);
    }
    cameraTreeCommands_.clear();

    // Taken only after the waiting above: UpdateCameraItems locks this mutex while executing a
    // command, and could not finish if it were held here.
    QMutexLocker lock(&cameraTreeMutex);
    // Withdrawn before the view is deleted, so the holder's users no longer get a pointer to it.
    // The mutex stays lent, as it outlives the window.
    UiGlobalHolder::getInstance()->setCameraTreeView(nullptr);
    highlightedTreeIndex_ = QPersistentModelIndex();
    // The view goes before the model and filter it uses, and the pointers are cleared so that
    // later calls find no tree.
    delete cameraTreeView_;
    cameraTreeView_ = nullptr;
    delete cameraTreeModel_;
    cameraTreeModel_ = nullptr;
    delete cameraTreeEventFilter_;
    cameraTreeEventFilter_ = nullptr;
}
