/*
 * Adds 1 ms to the calling thread's innermost collector, or sleeps at once without one; a
 * destroyed collector puts its outer one back, so nesting works.
 */
#include "IdlePause.h"

#include <chrono>
#include <thread>

namespace Quor {

namespace {

thread_local IdlePause::Collector* collecting = nullptr;

} // namespace

IdlePause::Collector::Collector() : outer_(collecting) {
    collecting = this;
}

IdlePause::Collector::~Collector() {
    collecting = outer_;
}

void IdlePause::take() {
    if (collecting != nullptr) {
        ++collecting->milliseconds_;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace Quor
