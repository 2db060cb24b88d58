#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Polls the condition every `interval`; false when it still does not hold after `patience`. Generous
// patience: a loaded machine running sanitizers may take long, a correct program never takes forever.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds patience = std::chrono::seconds(60),
               std::chrono::milliseconds interval = std::chrono::milliseconds(1));

} // namespace testsupport
