#pragma once

#include "FieldTable.h"

namespace quorsetting {

// The record description of the whole system settings: each reply item goes to the part whose group reads
// its setting id; a write sends the storage, network, configuration and POS and alarm parts in that order.
extern const FieldTable kWholeSystemTable;

} // namespace quorsetting
