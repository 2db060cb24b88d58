/*
 * Converts between e-map records and the texts of the stores, and derives picture file names from
 * map records. Icon lists are split at commas and then at colons, and a Path from a store passes
 * isPlainFileName() before it becomes part of a file name.
 */
#include "interface/emap/EmapStoreText.h"

#include "interface/emap/EmapMapData.h"

namespace {

constexpr int kEmapIconFieldsRead = 6;
constexpr int kEmapIconFieldsWithRecorder = 7;

bool isEmapSuffix(const QString& text) {
    if (text.isEmpty()) {
        return false;
    }
    for (const QChar c : text) {
        // isLetterOrNumber() also accepts letters outside ASCII, so the code limit is needed as
        // well.
        if (!c.isLetterOrNumber() || c.unicode() > 0x7f) {
            return false;
        }
    }
    return true;
}

EmapItemData emapIconFromFields(const QStringList& fields, int serverNumber) {
    EmapItemData icon;
    icon.Type = fields[0].toInt();
    icon.ID = fields[1].toInt();
    icon.ServerID = serverNumber != -1 ? serverNumber : fields[2].toInt();
    icon.SubID = fields[3].toInt();
    icon.X = fields[4].toInt();
    icon.Y = fields[5].toInt();
    if (fields.size() >= kEmapIconFieldsWithRecorder) {
        icon.ServerUID = QUuid::fromString(fields[6]);
    }
    return icon;
}

} // namespace

QString EmapStoreText::iconRecord(const EmapItemData& icon) {
    // The recorder id's text has neither a colon nor a comma, so it survives both splits when read
    // back.
    return QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
        .arg(icon.Type)
        .arg(icon.ID)
        .arg(icon.ServerID)
        .arg(icon.SubID)
        .arg(icon.X)
        .arg(icon.Y)
        .arg(icon.ServerUID.toString());
}

QList<EmapItemData> EmapStoreText::readIconRecords(const QString& text, int count, int serverNumber) {
    const QStringList records = listItems(text);
    QList<EmapItemData> icons;
    // The count limits the records looked at, not those kept: with a count of 2 and a short first
    // record, at most one icon results.
    for (qsizetype i = 0; i < records.size() && i < count; ++i) {
        // Empty fields vanish before the size test, so "3:1::2:10:20" has five fields and is
        // skipped.
        const QStringList fields = records[i].split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (fields.size() >= kEmapIconFieldsRead) {
            icons.append(emapIconFromFields(fields, serverNumber));
        }
    }
    return icons;
}

QStringList EmapStoreText::listItems(const QString& text) {
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString EmapStoreText::mapPictureName(const EmapMapData& map) {
    return isPlainFileName(map.Path) ? map.Path : QString::fromLatin1(EmapMapData::kDefaultPicture);
}

QString EmapStoreText::subMapPictureName(const EmapMapData& map) {
    // With ID 4, "Hall.PNG" gives "Map4.png", while "Hall" without a dot gives "Map4.jpg".
    const qsizetype dot = map.Path.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : map.Path.mid(dot + 1).toLower();
    const bool usable = isPlainFileName(map.Path) && isEmapSuffix(suffix);
    return QStringLiteral("Map%1.%2").arg(map.ID).arg(usable ? suffix : QStringLiteral("jpg"));
}

// A separator or ".." could lead a name taken from a store out of the map folder.
bool EmapStoreText::isPlainFileName(const QString& name) {
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}
