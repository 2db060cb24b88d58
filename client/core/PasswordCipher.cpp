/*
 * Enciphers and deciphers stored passwords with the key that textCipherKey() gives at each call.
 */
#include "core/PasswordCipher.h"

#include <QtDebug>

#include "core/SecuritySettings.h"
#include "core/TextCipher.h"

QString encryptPassword(const QString& password) {
    const std::optional<uint64_t> key = textCipherKey();
    if (!key) {
        qWarning("No key set.");
        return {};
    }
    return TextCipher(*key).encipherText(password);
}

// Folds an unreadable text and an enciphered empty password into the same empty result; a caller
// that must tell them apart uses readStoredPassword().
QString decryptPassword(const QString& cipherText) {
    return readStoredPassword(cipherText).value_or(QString());
}

std::optional<QString> readStoredPassword(const QString& cipherText) {
    const std::optional<uint64_t> key = textCipherKey();
    if (!key) {
        qWarning("No key set.");
        return std::nullopt;
    }
    return TextCipher(*key).tryDecipherText(cipherText);
}
