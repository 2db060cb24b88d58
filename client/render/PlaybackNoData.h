#pragma once

#include <QtGlobal>

#include <array>
#include <atomic>
#include <functional>

#include "render/IfStreamingControl.h"

// Which playback cells have no picture for the play time, so that the wall shows the no-data image there
// instead of a picture of another time: the recorder has nothing recorded where the cell was opened or
// sought (4030005), the first frame it delivered from there lies far from that place (the recording resumes
// after a gap) and the play clock has not reached it yet, or the clock left the cell's picture behind and the
// cell was placed again where the clock stands (a backward play runs into a gap without a word from the
// recorder). Times are play-clock seconds since 1970.
// Threads: written on the playback control's thread and, for a delivered picture, on the SDK's callback
// thread; read by the wall's redraws on any thread. The span of an empty cell is kept on the control's
// thread only.
class PlaybackNoData {
public:
    static constexpr int kCells = IfStreamingControl::kCellCount;
    // How far a delivered frame may lie from the place asked for and still stand for it: recordings start on
    // a GOP, and cells run a little apart while playing.
    static constexpr qint64 kNearSeconds = 10;

    // The cell was opened or sought at that time.
    void requestAt(int cell, qint64 seconds);
    // Nothing recorded from `from` to `until`: the cell is opened again once the clock has left that span.
    // These and the two below return true when what the cell shows changed.
    bool markEmpty(int cell, qint64 from, qint64 until);
    // The clock has left the cell's picture behind and the cell was placed again at `seconds`: it shows no
    // picture until a frame comes.
    bool markReplaced(int cell, qint64 seconds);
    // A frame of that time was shown while the clock stood at `clock()`, which is asked only while the cell
    // waits for a frame near the place asked for. A frame far before that place in the play direction is one
    // from before the request and changes nothing.
    bool markPicture(int cell, qint64 frame, const std::function<qint64()>& clock, bool rewinding);
    // Forgets what the cell showed (a new camera).
    bool clear(int cell);
    void swap(int cellA, int cellB);

    bool showsNoData(int cell) const;
    // Control thread: the empty cell's span lies behind the clock in the play direction.
    bool reopenDue(int cell, qint64 now, bool forward) const;
    // The place the cell waits for a frame near, 0 when it waits for none or is empty (which the clock opens
    // again).
    qint64 awaitedAt(int cell) const;

private:
    static bool valid(int cell) { return cell >= 0 && cell < kCells; }
    bool isEmpty(int cell) const;

    std::array<std::atomic<bool>, kCells> empty{};
    std::array<std::atomic<bool>, kCells> farOff{};
    std::array<std::atomic<bool>, kCells> replaced{};
    // 0 once a frame near the place asked for (or near the clock) has come.
    std::array<std::atomic<qint64>, kCells> requested{};
    // Control thread.
    std::array<qint64, kCells> emptyFrom{};
    std::array<qint64, kCells> emptyUntil{};
};
