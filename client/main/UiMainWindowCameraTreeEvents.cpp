/*
 * Reacts to clicks, expansion, collapse and context-menu requests on the main window's camera
 * tree. One persistent index remembers the highlighted item, and the handlers move or clear that
 * highlight by rewriting image frames in the model. A context-menu request first acts like a
 * click, then the recorder's connection info decides whether a menu opens and whether its switches
 * can be chosen. A chosen switch goes out through IfPreviewCameraTree, and the item is redrawn, or
 * read again if it vanished while the menu was open. Items are redrawn under the camera-tree lock,
 * which is held for one scope at a time.
 */
#include "main/UiMainWindow.h"

#include "preview_playback/PreviewCameraTreeNames.h"

#include <QAction>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include "core/DVRConnectManager.h"
#include "interface/preview_playback/common/IfPreviewCameraTree.h"
#include "interface/shell/UiGlobalHolder.h"
#include "preview_playback/UiPreviewCameraTreeModel.h"
#include "widgets/UiCameraTreeIcons.h"

namespace {

using namespace cameratree;

// The Camera right is the second word of the account's rights block.
constexpr int kCameraRightWord = 1;
constexpr int kMenuTreeMode = 2;
constexpr int kNormalTreeMode = 0;

// Added in viewport coordinates before the mapping to the screen: a request at (40, 60) opens the
// menu at the global position of (50, 60).
const QPoint kMenuOffset(10, 0);

// Holds the camera-tree lock registered with the holder for one scope.
class CameraTreeLock {
public:
    CameraTreeLock() { UiGlobalHolder::getInstance()->lockCameraTree(); }
    ~CameraTreeLock() { UiGlobalHolder::getInstance()->unlockCameraTree(); }
    CameraTreeLock(const CameraTreeLock&) = delete;
    CameraTreeLock& operator=(const CameraTreeLock&) = delete;
};

QString kindOf(const QModelIndex& index) {
    return index.data(kKindRole).toString();
}

bool isCamera(const QString& kind) {
    return kind == kIpCameraKind || kind == kAnalogCameraKind;
}

bool isItemEnabled(const QModelIndex& index) {
    return index.data(kStateRole).toString() == kEnable;
}

bool isItemInvisible(const QModelIndex& index) {
    return index.data(kVisibleRole).toString() == kInvisible;
}

// Recorders and cameras only: the frame of their strip chosen by their own enable state.
void drawFrame(const QModelIndex& index, bool highlighted) {
    const QString kind = kindOf(index);
    if (kind != kRecorderKind && !isCamera(kind)) {
        return;
    }
    // An index hands out its model as const, while setting a frame writes to it.
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    UiCameraTreeIcons::setFrame(
        *model, index,
        kind == kRecorderKind ? kRecorderImage : kCameraImage,
        UiCameraTreeIcons::stateFrame(index.data(kStateRole).toString(), highlighted));
}

// The target is drawn highlighted; the item highlighted before, when another, gets its normal frame back.
void moveHighlight(QPersistentModelIndex& highlighted, const QModelIndex& target) {
    // Drawn before the comparison, because the remembered item may have lost its highlighted
    // frame: a collapse resets the frame but keeps the index.
    drawFrame(target, true);
    if (highlighted == target) {
        return;
    }
    // A persistent index turns invalid when its row is removed or the model goes, so there may be
    // no old item left to redraw.
    if (highlighted.isValid()) {
        drawFrame(highlighted, false);
    }
    highlighted = target;
}

// State and picture are written together: later menus and frame choices read the state role, while
// the operator sees only the frame.
void setItemState(const QModelIndex& index, bool enabled, const QString& image, int x) {
    auto* model = const_cast<QAbstractItemModel*>(index.model());
    model->setData(index, enabled ? kEnable : kDisable, kStateRole);
    UiCameraTreeIcons::setFrame(*model, index, image, x);
}

QIcon selectIcon(bool matchesState) {
    return QIcon(matchesState ? QStringLiteral("./images/SelectIcon/2-up.png")
                              : QStringLiteral("./images/SelectIcon/1-up.png"));
}

// A two-entry switch menu: the entry of the item's current state marked and active, both disabled without
// the right.
struct SwitchMenu {
    SwitchMenu(const QString& onText, const QString& offText, bool on, bool granted) {
        onAction = menu.addAction(selectIcon(on), onText);
        offAction = menu.addAction(selectIcon(!on), offText);
        onAction->setCheckable(false);
        offAction->setCheckable(false);
        // Without the right the menu still opens and shows the current state, but a disabled entry
        // cannot be chosen, so exec() returns null.
        onAction->setEnabled(granted);
        offAction->setEnabled(granted);
        menu.setActiveAction(on ? onAction : offAction);
    }

    // Owns both actions, so the two pointers below hold only as long as this struct; the result of
    // exec() is compared with them before it goes out of scope.
    QMenu menu;
    QAction* onAction = nullptr;
    QAction* offAction = nullptr;
};

} // namespace

void MainWindow::previewCameraTreeViewClicked(QModelIndex index) {
    if (!index.isValid()) {
        return;
    }
    CameraTreeLock lock;
    const QString kind = kindOf(index);
    QModelIndex target = index;
    // An audio item has no highlight frame of its own; the camera above it is highlighted instead.
    if (kind == kAudioKind) {
        target = index.parent();
    } else if (kind != kRecorderKind && (!isCamera(kind) || isItemInvisible(index))) {
        return;
    }
    moveHighlight(highlightedTreeIndex_, target);
}

void MainWindow::previewCameraTreeViewExpand(QModelIndex index) {
    if (!index.isValid()) {
        return;
    }
    CameraTreeLock lock;
    moveHighlight(highlightedTreeIndex_, index);
}

// The index stays remembered, so a later click on the same item highlights it again through
// moveHighlight().
void MainWindow::previewCameraTreeViewCollapsed(QModelIndex) {
    CameraTreeLock lock;
    if (highlightedTreeIndex_.isValid()) {
        drawFrame(highlightedTreeIndex_, false);
    }
}

void MainWindow::previewCameraTreeViewDoubleClicked(QModelIndex) {}

void MainWindow::previewCameraTreeViewCustomContextMenuRequested(QPoint point) {
    const QModelIndex index = cameraTreeView_ != nullptr ? cameraTreeView_->indexAt(point) : QModelIndex();
    auto* model = qobject_cast<UiPreviewCameraTreeModel*>(
        cameraTreeView_ != nullptr ? cameraTreeView_->model() : nullptr);
    if (!index.isValid() || model == nullptr || connectManager_ == nullptr) {
        return;
    }
    // Moves the highlight to the item the menu is for. The lock taken inside is released on return
    // and so is not held while the menu runs its event loop.
    previewCameraTreeViewClicked(index);
    const QUuid recorder(model->getServerIndex(index).data(kUuidRole).toString());
    const DvrConnectionInfo info = connectManager_->getDvrConnectionInfoByUUID(recorder);
    // A disabled camera of a connected recorder still gets its menu, as that is where it is
    // enabled again; a disabled item of an unconnected recorder gets none.
    if (!isItemEnabled(index) && !info.connected) {
        return;
    }
    const QPoint at = cameraTreeView_->viewport()->mapToGlobal(point + kMenuOffset);
    const bool cameraRight = info.userRight[kCameraRightWord] != 0;
    const QString kind = kindOf(index);
    if (kind == kRecorderKind) {
        showRecorderMenu(recorder, at);
    } else if (isCamera(kind) && !isItemInvisible(index)) {
        showCameraMenu(index, recorder, cameraRight, at);
    } else if (kind == kAudioKind) {
        showAudioMenu(index, recorder, cameraRight, at);
    }
}

void MainWindow::showRecorderMenu(const QUuid& recorder, const QPoint& at) {
    QMenu menu;
    const QAction* refresh = menu.addAction(tr("Refresh"));
    const QAction* twoWayAudio = menu.addAction(tr("2-way audio"));
    const QAction* chosen = menu.exec(at);
    // A dismissed menu returns null, which matches neither action.
    if (chosen == refresh) {
        qDebug() << "Refresh DVR uuid 1" << recorder.toString();
        updatePreviewCameraTree(recorder, -1);
    } else if (chosen == twoWayAudio) {
        qDebug() << "2 way audio DVR uuid 1" << recorder.toString();
        openTwoWayAudio(recorder, 0);
    }
}

// The menu runs its own event loop, in which a rebuild may replace the model: the item is changed only while
// it still exists, the settings write goes out for the camera that was chosen, and a tree rebuilt meanwhile
// reads that camera again.
void MainWindow::showCameraMenu(const QModelIndex& index, const QUuid& recorder, bool granted,
                                const QPoint& at) {
    const QPersistentModelIndex camera(index);
    // Read before the menu opens, since the plain index may no longer be usable once its event
    // loop has run.
    const int cameraId = static_cast<int>(index.data(kCameraIdRole).toUInt());
    // Becomes null if the model is deleted while the menu is open, which the test at the end
    // relies on.
    QPointer<UiPreviewCameraTreeModel> model(
        qobject_cast<UiPreviewCameraTreeModel*>(cameraTreeView_->model()));
    model->setTreeMode(kMenuTreeMode);
    SwitchMenu choice(tr("Enable"), tr("Disable"), isItemEnabled(index), granted);
    const QAction* chosen = choice.menu.exec(at);
    if (chosen != nullptr) {
        const bool enable = chosen == choice.onAction;
        // Taken once, so the redraw now and the reread below cannot both happen or both be
        // skipped.
        const bool shown = camera.isValid();
        if (shown) {
            CameraTreeLock lock;
            // The highlighted frames are used because the click handling before the menu has just
            // highlighted this camera.
            setItemState(camera, enable, kCameraImage,
                         enable ? UiCameraTreeIcons::kEnabledHighlightedFrame
                                : UiCameraTreeIcons::kDisabledHighlightedFrame);
        }
        IfPreviewCameraTree().setCameraEnable(recorder, cameraId, enable ? 1 : 0);
        updateViewPageInfo(recorder, ViewPageNodeRefresh, true);
        if (!shown) {
            updatePreviewCameraTree(recorder, cameraId);
        }
    }
    // The normal mode returns after a dismissed menu too, but only on the model that was switched.
    if (model != nullptr) {
        model->setTreeMode(kNormalTreeMode);
    }
}

void MainWindow::showAudioMenu(const QModelIndex& index, const QUuid& recorder, bool granted,
                               const QPoint& at) {
    qDebug() << "";
    qDebug() << "uuid0" << recorder.toString();
    qDebug() << "";
    const QPersistentModelIndex audio(index);
    const int cameraId = static_cast<int>(index.data(kCameraIdRole).toUInt());
    // Looked up before the menu opens, while the parent can still be reached; it selects the
    // settings call for the IP or the analog camera.
    const bool ipCamera = kindOf(index.parent()) == kIpCameraKind;
    SwitchMenu choice(tr("On"), tr("Off"), isItemEnabled(index), granted);
    const QAction* chosen = choice.menu.exec(at);
    qDebug() << "dvrUuid" << recorder.toString() << ",cameraID" << cameraId;
    if (chosen == nullptr) {
        return;
    }
    const bool on = chosen == choice.onAction;
    IfPreviewCameraTree tree;
    if (ipCamera) {
        tree.setIPCameraAudioEnable(recorder, cameraId, on ? 1 : 0);
    } else {
        tree.setAnalogCameraAudioEnable(recorder, cameraId, on ? 1 : 0);
    }
    // The setting has already gone out, so a vanished item only needs its camera read again.
    if (!audio.isValid()) {
        updatePreviewCameraTree(recorder, cameraId);
        return;
    }
    CameraTreeLock lock;
    setItemState(audio, on, kVoiceImage,
                 on ? UiCameraTreeIcons::kVoiceOnFrame : UiCameraTreeIcons::kVoiceOffFrame);
}
