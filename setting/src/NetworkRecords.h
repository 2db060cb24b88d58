#pragma once

#include "FieldTable.h"

namespace quorsetting {

// Record descriptions of the network settings: the server name, the advanced options and the blocks of one
// interface (its two address blocks share one).
extern const FieldTable kServerNameTable;
extern const FieldTable kNetworkAdvancedTable;
extern const FieldTable kInterfaceBasicsTable;
extern const FieldTable kIpAddressTable;
extern const FieldTable kPppoeTable;
extern const FieldTable kDdnsTable;

} // namespace quorsetting
