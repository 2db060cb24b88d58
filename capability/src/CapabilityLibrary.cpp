/*
 * Defines the process-wide lock and runs libxml2's initialiser once, even when threads race.
 */
#include "CapabilityLibrary.h"

#include <libxml/parser.h>

namespace Quor {

std::mutex capabilityMutex;

void initialiseXmlOnce() {
    static std::once_flag initialised;
    std::call_once(initialised, xmlInitParser);
}

} // namespace Quor
