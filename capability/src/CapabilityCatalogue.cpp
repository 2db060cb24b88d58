/*
 * Finds a type id's entry by a linear search through four catalogues, the first match winning, and
 * fills its records from one shared cursor. Each member is written at its own offset in the
 * caller's record. An unknown id leaves both record and cursor untouched.
 */
#include "CapabilityCatalogue.h"

#include "CapabilityCursor.h"
#include "CapabilitySessionReader.h"

namespace Quor {

namespace {

const CapabilityCatalogueEntry* findEntry(int32_t typeId) {
    for (const auto catalogue : {recorderCapabilityCatalogue(), ipCamCapabilityCatalogue(),
                                 onvifCapabilityCatalogue(), advancedCapabilityCatalogue()}) {
        for (const CapabilityCatalogueEntry& entry : catalogue) {
            if (entry.typeId == typeId) {
                return &entry;
            }
        }
    }
    return nullptr;
}

} // namespace

void readCapabilityById(int32_t typeId, void* record, CapabilityCursor& cursor) {
    const CapabilityCatalogueEntry* entry = findEntry(typeId);
    if (!entry) {
        return;
    }
    const auto& members = entry->members;
    for (size_t i = 0; i < members.size(); ++i) {
        void* memberRecord = static_cast<char*>(record) + members[i].offset;
        const bool found = readCapabilitySession(cursor, *members[i].reader, memberRecord) == 1;
        // After the last member no read of this call needs the start of the file again.
        if (!found && i + 1 < members.size()) {
            cursor.rewind();
        }
    }
}

} // namespace Quor
