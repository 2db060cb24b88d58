/*
 * Takes a map record out of a variant; a plain item does not count as one.
 */
#include "interface/emap/EmapMapData.h"

EmapMapData EmapMapData::fromVariant(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<EmapMapData>()) {
        return {};
    }
    return value.value<EmapMapData>();
}
