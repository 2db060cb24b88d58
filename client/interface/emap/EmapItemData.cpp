/*
 * Takes an item record out of a variant, whichever of the two record types it holds.
 */
#include "interface/emap/EmapItemData.h"

#include "interface/emap/EmapMapData.h"

EmapItemData EmapItemData::fromVariant(const QVariant& value) {
    // The metatype match is exact, so a map needs its own branch.
    if (value.metaType() == QMetaType::fromType<EmapMapData>()) {
        return value.value<EmapMapData>();
    }
    if (value.metaType() != QMetaType::fromType<EmapItemData>()) {
        return {};
    }
    return value.value<EmapItemData>();
}
