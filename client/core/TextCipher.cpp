/*
 * Turns text or bytes into a chained, checksummed block and back. encipherBytes compresses where
 * that helps, puts a random byte and a CRC-16 in front and chains the result; tryDecipherBytes
 * undoes these steps in reverse order and reports failure as nullopt. The other decipher methods
 * wrap it, and the text methods add UTF-8 and Base64. Only keyBytes_ is shared, and it is set once
 * in the constructor.
 */
#include "core/TextCipher.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtDebug>

namespace {

constexpr char kVersion = 3;
constexpr uint8_t kCompressed = 0x01;
constexpr uint8_t kCrc16 = 0x02;
constexpr uint8_t kSha1 = 0x04;
constexpr int kCrc16Size = 2;
constexpr int kSha1Size = 20;
// zlib never packs more than 1032 bytes into one: a larger announced length is no qCompress output and
// must not make qUncompress allocate it.
constexpr int64_t kMostInflation = 1032;
constexpr int kLengthPrefixSize = 4;

uint16_t crc16(const QByteArray& data) {
    return qChecksum(QByteArrayView(data), Qt::ChecksumIso3309);
}

uint32_t readBigEndian32(const QByteArray& bytes) {
    uint32_t value = 0;
    for (int i = 0; i < kLengthPrefixSize; ++i) {
        // Without the cast a byte from 0x80 up could be sign-extended where char is signed and
        // overwrite the higher bytes.
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    }
    return value;
}

QByteArray uncompress(const QByteArray& payload) {
    // qCompress puts the unpacked length in four big-endian bytes in front. A payload of 14 bytes
    // leaves 10 packed ones, so an announced length above 10320 is refused.
    if (payload.size() < kLengthPrefixSize ||
        readBigEndian32(payload) > (payload.size() - kLengthPrefixSize) * kMostInflation) {
        return {};
    }
    return qUncompress(payload);
}

// Takes the check value off the front of the payload and compares it; false when it is missing or wrong.
bool takeCheckValue(uint8_t flags, QByteArray& payload) {
    // When both flags are set, the CRC-16 decides and the SHA-1 flag is not looked at.
    if (flags & kCrc16) {
        if (payload.size() < kCrc16Size) {
            return false;
        }
        const uint16_t stored =
            uint16_t(static_cast<uint8_t>(payload[0]) << 8 | static_cast<uint8_t>(payload[1]));
        payload.remove(0, kCrc16Size);
        return stored == crc16(payload);
    }
    if (flags & kSha1) {
        if (payload.size() < kSha1Size) {
            return false;
        }
        const QByteArray stored = payload.left(kSha1Size);
        payload.remove(0, kSha1Size);
        return stored == QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }
    return true;
}

} // namespace

TextCipher::TextCipher(uint64_t key) {
    for (size_t i = 0; i < keyBytes_.size(); ++i) {
        // For the key 0x0102030405060708 the first byte is 0x08 and the last 0x01.
        keyBytes_[i] = uint8_t(key >> (8 * i));
    }
}

QString TextCipher::encipherText(const QString& text) const {
    return QString::fromLatin1(encipherBytes(text.toUtf8()).toBase64());
}

QString TextCipher::decipherText(const QString& cipherText) const {
    return QString::fromUtf8(decipherBytes(QByteArray::fromBase64(cipherText.toLatin1())));
}

std::optional<QString> TextCipher::tryDecipherText(const QString& cipherText) const {
    const std::optional<QByteArray> bytes = tryDecipherBytes(QByteArray::fromBase64(cipherText.toLatin1()));
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

QByteArray TextCipher::encipherBytes(const QByteArray& data) const {
    uint8_t flags = kCrc16;
    QByteArray payload = qCompress(data, 9);
    // Equal length stays uncompressed. An empty text does too, since its qCompress form is longer;
    // tryDecipherBytes relies on this when it takes an empty unpacked result for a failure.
    if (payload.size() < data.size()) {
        flags |= kCompressed;
    } else {
        payload = data;
    }
    // Computed over the payload as stored, so deciphering can check it before unpacking.
    const uint16_t check = crc16(payload);
    QByteArray block;
    block.reserve(1 + kCrc16Size + payload.size());
    // Through the chaining this byte changes every byte after it, so the same text can give
    // different cipher texts.
    block.append(char(QRandomGenerator::global()->bounded(256)));
    block.append(char(check >> 8));
    block.append(char(check & 0xFF));
    block.append(payload);
    chain(block);
    // Version and flags stay outside the chain, because they are read before unchaining.
    return QByteArray(1, kVersion) + char(flags) + block;
}

QByteArray TextCipher::decipherBytes(const QByteArray& cipher) const {
    return tryDecipherBytes(cipher).value_or(QByteArray());
}

std::optional<QByteArray> TextCipher::tryDecipherBytes(const QByteArray& cipher) const {
    if (cipher.isEmpty() || cipher[0] != kVersion) {
        qWarning("Invalid version or not a cyphertext.");
        return std::nullopt;
    }
    const uint8_t flags = cipher.size() > 1 ? uint8_t(cipher[1]) : 0;
    QByteArray block = cipher.mid(2);
    unchain(block);
    // The random byte is dropped only after unchaining, which needs its enciphered value to
    // recover the byte behind it.
    block.remove(0, 1);
    if (!takeCheckValue(flags, block)) {
        return std::nullopt;
    }
    if (!(flags & kCompressed)) {
        return block;
    }
    // Only a text that qCompress made shorter is stored compressed: nothing unpacked is a failure.
    QByteArray text = uncompress(block);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

void TextCipher::chain(QByteArray& block) const {
    uint8_t last = 0;
    for (qsizetype i = 0; i < block.size(); ++i) {
        // With key bytes 0x08 and 0x07, the bytes 0x41 0x42 become 0x49 (0x41 ^ 0 ^ 0x08) and 0x0C
        // (0x42 ^ 0x49 ^ 0x07).
        last = uint8_t(block[i]) ^ last ^ keyBytes_[i % keyBytes_.size()];
        block[i] = char(last);
    }
}

void TextCipher::unchain(QByteArray& block) const {
    uint8_t last = 0;
    for (qsizetype i = 0; i < block.size(); ++i) {
        // Kept before the overwrite, since the next byte is undone with the enciphered value, not
        // the plain one.
        const uint8_t enciphered = uint8_t(block[i]);
        block[i] = char(enciphered ^ last ^ keyBytes_[i % keyBytes_.size()]);
        last = enciphered;
    }
}
