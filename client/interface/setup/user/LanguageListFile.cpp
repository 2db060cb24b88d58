/*
 * Makes one forward pass over the XML, remembering the list name as state and collecting item
 * texts while it matches. Malformed XML ends the loop early, and the names found so far are
 * returned.
 */
#include "interface/setup/user/LanguageListFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

constexpr char kLanguageListName[] = "Language";

} // namespace

std::optional<QStringList> readLanguageList(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QStringList names;
    QString listName;
    QXmlStreamReader reader(&file);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString itemName = reader.attributes().value(QStringLiteral("name")).toString();
        if (reader.name() == QLatin1String("ListValue")) {
            if (itemName == QLatin1String(kLanguageListName)) {
                // A ListValue of another name leaves this as it was, so later items named
                // "Language" still count.
                listName = itemName;
            }
        } else if (reader.name() == QLatin1String("Item") && itemName == listName) {
            // This moves the reader to the item's end tag, so elements nested in an item are never
            // looked at themselves.
            names << reader.readElementText(QXmlStreamReader::SkipChildElements);
        }
    }
    return names;
}
