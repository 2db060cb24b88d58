#pragma once

#include "CapabilityRecordReader.h"

namespace Quor {

class CapabilityCursor;

// The one Session reader behind every capability type id, driven by the record's table. It searches the
// record's Session forward from the cursor, fills the field of every Item of that Session whose name a field
// wants (a repeated Item overwrites), stops at the next "Session" node (the end tag, or the next Session), or
// at the first Item taken for a reader that wants only that one, and then reads the lists of the record's
// list items in the record's order. Returns 1 when the Session was found; 0 when it was not (the cursor then
// stands at the end of the document), when the record's inputs allow no read, or without a cursor or record.
// Fields whose Items are missing keep the caller's values.
int readCapabilitySession(CapabilityCursor& cursor, const CapabilityRecordReader& reader, void* record);

} // namespace Quor
