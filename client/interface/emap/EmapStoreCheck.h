#pragma once

#include <QString>

// Whether an e-map store can be read as one: the main store "emap.ini" or a recorder's store. A store is
// damaged when it is no readable file, not in the settings format, holds no e-map keys, has a count that is
// no number, or names maps or recorder entries it does not hold (a file cut short). Writing one would drop
// what Qt could not read, so a damaged store is set aside before anything is written.
class EmapStoreCheck {
public:
    // What is wrong with the store, for the operator; empty when it is sound, missing or empty.
    static QString fault(const QString& path);
};
