// The reading export.
#include "QuorCapability.h"

#include <exception>
#include <mutex>

#include "CapabilityCatalogue.h"
#include "CapabilityCursor.h"
#include "CapabilityLibrary.h"

extern "C" QUORCAPABILITY_API int kyvReadCapabilityFromFile(int typeId, void* record, const char* path) {
    if (!record || !path) {
        return 0;
    }
    try {
        std::lock_guard lock(Quor::capabilityMutex);
        Quor::initialiseXmlOnce();
        Quor::CapabilityCursor cursor(path);
        Quor::readCapabilityById(typeId, record, cursor);
    } catch (const std::exception&) {
        // Out of memory: the record keeps what was read so far, as after a malformed file.
    }
    return 1;
}
