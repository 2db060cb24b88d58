#pragma once

#include <mutex>

namespace Quor {

// The library's process-wide state. capabilityMutex serialises every read and conversion of the process; it
// is not recursive, and nothing that holds it calls back into the exports.
extern std::mutex capabilityMutex;

// Initialises libxml2 on the library's first use. Its process-wide clean-ups are never run: another part of
// the process may use libxml2 at any time, outside our mutex.
void initialiseXmlOnce();

} // namespace Quor
