#pragma once

#include <cstdint>

#include "QuorCapability.h"

namespace Quor {

class CapabilityCursor;

// Reads one list forward from the cursor: finds the ListValue named `listName` (the empty name matches only a
// ListValue whose name is empty), takes its count and length, and copies entry i into slot i - 1 of the
// block's table. The list ends at the entry whose index equals the count, not at the ListValue's end tag:
// without that entry the read goes on, storing later lists' entries by their indexes, to the end of the
// document. Only indexes up to `slots`, the capacity of the caller's table, are written, and the count kept
// in the block is at most `slots`. Returns 0 without a cursor, a name or a block, else 1.
int readCapabilityList(CapabilityCursor& cursor, const char* listName, CapabilityListValue* block,
                       int32_t slots);

} // namespace Quor
