#pragma once

#include <QUuid>

#include <functional>

// Which time-line row's day search each recorder's playback service runs. The service runs one event search at
// a time and its stop ends whichever search runs; once another row's search has started there, a row's own
// search has already ended, so a row's stop goes to the recorder only while the running search is its own.
// Without this, a row stopping a search whose answer it had not yet read ended the next row's search, and that
// row waited for its day for ever.
class TimeLineSearchOwners {
public:
    // Runs the start request; the row owns the recorder's search when it succeeded (1).
    static int start(const QUuid& recorder, const void* row, const std::function<int()>& request);
    // Runs the stop request only while the row owns the recorder's search.
    static void stop(const QUuid& recorder, const void* row, const std::function<void()>& request);
    // The row goes away: it owns nothing any more.
    static void forget(const void* row);
};
