#pragma once

#include <QString>

// The program's version file "Version.ini", shipped in the program folder and only read. Its values are
// "<group>/<key>" texts, "NULL" when the file or the key is missing. The folder defaults to the program
// folder; tests give their own.
QString readVersionFileValue(const QString& groupAndKey, const QString& folder = QString());

// The user-interface tag, "VERSION/UI_TAG_STRING": the client's software version.
QString readUiTag(const QString& folder = QString());
