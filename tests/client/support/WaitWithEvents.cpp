/*
 * Both waits run events on the calling thread until a condition holds or a time is over.
 */
#include "WaitWithEvents.h"

#include <QCoreApplication>

#include "WaitUntil.h"

namespace testsupport {

bool waitWithEvents(const std::function<bool()>& condition, std::chrono::milliseconds patience,
                    std::chrono::milliseconds interval) {
    return waitUntil(
        [&] {
            QCoreApplication::processEvents();
            return condition();
        },
        patience, interval);
}

void handleEventsFor(std::chrono::milliseconds time) {
    for (const auto end = std::chrono::steady_clock::now() + time; std::chrono::steady_clock::now() < end;) {
        // The 10 ms limit lets the loop look at the clock again though events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

} // namespace testsupport
