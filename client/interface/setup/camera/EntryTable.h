#pragma once

#include <array>
#include <cstddef>
#include <cstring>

#include "QuorCapability.h"

// A list item's table of entries, owned by the reader that holds the record.
template <std::size_t Slots>
using EntryTable = std::array<CapabilityListEntry, Slots>;

// Zeroes the table and points the list item at it.
template <std::size_t Slots>
void clearAndLink(CapabilityListItem& item, EntryTable<Slots>& table) {
    std::memset(table.data(), 0, sizeof(table));
    item.listValue.entries = table.data();
}
