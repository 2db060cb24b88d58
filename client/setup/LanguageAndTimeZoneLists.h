#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The recorder language names in the order of a recorder's language selector.
QStringList getLanguageNameList();
// The UTC offsets in the order of a recorder's time-zone selector.
QStringList getTimeZoneList();
// The locale of a client language name (exact names only); English for any other.
QLocale getLocaleFromLanguageName(QString name);
