#include "core/SecuritySettings.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

#include <mutex>

#include "core/DamagedDataFiles.h"
#include "core/SettingUtility.h"
#include "core/SettingsFileCheck.h"

namespace {

const QString kApplication = QStringLiteral("security");

bool isKeyText(const QString& text) {
    static const QRegularExpression sixteenHexDigits(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    return sixteenHexDigits.match(text).hasMatch();
}

uint64_t readTextCipherKey() {
    const QVariant value = openSecretSettings(QLatin1String(kOrganisationName), kApplication)
                               ->value(QStringLiteral("TextCipher/key"));
    if (!value.isValid()) {
        return kDefaultTextCipherKey;
    }
    const QString text = value.toString();
    if (!isKeyText(text)) {
        qWarning("security.ini: TextCipher/key is not 16 hexadecimal digits; the built-in key is used");
        return kDefaultTextCipherKey;
    }
    return text.toULongLong(nullptr, 16);
}

} // namespace

uint64_t textCipherKey() {
    // The key must not change under a running program, or what it stored would no longer decipher; only a
    // test moves the data folder.
    static std::mutex mutex;
    static QString readFrom;
    static uint64_t key = kDefaultTextCipherKey;
    const QString path = securityFilePath();
    std::lock_guard<std::mutex> lock(mutex);
    if (path != readFrom) {
        key = readTextCipherKey();
        readFrom = path;
    }
    return key;
}

QString builtInAdministratorPassword() {
    if (!securityFileFault().isEmpty()) {
        return {};
    }
    return storedBuiltInAdministratorPassword();
}

QString storedBuiltInAdministratorPassword() {
    return openSecretSettings(QLatin1String(kOrganisationName), kApplication)
        ->value(QStringLiteral("BuiltInAdministrator/password"),
                QString::fromLatin1(kDefaultBuiltInAdministratorPassword))
        .toString();
}

QString securityFilePath() {
    return settingsFilePath(QLatin1String(kOrganisationName), kApplication);
}

QString securityFileFault() {
    return SettingsFileCheck::fault(securityFilePath(), [](const QSettings& settings) {
        const QVariant key = settings.value(QStringLiteral("TextCipher/key"));
        if (key.isValid() && !isKeyText(key.toString())) {
            return QCoreApplication::translate(
                "SecuritySettings", "its TextCipher/key is not 16 hexadecimal digits, so the stored "
                                    "passwords cannot be read");
        }
        return QString();
    });
}

void reportDamagedSecurityFile() {
    const QString fault = securityFileFault();
    if (!fault.isEmpty()) {
        DamagedDataFiles::copyAside(securityFilePath(), fault);
    }
}
