// The connection manager's recorder events: recorder nodes come and go, their subtrees follow the
// connection and the rights, and the entered page is left or entered again.
#include "setup/UiTreeViewWidget.h"

#include <QTreeView>

#include "setup/UiFormObject.h"
#include "setup/UiSetupTreeModel.h"
#include "ui_UiTreeViewWidget.h"

// The list is refreshed in any case, but a recorder that already has a node gets no second one.
void UiTreeViewWidget::deviceAdded(QUuid recorder) {
    refreshConnectionList();
    if (model_ == nullptr || recorderNode(recorder) != nullptr) {
        return;
    }
    const DvrConnectionInfo* entry = listedEntry(recorder);
    if (entry == nullptr) {
        return;
    }
    const DvrConnectionInfo added = *entry;
    form_->treeView->collapseAll();
    addRecorderNode(added.servername, recorder, added.connected);
}

void UiTreeViewWidget::deviceRemoved(QUuid recorder) {
    if (recorderNode(recorder) == nullptr) {
        return;
    }
    form_->treeView->collapseAll();
    // Clearing may ask about unsaved changes, but no answer keeps the recorder: removeNodes leaves
    // a page still entered below it.
    clearSelection();
    // The question's own event loop may have taken the node away meanwhile.
    if (const SetupTreeItem* node = recorderNode(recorder)) {
        removeNodes(nvrItem_, node->row(), 1);
    }
}

void UiTreeViewWidget::deviceRemoving(QUuid) {}

void UiTreeViewWidget::deviceDisconnedtedHandle(QUuid recorder) {
    SetupTreeItem* node = recorderNode(recorder);
    if (node == nullptr) {
        return;
    }
    node->setEnabled(false);
    if (SetupTreeItem* selected = selectedNode(); selected != nullptr && selected->page() != nullptr) {
        // The page is left without asking about changes, and the row stays selected so that
        // deviceConnectedHandle can enter it again.
        selected->page()->leavePage();
        setPageEnabledAs(*selected);
    }
    updateNVRItemDisplay(node->row());
}

void UiTreeViewWidget::deviceConnectedHandle(QUuid recorder) {
    SetupTreeItem* node = recorderNode(recorder);
    if (node == nullptr) {
        return;
    }
    node->setEnabled(true);
    refreshConnectionList();
    const DvrConnectionInfo* listed = listedEntry(recorder);
    const DvrConnectionInfo entry = listed == nullptr ? DvrConnectionInfo() : *listed;
    if (listed != nullptr) {
        node->setData(0, entry.servername);
    }
    applyRecorderRights(node, recorder, entry.connected);
    // Filling the lists may have dropped rows and put the question to the operator, whose event
    // loop can remove this recorder, so the old pointer is not used any further.
    node = recorderNode(recorder);
    if (node == nullptr) {
        return;
    }
    updateNVRItemDisplay(node->row());
    SetupTreeItem* selected = selectedNode();
    if (selected == nullptr) {
        return;
    }
    setPageEnabledAs(*selected);
    const QPersistentModelIndex index = model_->indexOf(selected);
    // Selecting the same row again would emit nothing; clearing first makes onSelectionChanged
    // leave the page and enter it afresh with the recorder's present data.
    clearSelection();
    if (index.isValid()) {
        selectRow(index, kReselect);
    }
}

void UiTreeViewWidget::updateNVRItemDisplay(int position) {
    if (nvrItem_ != nullptr && nvrItem_->child(position) != nullptr) {
        model_->subtreeChanged(nvrItem_->child(position));
    }
}

void UiTreeViewWidget::closing() {
    // Only the stored manager links are cut; the selection link stays. A second call finds an
    // empty list and does nothing.
    for (const QMetaObject::Connection& connection : managerConnections_) {
        disconnect(connection);
    }
    managerConnections_.clear();
}
