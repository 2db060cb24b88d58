#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <set>

namespace testsupport {

// The kernel ids of this process's threads. Tests compare ids rather than counts: a thread that
// was just joined can still be listed for a moment, so a count taken then is one too high.
using ThreadIds = std::set<pid_t>;

ThreadIds threadIds();

// The threads listed after one thread has been started and joined: a sanitizer that starts a helper
// thread of its own with the process's first thread has done so by then.
ThreadIds baselineThreadIds();

// The threads listed now that were not listed in `before`.
ThreadIds threadsStartedSince(const ThreadIds& before);

// Waits until every thread started since `before` has ended; false if one is still there after
// `patience`.
bool waitForThreadsStartedSinceToEnd(const ThreadIds& before,
                                     std::chrono::milliseconds patience = std::chrono::seconds(60));

// The same, leaving out the threads of Qt thread pools (the connection manager's job pools keep theirs
// while its checks go on).
bool waitForThreadsStartedSinceToEndBesidePools(const ThreadIds& before,
                                                std::chrono::milliseconds patience = std::chrono::seconds(60));

// Marks the calling thread (again: no change): it counts in markedThreadsRunning() until it has ended,
// which is before a join of it returns. Unlike the process's list, this knows a joined thread is gone.
void markCurrentThread();
int markedThreadsRunning();

// Waits until the process lists exactly `count` threads; false if it does not within `patience`.
bool waitForThreadCount(size_t count, std::chrono::milliseconds patience = std::chrono::seconds(60));

} // namespace testsupport
