#pragma once

#include <cstdint>

#include "QuorSDK.h"
#include "interface/search/IfEventSearch.h"
#include "interface/search/PlaybackCallbackTarget.h"

namespace searchtest {

// What the main window's search callback does with a call for an event search: kind 0 goes to its logic.
inline intptr_t standInSearchCallback(intptr_t code, intptr_t data, intptr_t detail) {
    auto* record = reinterpret_cast<KyvEventSearchInfo*>(data);
    if (record == nullptr || record->userData == nullptr)
        return 0;
    if (static_cast<const PlaybackCallbackTarget*>(record->userData)->kind == PlaybackCallbackTarget::kEventSearch)
        IfEventSearch::deliverCallback(static_cast<KyvCode>(code), record, reinterpret_cast<void*>(detail));
    return 0;
}

} // namespace searchtest
