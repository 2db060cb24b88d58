#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of the video analytics blocks of an IP camera: the analytics selection, cross-line
// detection, tampering, missing object and suspicious object.
extern const FieldTable kIvaSelectionTable;
extern const FieldTable kIvaCrossLineTable;
extern const FieldTable kIvaTamperingTable;
extern const FieldTable kIvaMissingObjectTable;
extern const FieldTable kIvaSuspiciousObjectTable;

} // namespace quorsetting
