/*
 * Judges an e-map store by its contents and words the first fault it finds. contentFault() is
 * handed to SettingsFileCheck::fault() and goes from cheap to deep: known keys, numeric counts,
 * counted recorder groups, then listed map groups.
 */
#include "interface/emap/EmapStoreCheck.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

#include "core/SettingsFileCheck.h"
#include "interface/emap/EmapStoreText.h"

namespace {

QString emapCheckText(const char* text) {
    return QCoreApplication::translate("EmapStoreCheck", text);
}

// A count that is there must be a number; a missing one reads as 0.
bool readEmapCount(const QSettings& store, const QString& key, int* count) {
    // Stays true when the key is missing, because toInt() then never runs.
    bool number = true;
    *count = store.contains(key) ? store.value(key).toString().trimmed().toInt(&number) : 0;
    return number;
}

// A missing or empty list names nothing and so passes.
bool namesMissingMap(const QSettings& store, const QString& listKey, const QStringList& groups) {
    for (const QString& group : EmapStoreText::listItems(store.value(listKey).toString())) {
        if (!groups.contains(group)) {
            return true;
        }
    }
    return false;
}

// Every map group's own map list must name groups the file holds.
bool namesMissingChildMap(const QSettings& store, const QStringList& groups) {
    // Nested maps are covered without recursion, since "MAP1.2" is a group of its own beside
    // "MAP1".
    for (const QString& group : groups) {
        if (group.startsWith(QLatin1String("MAP")) &&
            namesMissingMap(store, group + QStringLiteral("/MapList"), groups)) {
            return true;
        }
    }
    return false;
}

QString contentFault(const QSettings& store) {
    const QStringList keys = store.allKeys();
    if (!keys.contains(QStringLiteral("EMAP_INFO/MapCount")) &&
        !keys.contains(QStringLiteral("EMAP_INFO/DVRCount"))) {
        return emapCheckText("it holds no e-map");
    }
    int maps = 0;
    int recorders = 0;
    if (!readEmapCount(store, QStringLiteral("EMAP_INFO/MapCount"), &maps) ||
        !readEmapCount(store, QStringLiteral("EMAP_INFO/DVRCount"), &recorders)) {
        return emapCheckText("a count of it is no number");
    }
    const QStringList groups = store.childGroups();
    // A DVRCount of 2 needs the groups DVR0 and DVR1; groups beyond the count are no fault.
    for (int i = 0; i < recorders; ++i) {
        if (!groups.contains(QString::asprintf("DVR%d", i))) {
            return emapCheckText("it counts recorder entries it does not hold");
        }
    }
    // With a count of 0 the lists are not looked at: saving an empty map set leaves the old
    // MapList text in the store.
    if (maps > 0 && (namesMissingMap(store, QStringLiteral("EMAP_INFO/MapList"), groups) ||
                     namesMissingChildMap(store, groups))) {
        return emapCheckText("it lists maps it does not hold");
    }
    return {};
}

} // namespace

QString EmapStoreCheck::fault(const QString& path) {
    return SettingsFileCheck::fault(path, contentFault);
}
