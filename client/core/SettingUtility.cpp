/*
 * Derives the place of every settings file from one base folder and opens the files there. The
 * environment is read again at each call and nothing is cached, so a changed variable moves the
 * paths of later calls, but not a QSettings object that is already open.
 */
#include "core/SettingUtility.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString allUsersDataFolder() {
    QString folder = qEnvironmentVariable("QUORPLD_DATA_DIR");
    // A variable that is set but empty counts as unset.
    if (folder.isEmpty()) {
        folder = qEnvironmentVariable("XDG_DATA_HOME");
    }
    if (folder.isEmpty()) {
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    }
    // Drops a final slash, since the callers add their own: "/srv/data/" becomes "/srv/data", and
    // getDataPath then gives "/srv/data/QuorPld/".
    return QDir::cleanPath(folder);
}

QString getDataPath() {
    return allUsersDataFolder() + QLatin1Char('/') + QLatin1String(kOrganisationName) + QLatin1Char('/');
}

QString settingsFilePath(const QString& organisation, const QString& application) {
    const QString organisationPath = allUsersDataFolder() + QLatin1Char('/') + organisation;
    if (application.isEmpty()) {
        return organisationPath + QStringLiteral(".ini");
    }
    return organisationPath + QLatin1Char('/') + application + QStringLiteral(".ini");
}

std::unique_ptr<QSettings> openSettings(const QString& organisation, const QString& application) {
    return std::make_unique<QSettings>(settingsFilePath(organisation, application), QSettings::IniFormat);
}

std::unique_ptr<QSettings> openSecretSettings(const QString& organisation, const QString& application) {
    const QString path = settingsFilePath(organisation, application);
    // The file must exist with its narrow mode before QSettings first writes it, or QSettings
    // would create it with default permissions. The folder comes first because opening a file does
    // not create its folders. A file that is already there keeps its mode.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile(path).open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QVariant readSettingValue(const QString& application, const QString& group, const QString& key,
                          const QVariant& defaultValue, const QString& organisation) {
    return openSettings(organisation, application)->value(group + QLatin1Char('/') + key, defaultValue);
}

bool containsSettingKey(const QString& application, const QString& group, const QString& key) {
    return openSettings(QLatin1String(kOrganisationName), application)->contains(group + QLatin1Char('/') + key);
}

bool writeSettingsOut(QSettings& settings) {
    // sync() returns no result, so the outcome has to be taken from status() afterwards.
    settings.sync();
    return settings.status() == QSettings::NoError;
}
