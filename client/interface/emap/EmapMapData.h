#pragma once

#include <QList>

#include "interface/emap/EmapItemData.h"

// One map of the e-map: the item fields (Type 0 recorder map or 1 local map, ID = map id, Name = map name),
// its depth in the map tree, the id its next sub-map gets, the file name of its picture and its icons in
// placing order. Map-tree items carry it as their column-0 data under Qt::UserRole.
struct EmapMapData : EmapItemData {
    // The picture a map gets when it has none of its own.
    static constexpr char kDefaultPicture[] = "world-map.jpg";

    int Level = 0;
    int LastChildID = 0;
    QString Path;
    QList<EmapItemData> Icons;

    // The map a variant holds; a default map for a variant of any other type.
    static EmapMapData fromVariant(const QVariant& value);
};

Q_DECLARE_METATYPE(EmapMapData)
