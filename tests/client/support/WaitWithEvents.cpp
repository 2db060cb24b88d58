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

} // namespace testsupport
