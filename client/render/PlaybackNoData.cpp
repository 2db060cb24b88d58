/*
 * Keeps three flags per cell (empty, far off, replaced), each of which alone makes the cell show
 * no data, and the time the cell waits for. A request only records that time; the mark methods set
 * the flags, and a picture that is accepted clears them. Each flag changes through an atomic
 * exchange, whose old value tells the caller whether a redraw is due. An invalid cell number
 * changes nothing and yields false or 0.
 */
#include "render/PlaybackNoData.h"

#include <algorithm>
#include <utility>

void PlaybackNoData::requestAt(int cell, qint64 seconds) {
    if (valid(cell)) {
        requested[cell] = seconds;
    }
}

bool PlaybackNoData::markEmpty(int cell, qint64 from, qint64 until) {
    if (!valid(cell)) {
        return false;
    }
    emptyFrom[cell] = from;
    emptyUntil[cell] = until;
    return !empty[cell].exchange(true);
}

bool PlaybackNoData::markReplaced(int cell, qint64 seconds) {
    if (!valid(cell)) {
        return false;
    }
    requested[cell] = seconds;
    return !replaced[cell].exchange(true);
}

bool PlaybackNoData::markPicture(int cell, qint64 frame, const std::function<qint64()>& clock,
                                 bool rewinding) {
    if (!valid(cell)) {
        return false;
    }
    // Forward example with 1000 asked: a frame at 985 is 15 seconds early and is dropped. A frame
    // at 1100 with the clock at 1000 is far, so the request stays open; once a frame at 1101 meets
    // the clock at 1095 it is near, and the waiting ends.
    const qint64 asked = requested[cell];
    bool far = false;
    if (asked != 0) {
        // A frame still on its way from before the request shows another time: the cell goes on waiting.
        if ((rewinding ? frame - asked : asked - frame) > kNearSeconds) {
            return false;
        }
        // Near the place asked for or the clock, whichever way the clock has moved from there since.
        const qint64 now = clock();
        far = frame < std::min(asked, now) - kNearSeconds || frame > std::max(asked, now) + kNearSeconds;
        if (!far) {
            requested[cell] = 0;
        }
    }
    const bool wasEmpty = empty[cell].exchange(false);
    const bool wasReplaced = replaced[cell].exchange(false);
    const bool wasFar = farOff[cell].exchange(far);
    return wasEmpty || wasReplaced || wasFar != far;
}

bool PlaybackNoData::clear(int cell) {
    if (!valid(cell)) {
        return false;
    }
    requested[cell] = 0;
    const bool wasEmpty = empty[cell].exchange(false);
    const bool wasFarOff = farOff[cell].exchange(false);
    const bool wasReplaced = replaced[cell].exchange(false);
    return wasEmpty || wasFarOff || wasReplaced;
}

void PlaybackNoData::swap(int cellA, int cellB) {
    if (!valid(cellA) || !valid(cellB)) {
        return;
    }
    // The inner exchange stores A's value in B and hands back B's old one for A.
    empty[cellA] = empty[cellB].exchange(empty[cellA]);
    farOff[cellA] = farOff[cellB].exchange(farOff[cellA]);
    replaced[cellA] = replaced[cellB].exchange(replaced[cellA]);
    requested[cellA] = requested[cellB].exchange(requested[cellA]);
    std::swap(emptyFrom[cellA], emptyFrom[cellB]);
    std::swap(emptyUntil[cellA], emptyUntil[cellB]);
}

bool PlaybackNoData::showsNoData(int cell) const {
    return valid(cell) && (empty[cell] || farOff[cell] || replaced[cell]);
}

bool PlaybackNoData::isEmpty(int cell) const {
    return valid(cell) && empty[cell];
}

bool PlaybackNoData::reopenDue(int cell, qint64 now, bool forward) const {
    if (!isEmpty(cell)) {
        return false;
    }
    // The span includes its start but not its end: for 100 to 200, forward play reopens at 200 and
    // backward play at 99.
    return forward ? now >= emptyUntil[cell] : now < emptyFrom[cell];
}

qint64 PlaybackNoData::awaitedAt(int cell) const {
    return valid(cell) && !empty[cell] ? requested[cell].load() : 0;
}
