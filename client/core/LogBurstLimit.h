#pragma once

#include <QByteArray>
#include <QHash>

#include <mutex>

// Keeps a burst of lines from one place of the code (a command another program sends a thousand times, say)
// from pushing the older lines out of a rotating log: each place writes at most kLinesPerWindow lines in a
// window of kWindowMs; the others are only counted, and the place's first line after its window says how many
// it left out. Any thread may ask.
class LogBurstLimit {
public:
    static constexpr int kLinesPerWindow = 100;
    static constexpr qint64 kWindowMs = 60000;

    struct Verdict {
        bool write = true;
        // Lines of the place not written since its last written one, to be told before this one.
        int leftOut = 0;
    };

    // For a line of the place at the given time (a steady clock's milliseconds).
    Verdict admit(const QByteArray& place, qint64 nowMs);

private:
    struct Window {
        qint64 startMs = 0;
        int written = 0;
        int leftOut = 0;
    };

    // guarded by mutex_
    std::mutex mutex_;
    QHash<QByteArray, Window> windows_;
};
