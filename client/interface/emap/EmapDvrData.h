#pragma once

#include "interface/emap/EmapItemData.h"

// One recorder entry of the e-map frame: the item fields and the group name of the map the entry stands on
// (empty when none).
struct EmapDvrData : EmapItemData {
    QString ParentMap;
};
