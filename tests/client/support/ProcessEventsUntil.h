#pragma once

#include <functional>

// A window program's wait: handles its events until `done` holds; false once `patienceMilliseconds` passed.
bool processEventsUntil(const std::function<bool()>& done, int patienceMilliseconds);
