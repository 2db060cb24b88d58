#pragma once

#include <cstddef>

namespace asio {
class io_context;
}

namespace platform {

// The process-wide completion threads: one io_context run by a small pool of threads, started on first use
// and stopped by shutdown() or at process end, so that no completion thread outlives the process's objects.
class CompletionPool {
public:
    // An object that can have work outstanding on the completion threads. A shutdown aborts that work
    // (closes sockets, cancels timers) so that every outstanding completion runs and the threads can end.
    class Participant {
    public:
        virtual void abortForShutdown() = 0;

    protected:
        ~Participant() = default;
    };

    // Registers a participant (again, harmlessly) and starts the threads when they are not running. Null
    // while a shutdown is in progress, after the final shutdown at process end, or when no thread could be
    // started. Call it before starting work, as a shutdown meanwhile may have stopped the threads.
    static asio::io_context* enlist(Participant& participant);
    // Must be called before the participant is destroyed, and not before it holds no asio object any more.
    static void withdraw(Participant& participant);

    // Aborts every participant's outstanding work, lets the threads run the resulting completions and joins
    // them; when no participant is left, the io_context goes too, with its descriptors. The next enlist
    // starts the threads (and a new io_context) again. Returns 0, or -1 when called on a completion thread
    // (which cannot join itself).
    static int shutdown();

    // Number of running completion threads (0 before the first use and after a shutdown).
    static std::size_t threadCount();
    // Whether the calling thread is one of the completion threads.
    static bool isCompletionThread();
};

} // namespace platform
