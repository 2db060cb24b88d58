#pragma once

#include <QList>
#include <QStringList>

// The alarm log's logic. So far only the camera list of a server box entry, which the POS viewer uses too.
class IfAlarmLogViewer {
public:
    // Replaces both lists with the cameras of server row `serverIndex` of the live view's camera tree, read
    // under the camera-tree lock: "Camera %1" with the child row + 1, and the camera's id; rows without an id
    // are left out (their number is skipped). Empty without a tree or for a row it lacks. GUI thread.
    static void getCameraList(int serverIndex, QStringList& labels, QList<int>& ids);
};
