/*
 * Defines the storage shared by discovery threads and the list page; it starts with no receiving
 * page and no results.
 */
#include "setup/NvrSearchHandOver.h"

std::atomic<UiNVRManagementForm*> nvrSearchForm{nullptr};
QMutex nvrSearchMutex;
std::array<DvrConnectionInfo, kNvrSearchResultCapacity> nvrSearchResults;
int32_t nvrSearchResultCount = 0;
