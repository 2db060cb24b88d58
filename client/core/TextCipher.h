#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// The small symmetric cipher of the passwords the clients keep on disk. A cipher text is, before Base64:
// the version 3, a flags byte (0x01 payload compressed, 0x02 CRC-16 present, 0x04 SHA-1 present) and a
// block chained with the 64-bit key: a random byte, the check value of the stored payload, and the payload,
// which is the UTF-8 text or its qCompress form when that is shorter. The format is shared with files that
// other programs of the suite write, so it is kept as it stands; it hides a password from a casual reader,
// the file's owner-only mode protects it. Holds no state beyond the key; any thread may use its own object.
class TextCipher {
public:
    explicit TextCipher(uint64_t key);

    // The Base64 text of the text's UTF-8 bytes enciphered.
    QString encipherText(const QString& text) const;
    // The text of a Base64 cipher text (characters outside the Base64 alphabet are skipped); empty when it
    // is not a valid cipher text of this key.
    QString decipherText(const QString& cipherText) const;
    // The text of a Base64 cipher text, or nothing when it is not a valid cipher text of this key; unlike
    // decipherText, an enciphered empty text is told apart from a failure.
    std::optional<QString> tryDecipherText(const QString& cipherText) const;

    QByteArray encipherBytes(const QByteArray& data) const;
    // Empty when the input is not a valid cipher text of this key; a wrong version byte (an empty input
    // too) writes the warning "Invalid version or not a cyphertext.".
    QByteArray decipherBytes(const QByteArray& cipher) const;

private:
    std::optional<QByteArray> tryDecipherBytes(const QByteArray& cipher) const;

    // block[i] ^= previous enciphered byte ^ key byte, from the first byte on.
    void chain(QByteArray& block) const;
    void unchain(QByteArray& block) const;

    // The key's bytes, least significant first.
    std::array<uint8_t, 8> keyBytes_;
};
