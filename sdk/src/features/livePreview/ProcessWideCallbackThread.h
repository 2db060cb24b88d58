#pragma once

#include <memory>
#include <mutex>

namespace Quor {

// The single instance of a callback thread class, shared by every preview service of the process: made
// and started by the first user, ended and joined when the last user lets go of it with no stream left
// on it. A later user makes a new one.
template <class CallbackThread> class ProcessWideCallbackThread {
public:
    // The thread with one user more.
    static CallbackThread* acquire() {
        State& state = stateOf();
        std::lock_guard lock(state.mutex);
        if (!state.thread)
            state.thread = std::make_unique<CallbackThread>();
        state.thread->addUser();
        return state.thread.get();
    }

    // The thread, or null when none runs.
    static CallbackThread* instance() {
        State& state = stateOf();
        std::lock_guard lock(state.mutex);
        return state.thread.get();
    }

    // One user less; 1 when that ended the thread, 0 when it stays (or there was none).
    static int release() {
        std::unique_ptr<CallbackThread> ending;
        {
            State& state = stateOf();
            std::lock_guard lock(state.mutex);
            if (!state.thread || !state.thread->dropUser())
                return 0;
            ending = std::move(state.thread);
        }
        // Joined outside the mutex: the thread may be finishing its last pass.
        ending.reset();
        return 1;
    }

private:
    struct State {
        std::mutex mutex;
        std::unique_ptr<CallbackThread> thread;
    };

    static State& stateOf() {
        static State state;
        return state;
    }
};

} // namespace Quor
