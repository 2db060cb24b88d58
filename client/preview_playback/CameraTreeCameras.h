#pragma once

#include <QList>

// One camera of a recorder in the live-view camera tree: its row under the recorder and its id.
struct TreeCamera {
    int row = 0;
    int id = 0;
};

// The cameras of the recorder at `serverRow` of the live-view camera tree, read under the tree's lock;
// none when there is no tree or no such recorder. Rows without a camera id are left out.
QList<TreeCamera> camerasOfRecorder(int serverRow);
