#pragma once

#include <QMutex>
#include <QStringList>
#include <QTreeView>

#include "preview_playback/UiPreviewCameraTreeModel.h"

namespace searchtest {

// The live view's camera tree as the log viewers read it: the connection manager's recorders, each with the
// cameras 0 to 3, registered with UiGlobalHolder while it lives. GUI thread.
class FourCameraTree {
public:
    FourCameraTree();
    ~FourCameraTree();
    FourCameraTree(const FourCameraTree&) = delete;
    FourCameraTree& operator=(const FourCameraTree&) = delete;

private:
    QMutex lock_;
    UiPreviewCameraTreeModel model_{QStringList{QStringLiteral("Title")}};
    QTreeView view_;
};

} // namespace searchtest
