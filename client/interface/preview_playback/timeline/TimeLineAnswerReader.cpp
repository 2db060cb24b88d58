/*
 * Turns the raw bytes of a day answer into periods: the first word gives the day, a table holds
 * one record per hour, and each record points at that hour's entries. The entries are gathered
 * hour by hour, ordered by kind within the hour and appended to the caller's list. An hour whose
 * record or entries do not fit is skipped, and the others are still read.
 */
#include "interface/preview_playback/timeline/TimeLineAnswerReader.h"

#include <QtEndian>

#include <utility>

#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace {

constexpr int kHours = 24;
constexpr uint64_t kHourRecordSize = 16;
constexpr uint64_t kCountOffset = 8;
constexpr uint64_t kEntrySize = 8;
constexpr int kKindMask = 0xF;
constexpr int kKindFirst = 4;
constexpr int kKindLast = 8;

uint32_t word(const uint8_t* at) {
    return qFromLittleEndian<uint32_t>(at);
}

uint16_t halfWord(const uint8_t* at) {
    return qFromLittleEndian<uint16_t>(at);
}

} // namespace

QDateTime TimeLineAnswerReader::day(const uint8_t* buffer, int size) {
    if (buffer == nullptr || size < static_cast<int>(sizeof(uint32_t)))
        return {};
    return WallClockSeconds::toLocal(word(buffer));
}

bool TimeLineAnswerReader::read(const uint8_t* buffer, int size, bool is64Bit, QList<TimeLinePeriod>& list) {
    const QDateTime answerDay = day(buffer, size);
    if (!answerDay.isValid())
        return false;
    const uint64_t table = is64Bit ? kHourTable64Bit : kHourTable32Bit;
    for (int hour = 0; hour < kHours; ++hour)
        readHour(buffer, static_cast<uint64_t>(size), answerDay, hour, table + hour * kHourRecordSize, list);
    return true;
}

void TimeLineAnswerReader::readHour(const uint8_t* buffer, uint64_t size, const QDateTime& day, int hour,
                                    uint64_t record, QList<TimeLinePeriod>& list) {
    // In the 64-bit table the record of hour 23 lies at 28 + 23 * 16 = 396, so it needs an answer
    // of at least 408 bytes.
    if (record + kCountOffset + sizeof(uint32_t) > size)
        return;
    const uint64_t offset = word(buffer + record);
    const uint64_t count = word(buffer + record + kCountOffset);
    // Computed in 64 bits, so 32-bit offsets and counts from the answer cannot wrap round and pass
    // the check.
    if (count == 0 || offset + count * kEntrySize > size)
        return;
    // The hour's start from the local date and hour itself: day start + h * 3600 is an hour off on the days
    // the clock changes.
    const int64_t hourStart = QDateTime(day.date(), QTime(hour, 0)).toSecsSinceEpoch();
    QList<TimeLinePeriod> periods;
    for (uint64_t index = 0; index < count; ++index) {
        const uint8_t* entry = buffer + offset + index * kEntrySize;
        periods.append({hourStart, static_cast<int>(word(entry) & kKindMask), halfWord(entry + 4),
                        halfWord(entry + 6)});
    }
    orderHour(periods);
    list.append(periods);
}

// Swaps in place and does not keep the order within a kind. Kinds 8, 1, 4 become 1, 8, 4 and then
// 4, 8, 1 in the first pass, and 4, 1, 8 in the second.
void TimeLineAnswerReader::orderHour(QList<TimeLinePeriod>& periods) {
    for (qsizetype i = 0; i < periods.size(); ++i) {
        if (periods[i].kind == kKindFirst)
            continue;
        for (qsizetype j = i + 1; j < periods.size(); ++j) {
            if (periods[j].kind == kKindFirst) {
                std::swap(periods[i], periods[j]);
                break;
            }
            if (periods[j].kind != kKindLast && periods[i].kind == kKindLast)
                std::swap(periods[i], periods[j]);
        }
    }
}
