#pragma once

#include <QMutex>
#include <QSemaphore>

#include <array>

// The lock objects of one recorder entry: one mutex per device or service handle pair, the mutex held
// while the recorder is connected, disconnected or changed, and the counters of its live-preview and
// playback users. Every copy of the entry shares one set; the last copy frees it.
class DvrEntryLocks {
public:
    static constexpr int kHandlePairCount = 13;
    static constexpr int kPreviewUsers = 32;
    static constexpr int kPlaybackUsers = 64;

    std::array<QMutex, kHandlePairCount> handleMutexes;
    QMutex deviceHandleMutex;
    QSemaphore previewCount{kPreviewUsers};
    QSemaphore playbackCount{kPlaybackUsers};
};
