#pragma once

// The number of cameras that the live-view camera tree shows for the recorder at `recorderIndex` (its row
// in the tree and its place in the recorder list), read under the tree's lock; 0 when there is no tree or
// no such row. GUI thread or any thread that may take the tree's lock.
int getDeviceChannelCount(int recorderIndex);
