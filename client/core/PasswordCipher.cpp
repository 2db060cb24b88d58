#include "core/PasswordCipher.h"

#include "core/SecuritySettings.h"
#include "core/TextCipher.h"

QString encryptPassword(const QString& password) {
    return TextCipher(textCipherKey()).encipherText(password);
}

QString decryptPassword(const QString& cipherText) {
    return TextCipher(textCipherKey()).decipherText(cipherText);
}

std::optional<QString> readStoredPassword(const QString& cipherText) {
    return TextCipher(textCipherKey()).tryDecipherText(cipherText);
}
