#pragma once

#include <QList>

#include <cstdint>

#include "interface/preview_playback/SnapshotResult.h"
#include "interface/preview_playback/TimeLinePeriod.h"

class IfProgressBarItemThread;

// What a time-line search answer is for: the slot and the list the running search fills.
struct ProgressBarSearchResult {
    int32_t threadTag = 1;
    IfProgressBarItemThread* thread = nullptr;
    int32_t slotTag = 1;
    SnapshotResult* slot = nullptr;
    int32_t listTag = 1;
    QList<TimeLinePeriod>* list = nullptr;
};

// The user data of a search request; the main window's search callback dispatches on its kind.
struct ProgressBarSearchUserData {
    static constexpr int32_t kEventSearch = 0;
    static constexpr int32_t kTimeLineRow = 1;

    int32_t kind = kTimeLineRow;
    IfProgressBarItemThread* thread = nullptr;
    ProgressBarSearchResult* result = nullptr;
};
