#pragma once

#include <cstdint>

#include "QuorSetting.h"
#include "SettingQueue.h"

namespace quorsetting {

// The second item of a selector pair: its key's type, its kind and the word of the record it carries.
struct SelectorPair {
    int32_t type;
    int32_t kind;
    int word;
};

// A selector item (kind 120) with `value` and no key.
int queueSelector(SettingQueue& queue, const SettingHeader& header, int32_t value);
// A selector item with words[0], then the pair's item keyed "type=N" with words[pair.word]. 1004 for a null
// record.
int queueSelectorPair(SettingQueue& queue, const SettingHeader& header, const int32_t* words,
                      SelectorPair pair);
// The count item (kind 70) and one item per entry. Under sub-code 63 the count is keyed type 69 and the
// entries are kind 136 keyed by their index; under any other sub-code the count has no key and the entries
// go as empty items. 1004 before anything is queued for a null record or a count outside 0 to 96.
int writeIntList(SettingQueue& queue, const SettingHeader& header, const IntListRecord* record);
// Applies one reply item to status words: a kind-70 summary keyed type 46, 69, 75 or 102 into word 0, an
// entry item (kinds 134 to 137) of index 0 to 95 into its word. 1004 for a null record or item, else 1.
int readStatusWords(StatusWordRecord* record, const SettingItem* item);
// The number of a kind-26 reply item; 0 for any other kind, 1004 for a null item.
int readReplyNumber(const SettingItem* item);

} // namespace quorsetting
