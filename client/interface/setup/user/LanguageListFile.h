#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The languages the client offers, from the language list file: the texts of the "Item" elements whose
// "name" equals the current list name, which a "ListValue" named "Language" sets (empty before the first one,
// so an unnamed Item there counts). Names come in file order. Nothing when the file cannot be opened.
std::optional<QStringList> readLanguageList(const QString& path);
