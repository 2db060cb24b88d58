#pragma once

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QTreeView>

#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace testsupport {

// The live view's camera tree over the connection manager's recorders, registered with UiGlobalHolder while
// it lives: recorder i holds cameraCounts[i] cameras with the ids 0, 1, ..., and each recorder past the list
// as many as its last entry. GUI thread.
class RecorderCameraTree {
public:
    explicit RecorderCameraTree(const QList<int>& cameraCounts);
    ~RecorderCameraTree();
    RecorderCameraTree(const RecorderCameraTree&) = delete;
    RecorderCameraTree& operator=(const RecorderCameraTree&) = delete;

private:
    QMutex lock_;
    UiPreviewCameraTreeModel model_{QStringList{QStringLiteral("Title")}};
    QTreeView view_;
};

} // namespace testsupport
