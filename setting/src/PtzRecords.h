#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of the PTZ family, shared by an analog camera's ids and an IP camera's: PTZ on, the
// connection of an analog PTZ head, the presets, the auto-pan tour and the speed.
extern const FieldTable kPtzEnabledTable;
extern const FieldTable kPtzConnectionTable;
extern const FieldTable kPtzPresetTable;
extern const FieldTable kPtzAutoPanTable;
extern const FieldTable kPtzSpeedTable;

} // namespace quorsetting
