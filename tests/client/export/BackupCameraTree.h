#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QTreeView>

#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace exporttest {

// The live view's camera tree over the connection manager's recorders, registered with UiGlobalHolder while
// it lives: recorder i holds cameraCounts[i] cameras with the ids 0, 1, ... (none past the list's end).
// GUI thread.
class BackupCameraTree {
public:
    explicit BackupCameraTree(const QList<int>& cameraCounts);
    ~BackupCameraTree();
    BackupCameraTree(const BackupCameraTree&) = delete;
    BackupCameraTree& operator=(const BackupCameraTree&) = delete;

private:
    QMutex lock_;
    UiPreviewCameraTreeModel model_{QStringList{QStringLiteral("Title")}};
    QTreeView view_;
};

} // namespace exporttest
