/*
 * Counts lines by place under one mutex and decides for each whether it is written.
 */
#include "core/LogBurstLimit.h"

#include <utility>

LogBurstLimit::Verdict LogBurstLimit::admit(const QByteArray& place, qint64 nowMs) {
    const std::lock_guard<std::mutex> guard(mutex_);
    auto it = windows_.find(place);
    if (it == windows_.end())
        it = windows_.insert(place, Window{nowMs, 0, 0});
    Window& window = *it;
    // leftOut survives the restart: after 130 lines in one window, the next window's first line
    // reports 30.
    if (nowMs - window.startMs >= kWindowMs) {
        window.startMs = nowMs;
        window.written = 0;
    }
    if (window.written >= kLinesPerWindow) {
        ++window.leftOut;
        return {false, 0};
    }
    ++window.written;
    return {true, std::exchange(window.leftOut, 0)};
}
