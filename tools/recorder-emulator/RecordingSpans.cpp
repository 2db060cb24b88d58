/*
 * Narrows the requested seconds to those between the recording start and the current second, then
 * cuts the camera's configured gaps out of them one at a time.
 */
#include "RecordingSpans.h"

#include "RecorderClock.h"

#include <algorithm>

namespace emulator {

std::vector<RecordingSpans::Span> RecordingSpans::within(int camera, long long from, long long to) const {
    const long long now = recorderSecondsNow(options_);
    std::vector<Span> spans;
    const Span recorded{std::max(from, recordings_.recordingStart()), std::min(to, now)};
    if (recorded.first >= recorded.second)
        return spans;
    spans.push_back(recorded);
    const auto gaps = options_.recordingGaps.find(camera);
    if (gaps == options_.recordingGaps.end())
        return spans;
    // A gap turns a run into the piece before it and the piece after it: [0, 100) with the gap
    // [40, 60) leaves [0, 40) and [60, 100). A gap that misses the run leaves it whole.
    for (const auto& [gapFrom, gapTo] : gaps->second) {
        std::vector<Span> left;
        for (const Span& span : spans) {
            if (gapFrom > span.first)
                left.emplace_back(span.first, std::min(span.second, gapFrom));
            if (gapTo < span.second)
                left.emplace_back(std::max(span.first, gapTo), span.second);
        }
        spans.clear();
        for (const Span& span : left)
            if (span.first < span.second)
                spans.push_back(span);
    }
    std::sort(spans.begin(), spans.end());
    return spans;
}

} // namespace emulator
