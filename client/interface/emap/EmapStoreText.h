#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct EmapItemData;
struct EmapMapData;

// The texts of the e-map stores. A store may come from a recorder (a downloaded set), so what is read from
// one is checked before it names a file or fills a record.
class EmapStoreText {
public:
    // "<Type>:<ID>:<ServerID>:<SubID>:<X>:<Y>:<recorder id text>" (the name is not stored).
    static QString iconRecord(const EmapItemData& icon);
    // At most `count` records of an IconList text, in order; records of fewer than six fields are skipped, a
    // field that is no number reads as 0. ServerID is `serverNumber` unless that is -1; the recorder id is
    // read from a seventh field.
    static QList<EmapItemData> readIconRecords(const QString& text, int count, int serverNumber);
    // A list text split at "," without its empty parts.
    static QStringList listItems(const QString& text);
    // The picture of a local map or recorder root: its Path when that is a plain file name, else
    // "world-map.jpg".
    static QString mapPictureName(const EmapMapData& map);
    // The picture of a recorder's sub-map, "Map<ID>.<suffix>": the lower-case suffix of its Path when the
    // Path is a plain file name with a suffix of letters and digits, else "jpg".
    static QString subMapPictureName(const EmapMapData& map);
    // Not empty, and no "/", "\" or "..".
    static bool isPlainFileName(const QString& name);
};
