#include "core/SecuritySettings.h"

#include <QRegularExpression>
#include <QSettings>
#include <QtDebug>

#include <mutex>

#include "core/SettingUtility.h"

namespace {

const QString kApplication = QStringLiteral("security");

uint64_t readTextCipherKey() {
    const QVariant value = openSecretSettings(QLatin1String(kOrganisationName), kApplication)
                               ->value(QStringLiteral("TextCipher/key"));
    if (!value.isValid()) {
        return kDefaultTextCipherKey;
    }
    static const QRegularExpression sixteenHexDigits(QStringLiteral("^[0-9A-Fa-f]{16}$"));
    const QString text = value.toString();
    if (!sixteenHexDigits.match(text).hasMatch()) {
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
    const QString path = settingsFilePath(QLatin1String(kOrganisationName), kApplication);
    std::lock_guard<std::mutex> lock(mutex);
    if (path != readFrom) {
        key = readTextCipherKey();
        readFrom = path;
    }
    return key;
}

QString builtInAdministratorPassword() {
    return openSecretSettings(QLatin1String(kOrganisationName), kApplication)
        ->value(QStringLiteral("BuiltInAdministrator/password"),
                QString::fromLatin1(kDefaultBuiltInAdministratorPassword))
        .toString();
}
