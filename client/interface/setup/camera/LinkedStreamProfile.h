#pragma once

#include "QuorCapability.h"
#include "interface/setup/camera/EntryTable.h"

// A stream profile record with its four lists (resolutions, frame rates, quality levels, bitrates) linked to
// tables of its own. Not copyable: the record points into this object.
class LinkedStreamProfile {
public:
    LinkedStreamProfile() { clear(); }
    LinkedStreamProfile(const LinkedStreamProfile&) = delete;
    LinkedStreamProfile& operator=(const LinkedStreamProfile&) = delete;

    // Zeroes the record and the tables, then links the tables again.
    void clear();
    StreamProfileCapability* get() { return &record; }

private:
    using Table = EntryTable<KYVCST_LIST_SLOTS>;

    StreamProfileCapability record{};
    Table resolutions{};
    Table frameRates{};
    Table qualities{};
    Table bitrates{};
};
