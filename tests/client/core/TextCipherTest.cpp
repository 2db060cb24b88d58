// The stored-password cipher: its format checked by an independent decoder in Python, round trips, the
// chaining, corrupted and foreign texts, and its key and the built-in administrator's password in
// "security.ini".
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CapturedProgram.h"
#include "QtMessageCapture.h"
#include "ScopedDataFolder.h"
#include "core/PasswordCipher.h"
#include "core/SecuritySettings.h"
#include "core/TextCipher.h"

namespace {

using testsupport::CapturedProgram;
using testsupport::QtMessageCapture;
using testsupport::ScopedDataFolder;

// Compared in full with the captured warning, so a change of wording in the cipher must be
// repeated here.
const QString kNotACipherText = QStringLiteral("Invalid version or not a cyphertext.");

// Undoes the chaining with the given key and reports what the cipher text holds, with a CRC-16/X.25 of its
// own over the stored payload and over the catalogue's "123456789".
constexpr char kPythonDecoder[] = R"(
import base64, json, sys, zlib
key = int(sys.argv[1], 16)
key_bytes = [(key >> (8 * i)) & 0xFF for i in range(8)]
raw = base64.b64decode(sys.argv[2])
block, last = bytearray(), 0
for i, c in enumerate(raw[2:]):
    block.append(c ^ last ^ key_bytes[i % 8])
    last = c
def crc16_x25(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF
stored = bytes(block[3:])
out = {"version": raw[0], "flags": raw[1], "crc": int.from_bytes(block[1:3], "big"),
       "computedCrc": crc16_x25(stored), "checkValue": crc16_x25(b"123456789")}
if raw[1] & 1:
    out["length"] = int.from_bytes(stored[:4], "big")
    out["text"] = zlib.decompress(stored[4:]).decode("utf-8")
else:
    out["text"] = stored.decode("utf-8")
print(json.dumps(out))
)";

// Passing an empty name to dataFile() gives the folder itself, which has to exist because ofstream
// creates files but no folders. The temporary stream is closed at the end of its statement, so the
// body is on disk on return.
void writeSecurityFile(const ScopedDataFolder& data, const std::string& body) {
    std::filesystem::create_directories(data.dataFile(""));
    std::ofstream(data.dataFile("security.ini")) << body;
}

// Printable text without repetition; zlib still shortens it a little.
QString variedText(int size) {
    QString text;
    // The fixed seed makes the text the same on every run, and the unsigned arithmetic wraps at 32
    // bits by definition.
    uint32_t state = 12345;
    for (int i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after a short
        // period. The remainder is 0 to 93, which gives the characters from '!' (33) to '~' (126)
        // and no space.
        text += QChar(u'!' + (state >> 16) % 94);
    }
    return text;
}

// The independent decoder's report on a cipher text; empty when Python failed.
QJsonObject decodeInPython(const std::string& keyHex, const QString& cipherText) {
    const auto output =
        CapturedProgram::run({"python3", "-c", kPythonDecoder, keyHex, cipherText.toStdString()});
    if (!output) {
        // Callers assert that the object is not empty before they read its fields, as a missing
        // field would otherwise read as 0 or an empty text.
        return {};
    }
    return QJsonDocument::fromJson(
               QByteArray(reinterpret_cast<const char*>(output->data()), qsizetype(output->size())))
        .object();
}

// A cipher text built by hand: version 3, the flags, and the chained block of a zero random byte, the check
// bytes and the payload.
QByteArray encipherByHand(uint64_t key, uint8_t flags, const QByteArray& check, const QByteArray& payload) {
    // Each output byte is the plain byte XOR the previous output byte XOR one key byte, with the
    // key taken from its lowest byte upwards. With key 0102030405060708 the zero random byte
    // becomes 08, and a check byte 12 after it becomes 12 ^ 08 ^ 07 = 1D (all in hex). This is the
    // inverse of the loop in the Python decoder.
    QByteArray block = QByteArray(1, '\0') + check + payload;
    uint8_t last = 0;
    for (qsizetype i = 0; i < block.size(); ++i) {
        last = uint8_t(block[i]) ^ last ^ uint8_t(key >> (8 * (i % 8)));
        block[i] = char(last);
    }
    // The version and the flags stay outside the chain, since a reader needs them before it can
    // interpret the block.
    return QByteArray(1, 3) + char(flags) + block;
}

// Tests that go through "security.ini" use this fixture, so that the file lies in a scratch
// folder. Tests that hand a key straight to TextCipher do without it.
class TextCipherFile : public ::testing::Test {
protected:
    ScopedDataFolder data;
};

TEST_F(TextCipherFile, ShortPasswordMatchesAnIndependentDecoder) {
    writeSecurityFile(data, "[TextCipher]\nkey=0102030405060708\n");

    const QString cipherText = encryptPassword(QStringLiteral("admin123"));
    const QJsonObject decoded = decodeInPython("0102030405060708", cipherText);

    // 2 header bytes, 1 random byte, 2 check bytes and 8 characters make 13 bytes, which Base64
    // pads to 5 groups of 4, or 20 characters.
    EXPECT_EQ(cipherText.size(), 20);
    ASSERT_FALSE(decoded.isEmpty()) << cipherText.toStdString();
    // 906E is the published CRC-16/X.25 result for "123456789". It proves the decoder's own
    // checksum before that is used to judge the cipher's.
    EXPECT_EQ(decoded["checkValue"].toInt(), 0x906E);
    EXPECT_EQ(decoded["version"].toInt(), 3);
    // Flag 0x02 announces the two-byte checksum; 0x01 would add compression.
    EXPECT_EQ(decoded["flags"].toInt(), 0x02);
    EXPECT_EQ(decoded["crc"].toInt(), decoded["computedCrc"].toInt());
    EXPECT_EQ(decoded["text"].toString(), QStringLiteral("admin123"));
    EXPECT_EQ(decryptPassword(cipherText), QStringLiteral("admin123"));
    // Under another key the check bytes do not match, and the result is an empty text rather than
    // garbage.
    EXPECT_EQ(TextCipher(kDefaultTextCipherKey).decipherText(cipherText), QString());
}

TEST_F(TextCipherFile, LongRepetitivePasswordIsStoredCompressed) {
    writeSecurityFile(data, "[TextCipher]\nkey=0102030405060708\n");
    const QString password(1000, QLatin1Char('a'));

    const QString cipherText = encryptPassword(password);
    const QJsonObject decoded = decodeInPython("0102030405060708", cipherText);

    ASSERT_FALSE(decoded.isEmpty()) << cipherText.toStdString();
    // Compression (0x01) and checksum (0x02) together. The checksum covers the payload as stored,
    // so after compression.
    EXPECT_EQ(decoded["flags"].toInt(), 0x03);
    // The compressed payload starts with the unpacked length as four bytes, highest first, the
    // layout that qCompress produces.
    EXPECT_EQ(decoded["length"].toInt(), 1000);
    EXPECT_EQ(decoded["crc"].toInt(), decoded["computedCrc"].toInt());
    EXPECT_EQ(decoded["text"].toString(), password);
    EXPECT_EQ(decryptPassword(cipherText), password);
    EXPECT_EQ(TextCipher(kDefaultTextCipherKey).decipherText(cipherText), QString());
}

TEST_F(TextCipherFile, WithoutTheFileTheDefaultsHold) {
    // The number is written out here, so the test fails when the default changes; passwords
    // already stored under it could then no longer be read.
    EXPECT_EQ(textCipherKey(), 0x3A5C9E17B2D4F608u);
    EXPECT_EQ(builtInAdministratorPassword(), QStringLiteral("velko"));
    const QString cipherText = encryptPassword(QStringLiteral("pw"));
    EXPECT_EQ(TextCipher(0x3A5C9E17B2D4F608u).decipherText(cipherText), QStringLiteral("pw"));
}

TEST_F(TextCipherFile, TheFileGivesTheAdministratorPassword) {
    // The two escaped bytes are the UTF-8 form of "ü", so the file must be read as UTF-8. The
    // space inside the password has to survive too.
    writeSecurityFile(data, "[BuiltInAdministrator]\npassword=Gr\xc3\xbcn 7\n");

    EXPECT_EQ(builtInAdministratorPassword(), QStringLiteral("Grün 7"));
}

// The built-in key in place of one that cannot be read would open every password stored under it.
TEST_F(TextCipherFile, AMalformedKeyGivesNoKeyAtAllWithAWarning) {
    // 14 hex digits, two short of the 16 that a 64-bit key takes.
    writeSecurityFile(data, "[TextCipher]\nkey=01020304050607\n");
    // The capture has to exist before the key is read, or the warning would be missed.
    QtMessageCapture warnings(QtWarningMsg);

    EXPECT_EQ(textCipherKey(), std::nullopt);
    // Checked before the password calls below, which may need the key again and could add warnings
    // of their own.
    ASSERT_EQ(warnings.messages().size(), 1);
    // The warning must not quote the rejected text, since a mistyped key is still most of a real
    // one.
    EXPECT_FALSE(warnings.messages()[0].contains(QStringLiteral("01020304050607")));
    // The stored text is valid under the built-in key, so a silent fallback to that key would
    // return "pw" here. An empty optional also tells "cannot be read" apart from an empty
    // password.
    EXPECT_EQ(readStoredPassword(TextCipher(kDefaultTextCipherKey).encipherText(QStringLiteral("pw"))),
              std::nullopt);
    // Without a key nothing is enciphered: the answer is an empty text, not one made with the
    // built-in key.
    EXPECT_EQ(encryptPassword(QStringLiteral("pw")), QString());
}

TEST_F(TextCipherFile, TheSecurityFileIsOwnerOnlyAndStaysSo) {
    // The result is dropped because the call matters for what it does to the file before QSettings
    // writes to it.
    textCipherKey();
    const std::string path = data.dataFile("security.ini");
    {
        // QSettings rewrites the file when the block ends, and the restricted mode must survive
        // that.
        QSettings settings(QString::fromStdString(path), QSettings::IniFormat);
        settings.setValue(QStringLiteral("BuiltInAdministrator/password"), QStringLiteral("x"));
    }

    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // The mask removes the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(builtInAdministratorPassword(), QStringLiteral("x"));
}

// Round trips under the default key, and whether the payload was compressed.
struct CipherRoundTripCase {
    const char* name;
    QString password;
    // The expected second byte of the decoded text: 0x02 for a plain payload with a checksum, 0x03
    // when it is compressed as well.
    int flags;
};

class TextCipherRoundTrip : public ::testing::TestWithParam<CipherRoundTripCase> {
protected:
    ScopedDataFolder data;
};

TEST_P(TextCipherRoundTrip, DeciphersToThePassword) {
    const QString cipherText = encryptPassword(GetParam().password);

    EXPECT_EQ(decryptPassword(cipherText), GetParam().password);
    EXPECT_EQ(int(QByteArray::fromBase64(cipherText.toLatin1()).at(1)), GetParam().flags);
}

// The varied text still compresses: characters drawn from 94 carry about 6.6 bits each, so zlib's
// Huffman coding gains on 8-bit bytes at a length of 300. The short passwords stay uncompressed.
INSTANTIATE_TEST_SUITE_P(Passwords, TextCipherRoundTrip,
                         ::testing::Values(CipherRoundTripCase{"Empty", QString(), 0x02},
                                           CipherRoundTripCase{"Ascii", QStringLiteral("admin"), 0x02},
                                           CipherRoundTripCase{"Cyrillic", QStringLiteral("пароль"), 0x02},
                                           CipherRoundTripCase{"Repetitive", QString(300, QLatin1Char('z')), 0x03},
                                           CipherRoundTripCase{"LongAndVaried", variedText(300), 0x03}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextCipher, TwoRandomBytesChangeEveryEncipheredByte) {
    const TextCipher cipher(kDefaultTextCipherKey);
    const QByteArray first = cipher.encipherBytes("same password");
    QByteArray second = cipher.encipherBytes("same password");
    // Byte 2 is the enciphered random byte. Two draws agree once in 256 times, and then both texts
    // would be identical, so the loop draws again until they differ.
    while (second[2] == first[2]) {
        second = cipher.encipherBytes("same password");
    }

    ASSERT_EQ(first.size(), second.size());
    // A difference in the random byte passes through the chain into every byte after it. The loop
    // starts at 2 because the two header bytes are the same in both.
    for (qsizetype i = 2; i < first.size(); ++i) {
        EXPECT_NE(first[i], second[i]) << "byte " << i;
    }
    EXPECT_EQ(cipher.decipherBytes(first), QByteArray("same password"));
    EXPECT_EQ(cipher.decipherBytes(second), QByteArray("same password"));
}

TEST(TextCipher, AnyChangedEncipheredByteGivesNothing) {
    const TextCipher cipher(kDefaultTextCipherKey);
    // A short password and a highly repetitive one, so that damage is tried on a payload that
    // gains nothing from compression and on one that does.
    for (const QByteArray& password : {QByteArray("admin"), QByteArray(400, 'q')}) {
        const QByteArray original = cipher.encipherBytes(password);
        // Deciphering combines each byte with the one before it, so one changed byte spoils its
        // own place and the next. At index 2 that is the random byte, which nothing checks, and
        // the first checksum byte, which then no longer matches.
        for (qsizetype i = 2; i < original.size(); ++i) {
            // The lowest bit, the highest bit and all eight bits are flipped in turn, each time on
            // a new copy of the original.
            for (uint8_t mask : {0x01, 0x80, 0xFF}) {
                QByteArray changed = original;
                changed[i] = char(uint8_t(changed[i]) ^ mask);
                EXPECT_TRUE(cipher.decipherBytes(changed).isEmpty()) << "byte " << i << " mask " << int(mask);
            }
        }
    }
}

TEST(TextCipher, ACutCipherTextGivesNothing) {
    const TextCipher cipher(kDefaultTextCipherKey);
    const QByteArray original = cipher.encipherBytes("admin");

    // "admin" makes 10 bytes, so the cuts leave 1 to 9 of them: they fall in the header, before
    // and inside the checksum, and in the payload.
    for (qsizetype size = 1; size < original.size(); ++size) {
        EXPECT_TRUE(cipher.decipherBytes(original.left(size)).isEmpty()) << size;
    }
}

TEST(TextCipher, TextsThatAreNoCipherTextGiveNothingAndAWarning) {
    const TextCipher cipher(kDefaultTextCipherKey);
    // "secret" is valid Base64, but its first byte decodes to B1 and not to version 3. The other
    // two hold no bytes at all.
    for (const QString& stored : {QStringLiteral("secret"), QString(), QStringLiteral("====")}) {
        // A new capture for each text, so that exactly one warning is required every time, also
        // for the empty text.
        QtMessageCapture warnings(QtWarningMsg);

        EXPECT_EQ(cipher.decipherText(stored), QString()) << stored.toStdString();
        EXPECT_EQ(warnings.messages(), QList<QString>{kNotACipherText}) << stored.toStdString();
    }
}

TEST(TextCipher, AcceptsASha1DigestAndRefusesAWrongOne) {
    const TextCipher cipher(kDefaultTextCipherKey);
    const QByteArray payload = "sha protected";
    const QByteArray digest = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    QByteArray wrongDigest = digest;
    // A SHA-1 digest has 20 bytes, so index 19 is the last one; flipping a single bit there shows
    // that the comparison covers the whole digest.
    wrongDigest[19] = char(wrongDigest[19] ^ 1);

    // With flag 0x04 the digest stands where the two checksum bytes would be, so the payload
    // starts 20 bytes after the random byte.
    EXPECT_EQ(cipher.decipherBytes(encipherByHand(kDefaultTextCipherKey, 0x04, digest, payload)), payload);
    EXPECT_TRUE(
        cipher.decipherBytes(encipherByHand(kDefaultTextCipherKey, 0x04, wrongDigest, payload)).isEmpty());
}

TEST(TextCipher, AnAnnouncedLengthNoCompressionReachesIsRefused) {
    const TextCipher cipher(kDefaultTextCipherKey);
    // The true length that qCompress puts in front is cut off and replaced by FFFFFFF0, almost 4
    // GiB, for a few bytes of data. Deflate reaches a ratio of about 1000 to 1 at best.
    const QByteArray payload = QByteArray("\xff\xff\xff\xf0", 4) + qCompress(QByteArray("x"), 9).mid(4);
    // The checksum is computed over the false length too and so is correct; the refusal has to
    // come from the length itself.
    const uint16_t crc = qChecksum(QByteArrayView(payload), Qt::ChecksumIso3309);
    // The high byte comes first, as the decoder reads it.
    const QByteArray check = QByteArray(1, char(crc >> 8)) + char(crc & 0xFF);

    EXPECT_TRUE(cipher.decipherBytes(encipherByHand(kDefaultTextCipherKey, 0x03, check, payload)).isEmpty());
}

} // namespace
