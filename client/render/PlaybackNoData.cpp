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

bool PlaybackNoData::markPicture(int cell, qint64 frame, const std::function<qint64()>& clock,
                                 bool rewinding) {
    if (!valid(cell)) {
        return false;
    }
    const qint64 asked = requested[cell];
    bool ahead = false;
    if (asked != 0) {
        // A frame still on its way from before the request shows another time: the cell goes on waiting.
        if ((rewinding ? frame - asked : asked - frame) > kFarAheadSeconds) {
            return false;
        }
        const qint64 now = clock();
        const qint64 reference = rewinding ? std::min(asked, now) : std::max(asked, now);
        ahead = (rewinding ? reference - frame : frame - reference) > kFarAheadSeconds;
        if (!ahead) {
            requested[cell] = 0;
        }
    }
    const bool wasEmpty = empty[cell].exchange(false);
    const bool wasAhead = farAhead[cell].exchange(ahead);
    return wasEmpty || wasAhead != ahead;
}

bool PlaybackNoData::clear(int cell) {
    if (!valid(cell)) {
        return false;
    }
    requested[cell] = 0;
    const bool wasEmpty = empty[cell].exchange(false);
    const bool wasAhead = farAhead[cell].exchange(false);
    return wasEmpty || wasAhead;
}

void PlaybackNoData::swap(int cellA, int cellB) {
    if (!valid(cellA) || !valid(cellB)) {
        return;
    }
    empty[cellA] = empty[cellB].exchange(empty[cellA]);
    farAhead[cellA] = farAhead[cellB].exchange(farAhead[cellA]);
    requested[cellA] = requested[cellB].exchange(requested[cellA]);
    std::swap(emptyFrom[cellA], emptyFrom[cellB]);
    std::swap(emptyUntil[cellA], emptyUntil[cellB]);
}

bool PlaybackNoData::showsNoData(int cell) const {
    return valid(cell) && (empty[cell] || farAhead[cell]);
}

bool PlaybackNoData::isEmpty(int cell) const {
    return valid(cell) && empty[cell];
}

bool PlaybackNoData::reopenDue(int cell, qint64 now, bool forward) const {
    if (!isEmpty(cell)) {
        return false;
    }
    return forward ? now >= emptyUntil[cell] : now < emptyFrom[cell];
}
