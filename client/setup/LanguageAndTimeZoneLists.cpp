/*
 * Supplies the fixed language and time-zone lists and maps a language name to a locale. The name
 * list and the locale table are separate vocabularies: the list has "Chinese" and "CATALONIAN",
 * the table "Traditional Chinese", "Simplified Chinese" and "Catalonian". Each is built on the
 * first call and reused afterwards.
 */
#include "setup/LanguageAndTimeZoneLists.h"

#include <QHash>

namespace {

// Both Chinese names map to the same language; the territory chosen in getLocaleFromLanguageName
// is what tells them apart.
const QHash<QString, QLocale::Language>& localeTable() {
    static const QHash<QString, QLocale::Language> table = {
        {"English", QLocale::English},   {"Japanese", QLocale::Japanese},   {"Traditional Chinese", QLocale::Chinese},
        {"Simplified Chinese", QLocale::Chinese}, {"Arabic", QLocale::Arabic}, {"Bulgarian", QLocale::Bulgarian},
        {"Czech", QLocale::Czech},       {"Danish", QLocale::Danish},       {"Dutch", QLocale::Dutch},
        {"Finnish", QLocale::Finnish},   {"French", QLocale::French},       {"German", QLocale::German},
        {"Greek", QLocale::Greek},       {"Hungarian", QLocale::Hungarian}, {"Italian", QLocale::Italian},
        {"Norwegian", QLocale::NorwegianBokmal}, {"Polish", QLocale::Polish}, {"Portuguese", QLocale::Portuguese},
        {"Romanian", QLocale::Romanian}, {"Russian", QLocale::Russian},     {"Slovak", QLocale::Slovak},
        {"Spanish", QLocale::Spanish},   {"Catalonian", QLocale::Catalan},  {"Swedish", QLocale::Swedish},
        {"Thai", QLocale::Thai},         {"Turkish", QLocale::Turkish},     {"Hebrew", QLocale::Hebrew}};
    return table;
}

} // namespace

// The position carries the meaning: English is 0, Japanese 1, Chinese 2. An entry inserted in the
// middle would shift all that follow.
QStringList getLanguageNameList() {
    static const QStringList names = {"English",  "Japanese",  "Chinese",   "Arabic",   "Bulgarian",  "Czech",
                                      "Danish",   "Dutch",     "Finnish",   "French",   "German",     "Greek",
                                      "Hungarian", "Italian",  "Norwegian", "Polish",   "Portuguese", "Romanian",
                                      "Russian",  "Slovak",    "Spanish",   "CATALONIAN", "Swedish",  "Thai",
                                      "Turkish",  "Hebrew"};
    return names;
}

// Positions count here too: "UTC-12:00" is 0 and the zero offset is 15. Its plus-minus sign is
// given as a code point, so the text does not depend on the encoding of the source file.
QStringList getTimeZoneList() {
    static const QStringList zones = {
        "UTC-12:00", "UTC-11:00", "UTC-10:00", "UTC-09:30", "UTC-09:00", "UTC-08:00", "UTC-07:00", "UTC-06:00",
        "UTC-05:00", "UTC-04:30", "UTC-04:00", "UTC-03:30", "UTC-03:00", "UTC-02:00", "UTC-01:00",
        QString("UTC") + QChar(0x00B1) + "00:00",
        "UTC+01:00", "UTC+02:00", "UTC+03:00", "UTC+03:30", "UTC+04:00", "UTC+04:30", "UTC+05:00", "UTC+05:30",
        "UTC+05:45", "UTC+06:00", "UTC+06:30", "UTC+07:00", "UTC+08:00", "UTC+08:45", "UTC+09:00", "UTC+09:30",
        "UTC+10:00", "UTC+10:30", "UTC+11:00", "UTC+11:30", "UTC+12:00", "UTC+12:45", "UTC+13:00", "UTC+14:00"};
    return zones;
}

// The lookup is exact and case-sensitive, so "Catalonian" gives Catalan while "CATALONIAN" falls
// back to English. The miss has to return before entry.value() is read, because the end iterator
// holds no value.
QLocale getLocaleFromLanguageName(QString name) {
    const auto entry = localeTable().constFind(name);
    if (entry == localeTable().constEnd()) {
        return QLocale(QLocale::English, QLocale::AnyTerritory);
    }
    if (name.contains("Traditional Chinese")) {
        return QLocale(entry.value(), QLocale::Taiwan);
    }
    if (name.contains("Simplified Chinese")) {
        return QLocale(entry.value(), QLocale::China);
    }
    return QLocale(entry.value(), QLocale::AnyTerritory);
}
