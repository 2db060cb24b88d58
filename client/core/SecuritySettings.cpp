/*
 * Reads the cipher key and the administrator's password from one settings file, with
 * securityFileFault as the gate before both. The key is kept in memory after its first reading,
 * under a mutex, while the password and the fault check go back to the file at each call. The
 * report at start uses the same check, so it names exactly the condition that makes the readers
 * refuse.
 */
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

// Nothing stands for a damaged file and the default for a missing key; callers must keep the two
// apart.
std::optional<uint64_t> readTextCipherKey() {
    if (!securityFileFault().isEmpty()) {
        qWarning("security.ini is damaged: no stored password can be read until it is repaired");
        return std::nullopt;
    }
    const QVariant value = openSecretSettings(QLatin1String(kOrganisationName), kApplication)
                               ->value(QStringLiteral("TextCipher/key"));
    if (!value.isValid()) {
        return kDefaultTextCipherKey;
    }
    // The fault check has already required 16 hexadecimal digits, which fill 64 bits exactly, so
    // the conversion needs no error flag: "00000000000000FF" gives 255.
    return value.toString().toULongLong(nullptr, 16);
}

} // namespace

std::optional<uint64_t> textCipherKey() {
    // The key must not change under a running program, or what it stored would no longer decipher; only a
    // test moves the data folder.
    static std::mutex mutex;
    static QString readFrom;
    static std::optional<uint64_t> key;
    const QString path = securityFilePath();
    std::lock_guard<std::mutex> lock(mutex);
    // readFrom starts empty and a path never is, so the first call always reads. A refusal is
    // remembered like a key: after a repair, only a restart or another data folder leads to a new
    // reading.
    if (path != readFrom) {
        key = readTextCipherKey();
        readFrom = path;
    }
    return key;
}

QString builtInAdministratorPassword() {
    // Checked at each call, so unlike the key the password is available again as soon as the file
    // is repaired.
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
    // The extra check runs only on a file that has passed the format check and is not empty. An
    // absent key is no fault, since the default then applies.
    return SettingsFileCheck::fault(securityFilePath(), [](const QSettings& settings) {
        const QVariant key = settings.value(QStringLiteral("TextCipher/key"));
        if (key.isValid() && !isKeyText(key.toString())) {
            return QCoreApplication::translate("SecuritySettings",
                                               "its TextCipher/key is not 16 hexadecimal digits");
        }
        return QString();
    });
}

void reportDamagedSecurityFile() {
    const QString fault = securityFileFault();
    if (fault.isEmpty()) {
        return;
    }
    DamagedDataFiles::copyAside(
        securityFilePath(),
        fault + QCoreApplication::translate(
                    "SecuritySettings",
                    ". Until it is repaired no stored password can be read: no one can log in and no recorder "
                    "is logged in to. Put back the TextCipher/key (16 hexadecimal digits) under which the "
                    "passwords were stored, or remove the file when they were stored without one, and start "
                    "the program again"));
}
