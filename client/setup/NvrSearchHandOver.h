#pragma once

#include <QMutex>

#include <array>
#include <atomic>
#include <cstdint>

#include "core/DvrConnectionInfo.h"

class UiNVRManagementForm;

// The hand-over of the recorder search's results from the SDK's discovery threads (the search callback
// gets no user data) to the recorder list page on the GUI thread, which moves new ones into its table.

inline constexpr int kNvrSearchResultCapacity = 1024;

// The page that receives results; null while there is none, and then the callback drops every result.
extern std::atomic<UiNVRManagementForm*> nvrSearchForm;

// nvrSearchMutex guards the results and their count.
extern QMutex nvrSearchMutex;
extern std::array<DvrConnectionInfo, kNvrSearchResultCapacity> nvrSearchResults;
// 0 to 1024.
extern int32_t nvrSearchResultCount;
