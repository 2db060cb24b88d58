#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>

// The client's data folder and its INI settings files. Every settings file of the clients is opened with
// openSettings: an organisation's files lie in "<all-users data folder>/<organisation>/", never in Qt's
// system scope. Each call opens the file afresh and keeps no state, so any thread may call.

// The organisation of the client's own files; its folder is the data folder.
inline constexpr char kOrganisationName[] = "QuorPld";

// $QUORPLD_DATA_DIR when set, else $XDG_DATA_HOME, else "~/.local/share"; without a final slash.
QString allUsersDataFolder();

// The client's data folder, "<all-users data folder>/QuorPld/", ending in "/".
QString getDataPath();

// "<all-users data folder>/<organisation>/<application>.ini"; "<all-users data folder>/<organisation>.ini"
// for an empty application, as Qt names an organisation's own file.
QString settingsFilePath(const QString& organisation, const QString& application);

// The settings file of the organisation and application in INI format, UTF-8.
std::unique_ptr<QSettings> openSettings(const QString& organisation, const QString& application);

// openSettings for a file that holds secrets: a missing file is first created empty with mode 0600, and
// QSettings keeps the mode of the file it rewrites.
std::unique_ptr<QSettings> openSecretSettings(const QString& organisation, const QString& application);

// The value of "<group>/<key>" in the application's settings file, or the default when the file or the key
// is missing.
QVariant readSettingValue(const QString& application, const QString& group, const QString& key,
                          const QVariant& defaultValue, const QString& organisation = kOrganisationName);

// Writes what was set into the file now; false when it could not be written (a full disk, say). Qt writes the
// file whole through a temporary one, so a failed write leaves it as it was.
bool writeSettingsOut(QSettings& settings);

// Whether "<group>/<key>" exists in the settings file of the organisation "QuorPld" and the application.
bool containsSettingKey(const QString& application, const QString& group, const QString& key);
