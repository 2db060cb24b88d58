// Selection and page switching: leaving the entered page (asking first when it holds changes) and entering
// the page of the selected node, the list nodes' re-reading on expansion, and the pages' requests to open or
// drop child nodes.
#include "setup/UiTreeViewWidget.h"

#include <QDebug>
#include <QMessageBox>
#include <QTreeView>

#include "core/CurrentSetupDevice.h"
#include "setup/AskApplyModifiedConfiguration.h"
#include "setup/SetupAreaOwner.h"
#include "setup/UiFormObject.h"
#include "setup/UiSetupTreeModel.h"
#include "ui_UiTreeViewWidget.h"

namespace {

// Yes applies the page's changes, No discards them; false when the operator stays on the page.
bool settleChanges(const QPointer<UiFormObject>& page) {
    // The question runs an event loop in which the page may be deleted; the QPointer then reads
    // null and the answer still counts as settled. Any answer but Yes and No means staying.
    const int answer = askApplyModifiedConfiguration();
    if (answer == QMessageBox::Yes) {
        if (page != nullptr) {
            page->apply();
        }
        return true;
    }
    if (answer == QMessageBox::No) {
        if (page != nullptr) {
            page->setModified(false);
        }
        return true;
    }
    return false;
}

// Whether `node` is one of `count` children of `parent` from `position` on, or below one of them.
bool liesAmong(const SetupTreeItem* node, const SetupTreeItem* parent, int position, int count) {
    // Climbs from the node until the step sits directly under `parent`. For position 2 and count 3
    // the rows 2 to 4 match, so a node below row 3 lies among them and one below row 5 does not. A
    // null node gives false.
    for (const SetupTreeItem* step = node; step != nullptr; step = step->parentItem()) {
        if (step->parentItem() == parent) {
            return step->row() >= position && step->row() < position + count;
        }
    }
    return false;
}

bool isListKind(SetupNodeKind kind) {
    return kind == SetupNodeKind::CameraManagement || kind == SetupNodeKind::AlarmSetting ||
           kind == SetupNodeKind::UserSetting;
}

} // namespace

// Must be called once per selection model: a second connect would run onSelectionChanged twice for
// each change. QTreeView gets a new selection model with setModel, so the link belongs after that
// call.
void UiTreeViewWidget::connectSelection() {
    connect(form_->treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &UiTreeViewWidget::onSelectionChanged);
}

void UiTreeViewWidget::disconnectSelection() {
    disconnect(form_->treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
               &UiTreeViewWidget::onSelectionChanged);
}

void UiTreeViewWidget::selectRow(const QModelIndex& index, QItemSelectionModel::SelectionFlags flags) {
    form_->treeView->selectionModel()->setCurrentIndex(index, flags);
}

// The handler is cut off meanwhile, or putting the old row back would leave and enter pages again
// and repeat the question.
void UiTreeViewWidget::restoreSelection(const QModelIndex& index) {
    disconnectSelection();
    form_->treeView->selectionModel()->clearSelection();
    selectRow(index, kReselect);
    connectSelection();
}

SetupTreeItem* UiTreeViewWidget::selectedNode() const {
    const QItemSelectionModel* selection = form_->treeView->selectionModel();
    if (model_ == nullptr || selection == nullptr || selection->selectedIndexes().isEmpty()) {
        return nullptr;
    }
    return model_->itemFromIndex(selection->selectedIndexes().first());
}

// QItemSelectionModel keeps its current index here, which reselectCurrentRow relies on. With the
// handler connected, this is also the way to leave the entered page, question included.
void UiTreeViewWidget::clearSelection() {
    if (QItemSelectionModel* selection = form_->treeView->selectionModel()) {
        selection->clearSelection();
    }
}

// The main window clears the selection when it leaves setup, so the row to enter again is then the current one.
void UiTreeViewWidget::reselectCurrentRow() {
    const QItemSelectionModel* selection = form_->treeView->selectionModel();
    if (model_ == nullptr || selection == nullptr) {
        return;
    }
    SetupTreeItem* node = selectedNode();
    const QPersistentModelIndex index = node != nullptr ? model_->indexOf(node) : selection->currentIndex();
    if (!index.isValid() || model_->itemFromIndex(index) == nullptr) {
        return;
    }
    // Cleared first because selecting a row that is already selected emits no change and the page
    // would not be entered again. The index is tested once more after the question that clearing
    // may bring.
    clearSelection();
    if (index.isValid()) {
        selectRow(index, kClearAndSelect);
    }
}

// Takes rows away without asking: an entered page among them is left here, since after the removal
// its node can no longer be reached.
void UiTreeViewWidget::removeNodes(SetupTreeItem* parent, int position, int count) {
    if (SetupTreeItem* kept = selectedNode(); kept != nullptr && liesAmong(kept, parent, position, count)) {
        if (kept->page() != nullptr) {
            kept->page()->leavePage();
        }
        kept->setCurrent(false);
        // Still connected, onSelectionChanged would leave the page a second time and could ask
        // about changes to a node that is going anyway.
        disconnectSelection();
        clearSelection();
        connectSelection();
    }
    QItemSelectionModel* selection = form_->treeView->selectionModel();
    // Qt moves a current index whose row is removed to a neighbouring row, which
    // reselectCurrentRow could then enter; clearing it prevents that.
    if (selection != nullptr && liesAmong(model_->itemFromIndex(selection->currentIndex()), parent, position, count)) {
        selection->clearCurrentIndex();
    }
    model_->removeChildren(parent, position, count);
}

void UiTreeViewWidget::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // While the widget is hidden, changes of selection neither leave nor enter a page.
    if (!isVisible() || model_ == nullptr) {
        return;
    }
    const SetupTreeItem* target = selected.isEmpty() ? nullptr : model_->itemFromIndex(selected.indexes().first());
    // A disabled node cannot be entered. This test comes before leaveNode, so the former row is
    // put back with its page never left and no question asked.
    if (target != nullptr && !target->isEnabled()) {
        if (!deselected.isEmpty()) {
            restoreSelection(deselected.indexes().first());
        }
        return;
    }
    // leaveNode has already put the old row back when it returns false, so entering the new node
    // here would show a page that does not match the selection.
    if (!deselected.isEmpty() && !leaveNode(deselected.indexes().first())) {
        return;
    }
    if (!selected.isEmpty()) {
        enterNode(selected.indexes().first());
    }
}

bool UiTreeViewWidget::leaveNode(const QModelIndex& index) {
    const QPersistentModelIndex kept(index);
    const SetupTreeItem* node = model_->itemFromIndex(index);
    const QPointer<UiFormObject> page = node == nullptr ? nullptr : node->page();
    if (page != nullptr && page->isModified() && !settleChanges(page)) {
        if (kept.isValid()) {
            restoreSelection(kept);
        }
        return false;
    }
    if (page != nullptr) {
        page->leavePage();
    }
    // The question's own event loop may have taken the node away.
    if (SetupTreeItem* left = model_->itemFromIndex(kept)) {
        left->setCurrent(false);
        model_->nodeChanged(left);
    }
    return true;
}

void UiTreeViewWidget::enterNode(const QModelIndex& index) {
    SetupTreeItem* node = model_->itemFromIndex(index);
    if (node == nullptr) {
        return;
    }
    form_->treeView->selectionModel()->setCurrentIndex(index,
                                                       QItemSelectionModel::Select | QItemSelectionModel::Current);
    // An open list is closed while its children are read anew and opened again at the end;
    // dropSurplusChildren then finds it collapsed and does not expand it in between.
    const bool expanded = isListKind(node->kind()) && form_->treeView->isExpanded(index);
    if (expanded) {
        form_->treeView->collapse(index);
    }
    // Set before the page is shown, because requests from the pages look up their branch through
    // currentSetupDevice.
    setCurrentSetupDevice(node->device());
    node->setCurrent(true);
    model_->nodeChanged(node);
    UiFormObject* entered = node->page();
    if (entered == nullptr) {
        return;
    }
    showPage(*node, *entered);
    rereadEnteredList(*node);
    if (expanded) {
        qDebug("UiTreeViewWidget::onSelectionChanged isExpaned\n");
        if (node->kind() == SetupNodeKind::CameraManagement) {
            qDebug("set updateCameraListFlag false\n");
            updateCameraListFlag = false;
        }
        form_->treeView->expand(index);
    }
}

// The child is set before the page is entered and refreshed, so both calls come after it is known;
// the tab comes last. The pending tab serves one entry and goes back to 0, so a later plain click
// opens tab 0. Without a main window area the page is still entered.
void UiTreeViewWidget::showPage(SetupTreeItem& node, UiFormObject& page) {
    page.setEnabled(true);
    if (SetupAreaOwner* area = SetupAreaOwner::ofMainWindow()) {
        area->setSetupPageWidget(&page);
        area->setSetupTitle(node.data(0).toString());
    }
    page.setCurrentChild(node.childId());
    page.enterPage();
    page.refreshSetting();
    page.setCurrentTab(node.pendingTab());
    node.setPendingTab(0);
}

void UiTreeViewWidget::rereadEnteredList(SetupTreeItem& node) {
    switch (node.kind()) {
    case SetupNodeKind::CameraManagement:
        qDebug("UiTreeViewWidget::onSelectionChanged updateCameraList \n");
        updateCameraList(&node, true);
        break;
    case SetupNodeKind::UserSetting:
        qDebug("UiTreeViewWidget::onSelectionChanged updateUserList \n");
        updateUserList(&node, true);
        break;
    case SetupNodeKind::AlarmSetting: updateAlarmList(&node, true); break;
    default: return;
    }
    model_->nodeChanged(&node);
}

// Reads a list node's children when it is opened. Each flag skips one reading: it is cleared where
// the list is read by other means or a child was added that the recorder's list lacks, and set
// again by the next expansion, whether or not that one read.
void UiTreeViewWidget::on_treeView_expanded(const QModelIndex& index) {
    SetupTreeItem* node = model_ == nullptr ? nullptr : model_->itemFromIndex(index);
    if (node == nullptr) {
        return;
    }
    if (!node->isEnabled()) {
        form_->treeView->collapse(index);
        return;
    }
    switch (node->kind()) {
    case SetupNodeKind::CameraManagement:
        if (updateCameraListFlag) {
            qDebug("UiTreeViewWidget::on_treeView_expanded updateCameraList \n");
            updateCameraList(node, true);
        }
        updateCameraListFlag = true;
        break;
    case SetupNodeKind::UserSetting:
        if (updateUserListFlag) {
            qDebug("UiTreeViewWidget::on_treeView_expanded updateUserList \n");
            updateUserList(node, true);
        } else {
            qDebug("UiTreeViewWidget::on_treeView_expanded updateUserListFlag \n");
        }
        updateUserListFlag = true;
        break;
    case SetupNodeKind::AlarmSetting:
        if (updateAlarmListFlag) {
            qDebug("UiTreeViewWidget::on_treeView_expanded updateAlarmList \n");
            updateAlarmList(node, true);
        } else {
            qDebug("UiTreeViewWidget::on_treeView_expanded updateAlarmListFlag \n");
        }
        updateAlarmListFlag = true;
        break;
    default: break;
    }
    model_->nodeChanged(node);
}

void UiTreeViewWidget::changedSystemSettingChildSignal(int child, int tab) {
    selectChildOnRequest(SetupNodeKind::SystemSetting, child, tab);
}

void UiTreeViewWidget::changedCameraSettingChildSignal(int child, int tab) {
    selectChildOnRequest(SetupNodeKind::CameraManagement, child, tab);
}

void UiTreeViewWidget::changedAlarmSettingChildSignal(int child, int tab) {
    selectChildOnRequest(SetupNodeKind::AlarmSetting, child, tab);
}

void UiTreeViewWidget::changedUserSettingChildSignal(int child, int tab) {
    selectChildOnRequest(SetupNodeKind::UserSetting, child, tab);
}

void UiTreeViewWidget::changedScheduleSettingChildSignal(int child, int tab) {
    selectChildOnRequest(SetupNodeKind::ScheduleSetting, child, tab);
}

// The request leads from the recording schedule to a camera: `child` is a row of the camera
// branch, not of the schedule. It is dropped unless the recording schedule stands first under the
// schedule branch.
void UiTreeViewWidget::changedScheduleRecordingSettingChildSignal(int child, int tab) {
    const SetupTreeItem* schedule = branchNode(currentSetupDevice(), SetupNodeKind::ScheduleSetting);
    if (schedule == nullptr || schedule->child(0) == nullptr ||
        schedule->child(0)->kind() != SetupNodeKind::RecordingSchedule) {
        return;
    }
    updateCameraListFlag = false;
    expandAncestors(branchNode(currentSetupDevice(), SetupNodeKind::CameraManagement));
    selectChildOnRequest(SetupNodeKind::CameraManagement, child, tab);
}

void UiTreeViewWidget::changedScheduleAlarmSettingChildSignal(int, int tab) {
    const SetupTreeItem* schedule = branchNode(currentSetupDevice(), SetupNodeKind::ScheduleSetting);
    SetupTreeItem* alarms = branchNode(currentSetupDevice(), SetupNodeKind::AlarmSetting);
    if (schedule == nullptr || schedule->child(1) == nullptr ||
        schedule->child(1)->kind() != SetupNodeKind::AlarmSchedule || alarms == nullptr) {
        return;
    }
    updateAlarmListFlag = false;
    // The tab has to be stored before the row is selected, since selecting enters the page at once
    // and showPage uses up the pending tab. The alarm branch itself is selected, so the child
    // number goes unused.
    alarms->setPendingTab(tab);
    clearSelection();
    selectRow(model_->indexOf(alarms), kClearAndSelect);
}

void UiTreeViewWidget::expandAncestors(SetupTreeItem* node) {
    for (SetupTreeItem* above = node == nullptr ? nullptr : node->parentItem(); above != nullptr;
         above = above->parentItem()) {
        form_->treeView->expand(model_->indexOf(above));
    }
}

// Opens a child of one of the current recorder's branches at a given tab. In the three list
// branches -1 asks for a new child at the end; elsewhere -1 fails the range test and nothing
// happens.
void UiTreeViewWidget::selectChildOnRequest(SetupNodeKind branchKind, int child, int tab) {
    SetupTreeItem* branch = model_ == nullptr ? nullptr : branchNode(currentSetupDevice(), branchKind);
    if (branch == nullptr) {
        return;
    }
    if (child == -1 && isListKind(branchKind)) {
        child = appendRequestedChild(branch);
    }
    if (child < 0 || child >= branch->childCount()) {
        return;
    }
    const bool userBranch = branchKind == SetupNodeKind::UserSetting;
    if (userBranch) {
        qDebug("UiTreeViewWidget::changedUserSettingChildSignal expand \n");
    }
    const QPersistentModelIndex branchIndex = model_->indexOf(branch);
    if (userBranch || branchKind == SetupNodeKind::AlarmSetting) {
        // QTreeView reports an expansion only when the node was closed, so closing it first lets
        // on_treeView_expanded run and read the list again unless its flag is cleared.
        form_->treeView->collapse(branchIndex);
    }
    form_->treeView->expand(branchIndex);
    // Opening the branch can read the list again and, through the question, even lose the branch;
    // so its index is tested before the pointer is used, and the child is looked up only now. With
    // child 4 and three children left, nothing is selected.
    SetupTreeItem* target = model_->itemFromIndex(branchIndex) == nullptr ? nullptr : branch->child(child);
    if (target == nullptr) {
        return;
    }
    target->setPendingTab(tab);
    const QPersistentModelIndex targetIndex = model_->indexOf(target);
    clearSelection();
    if (userBranch) {
        qDebug("UiTreeViewWidget::changedUserSettingChildSignal set selection \n");
    }
    if (targetIndex.isValid()) {
        selectRow(targetIndex, kClearAndSelect);
    }
}

// The new child takes the row after the last: with three children the position is 3 and a user is
// called "User 4". The branch's flag is cleared because reading the recorder's list on the next
// expansion would drop a child beyond the recorder's count.
int UiTreeViewWidget::appendRequestedChild(SetupTreeItem* branch) {
    SetupTreeItem* added = makeListChild(branch);
    const int position = branch->childCount();
    switch (branch->kind()) {
    case SetupNodeKind::CameraManagement:
        added->setData(0, numberedText(SetupNodeKind::Camera, position));
        updateCameraListFlag = false;
        break;
    case SetupNodeKind::AlarmSetting:
        added->setData(0, numberedText(SetupNodeKind::Alarm, position));
        updateAlarmListFlag = false;
        break;
    default:
        qDebug("UiTreeViewWidget::changedUserSettingChildSignal addUserSettingItem \n");
        added->setData(0, QStringLiteral("User %1").arg(position + 1));
        updateUserListFlag = false;
        break;
    }
    model_->appendChild(branch, added);
    return position;
}

void UiTreeViewWidget::changedUserSettingSlot(void*) {
    if (SetupTreeItem* users = branchNode(currentSetupDevice(), SetupNodeKind::UserSetting)) {
        updateUserList(users, true);
    }
}

void UiTreeViewWidget::changedAlarmSettingdSlot(void*) {
    if (SetupTreeItem* alarms = branchNode(currentSetupDevice(), SetupNodeKind::AlarmSetting)) {
        updateAlarmList(alarms, true);
    }
}

void UiTreeViewWidget::deleteCameraChildItemSignalSlot(int child) {
    deleteChildOnRequest(SetupNodeKind::CameraManagement, child);
}

void UiTreeViewWidget::deleteUserChildItemSignalSlot(int child) {
    deleteChildOnRequest(SetupNodeKind::UserSetting, child);
}

void UiTreeViewWidget::deleteAlarmChildItemSignalSlot(int child) {
    deleteChildOnRequest(SetupNodeKind::AlarmSetting, child);
}

// `child` is a row, and -1 has no special meaning here. removeNodes leaves the page of a deleted
// entered child without asking; reopening the branch then reads the recorder's list again if the
// flag allows it, which refreshes the ids and the alarm texts.
void UiTreeViewWidget::deleteChildOnRequest(SetupNodeKind branchKind, int child) {
    SetupTreeItem* branch = model_ == nullptr ? nullptr : branchNode(currentSetupDevice(), branchKind);
    if (branch == nullptr || child < 0 || child >= branch->childCount()) {
        return;
    }
    const QPersistentModelIndex branchIndex = model_->indexOf(branch);
    form_->treeView->collapse(branchIndex);
    removeNodes(branch, child, 1);
    form_->treeView->expand(branchIndex);
}

// showPage enables a page on entry; this makes it follow its node when the recorder's connection
// changes meanwhile.
void UiTreeViewWidget::setPageEnabledAs(const SetupTreeItem& node) {
    if (node.page() != nullptr) {
        node.page()->setEnabled(node.isEnabled());
    }
}
