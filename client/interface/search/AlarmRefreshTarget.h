#pragma once

#include <QUuid>

#include <array>
#include <memory>

#include "QuorSDK.h"
#include "interface/search/AlarmMessagePage.h"

// A recorder taking part in the alarm-log refreshes, with the result record the device library fills for
// it. The record is made once the recorder has been seen connected and reused by every cycle.
struct AlarmRefreshTarget {
    static constexpr int kCapacity = 10;

    struct Record {
        KyvSearchedAlarmMessageResult result{};
        std::array<KyvAlarmMessageEntry, kCapacity> entries{};
    };

    explicit AlarmRefreshTarget(const QUuid& id) : recorder(id) {}

    // Makes the record when there is none and sets it up for the next request.
    KyvSearchedAlarmMessageResult* prepareRecord() {
        if (!record)
            record = std::make_unique<Record>();
        readyAlarmMessagePage(record->result, record->entries);
        record->result.kind = 0;
        return &record->result;
    }

    QUuid recorder;
    std::unique_ptr<Record> record;
    // A request of the open cycle was accepted and its answer has not come: the device library may still
    // write into the record.
    bool awaiting = false;
};
