/*
 * Tells which threads are alive in two ways: by the kernel's task list in /proc, compared with an
 * earlier set of ids, and by a counter of threads that marked themselves. The wait functions poll
 * the task list until the condition holds or patience runs out.
 */
#include "ThreadCensus.h"

#include <dirent.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "WaitUntil.h"

namespace testsupport {

namespace {

std::atomic<int> markedRunning{0};

// Lives as long as its thread: thread-local objects end after everything the thread ran.
struct ThreadMark {
    bool marked = false;
    ~ThreadMark() {
        if (marked)
            markedRunning.fetch_sub(1);
    }
};

// One per thread; its destructor takes a marked thread off the counter.
thread_local ThreadMark mark;

// Qt names the threads of a thread pool so; a pool keeps them while its work goes on.
bool isQtPoolThread(pid_t id) {
    std::ifstream comm("/proc/self/task/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(comm, name);
    // The name is exactly 15 characters, the most Linux keeps. A thread that ended meanwhile gives
    // an empty name, so false, and the next poll finds it gone.
    return name == "Thread (pooled)";
}

} // namespace

void markCurrentThread() {
    if (!mark.marked) {
        mark.marked = true;
        markedRunning.fetch_add(1);
    }
}

int markedThreadsRunning() {
    return markedRunning.load();
}

ThreadIds threadIds() {
    ThreadIds ids;
    if (DIR* folder = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(folder))
            if (entry->d_name[0] != '.')
                ids.insert(static_cast<pid_t>(std::atoi(entry->d_name)));
        closedir(folder);
    }
    return ids;
}

ThreadIds baselineThreadIds() {
    std::thread([] {}).join();
    return threadIds();
}

ThreadIds threadsStartedSince(const ThreadIds& before) {
    ThreadIds started;
    for (pid_t id : threadIds())
        if (!before.count(id))
            started.insert(id);
    return started;
}

bool waitForThreadsStartedSinceToEnd(const ThreadIds& before, std::chrono::milliseconds patience) {
    return waitUntil([&] { return threadsStartedSince(before).empty(); }, patience);
}

bool waitForThreadsStartedSinceToEndBesidePools(const ThreadIds& before, std::chrono::milliseconds patience) {
    return waitUntil(
        [&] {
            const ThreadIds started = threadsStartedSince(before);
            // Also true when nothing new is running, as all_of holds for an empty set.
            return std::all_of(started.begin(), started.end(), isQtPoolThread);
        },
        patience);
}

bool waitForThreadCount(size_t count, std::chrono::milliseconds patience) {
    // The calling thread is in the list too, so it belongs in the count.
    return waitUntil([&] { return threadIds().size() == count; }, patience);
}

} // namespace testsupport
