#pragma once

#include <QList>

#include "interface/emap/EmapItemData.h"

// The same item of a map's icon list: kind, id, sub-id and recorder number; position, name and uuid are
// not compared.
inline bool isSameEmapItem(const EmapItemData& first, const EmapItemData& second) {
    return first.Type == second.Type && first.ID == second.ID && first.SubID == second.SubID &&
           first.ServerID == second.ServerID;
}

// The first entry that is the same item, -1 when none is.
inline int indexOfSameEmapItem(const QList<EmapItemData>& icons, const EmapItemData& item) {
    for (int i = 0; i < icons.size(); ++i) {
        if (isSameEmapItem(icons[i], item)) {
            return i;
        }
    }
    return -1;
}
