#pragma once

#include <QByteArray>
#include <QUuid>

#include <array>

#include "QuorSDK.h"
#include "interface/search/PosSearchContext.h"

// What a POS search writes into and is tagged with: the result record with room for one page, the search
// context and the texts it points to (each sized to its text). Not copied: the records point into each other.
struct PosSearchRecords {
    static constexpr uint32_t kPageSize = 20;

    PosSearchRecords() {
        result.count = kPageSize;
        result.entries = entries.data();
        result.context = &context;
    }
    PosSearchRecords(const PosSearchRecords&) = delete;
    PosSearchRecords& operator=(const PosSearchRecords&) = delete;

    KyvSearchedPosResult result{};
    std::array<KyvPosEntry, kPageSize> entries{};
    PosSearchContext context;
    QByteArray address;
    QByteArray port;
    QUuid recorder;
};
