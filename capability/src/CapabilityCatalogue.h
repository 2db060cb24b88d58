#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "CapabilityRecordReader.h"

namespace Quor {

class CapabilityCursor;

// One record that a type id fills, and where it lies in the caller's record (0 unless in a group record).
struct CapabilityGroupMember {
    const CapabilityRecordReader* reader;
    size_t offset;
};

// A capability type id and the records it reads, in reading order: one, or the members of a group.
struct CapabilityCatalogueEntry {
    int32_t typeId;
    std::span<const CapabilityGroupMember> members;
};

// The ids of the recorder, alarm, user and PTZ records.
std::span<const CapabilityCatalogueEntry> recorderCapabilityCatalogue();
// The ids of the IP-camera protocol and model lists and of the standard IP-camera records.
std::span<const CapabilityCatalogueEntry> ipCamCapabilityCatalogue();
// The ids of the ONVIF records.
std::span<const CapabilityCatalogueEntry> onvifCapabilityCatalogue();
// The ids of the advanced IP-camera records.
std::span<const CapabilityCatalogueEntry> advancedCapabilityCatalogue();

template <const CapabilityRecordReader& reader> constexpr CapabilityGroupMember kAlone[] = {{&reader, 0}};

// Reads the records of `typeId` from the cursor into `record`; an id that is not in the catalogue reads
// nothing. Group members search forward from where the one before stopped; after a member that missed its
// Session the file is read again from the start for the next.
void readCapabilityById(int32_t typeId, void* record, CapabilityCursor& cursor);

} // namespace Quor
