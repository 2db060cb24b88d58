#pragma once

#include <cstdint>

// What answers for the days of a month that hold recordings: 32 day flags, byte d-1 for day d, 1 when the day
// has recordings. The playback streaming control answers for its cells, instant playback for its one stream;
// each answers the queries it has and null for the others. The flags stay the source's, valid until its
// next query.
class RecordDaySource {
public:
    virtual ~RecordDaySource() = default;

    // The days of one playback cell; null when the cell has no stream.
    virtual uint8_t* getChannelRecordDays(int /*channel*/, int /*year*/, int /*month*/) { return nullptr; }
    // The days of every playback cell together.
    virtual uint8_t* getAllRecordDays(int /*year*/, int /*month*/) { return nullptr; }
    // The days of the instant-playback stream.
    virtual const uint8_t* getRecordDaysOfMonth(int /*year*/, int /*month*/) { return nullptr; }
};
