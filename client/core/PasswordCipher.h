#pragma once

#include <QString>

#include <optional>

// The cipher text under which the clients store a password (recorder files, client users, the local user
// file), with the key of the "security" settings. Each call builds its own TextCipher; any thread may call.
// While "security.ini" is damaged there is no key: nothing enciphers (an empty text) and nothing deciphers.
QString encryptPassword(const QString& password);

// The password of a stored cipher text; empty when the text is not a cipher text of this key.
QString decryptPassword(const QString& cipherText);

// The password of a stored cipher text, or nothing when the text is not a cipher text of this key (a password
// that the key of "security" cannot read); an enciphered empty password gives an empty text.
std::optional<QString> readStoredPassword(const QString& cipherText);
