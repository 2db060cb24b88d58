/*
 * Decides whether a file looks like an exported client configuration without unpacking it. It
 * checks the length prefix, inflates just the first 512 bytes of the zlib stream behind it and
 * tests them as a tar header. What follows that first block is not inspected, so a true result
 * says nothing about the rest of the archive.
 */
#include "interface/setup/user/ClientConfigurationFile.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr qint64 kLengthBytes = 4;
constexpr int kTarBlock = 512;
constexpr int kTarChecksumAt = 148;
constexpr int kTarChecksumWidth = 8;
constexpr int kTarMagicAt = 257;
constexpr char kTarMagic[] = "ustar";
constexpr qint64 kCompressedPiece = 4096;

using TarBlock = std::array<unsigned char, kTarBlock>;

// Inflates until the block is full; false when the stream is no zlib stream or ends before.
bool inflateFirstBlock(QFile& file, TarBlock& block) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_out = block.data();
    stream.avail_out = kTarBlock;
    int status = Z_OK;
    // Declared outside the loop because the stream's next_in keeps pointing into it across several
    // inflate calls.
    QByteArray piece;
    while (stream.avail_out > 0 && status == Z_OK) {
        if (stream.avail_in == 0) {
            piece = file.read(kCompressedPiece);
            if (piece.isEmpty()) {
                break;
            }
            stream.next_in = reinterpret_cast<Bytef*>(piece.data());
            stream.avail_in = static_cast<uInt>(piece.size());
        }
        status = inflate(&stream, Z_NO_FLUSH);
    }
    // Judged by the filled block, not by status, so a stream that ends exactly at byte 512 still
    // counts.
    const bool full = stream.avail_out == 0;
    inflateEnd(&stream);
    return full;
}

// The header's checksum field (octal, ended by a zero byte or a space) against the sum of its bytes with that
// field counted as spaces.
bool isTarHeader(const TarBlock& block) {
    // Compares five characters without the terminator, so both "ustar" followed by a zero byte and
    // "ustar" followed by a space pass.
    if (std::memcmp(block.data() + kTarMagicAt, kTarMagic, sizeof kTarMagic - 1) != 0) {
        return false;
    }
    uint32_t stored = 0;
    int digits = 0;
    for (int at = kTarChecksumAt; at < kTarChecksumAt + kTarChecksumWidth; ++at) {
        const unsigned char c = block[static_cast<size_t>(at)];
        // Leading spaces or zero bytes are skipped and the first one after a digit ends the
        // number: "001750" followed by a zero byte gives 512 + 448 + 40 = 1000.
        if (c >= '0' && c <= '7') {
            stored = stored * 8 + (c - '0');
            ++digits;
        } else if (c != ' ' && c != '\0') {
            return false;
        } else if (digits > 0) {
            break;
        }
    }
    uint32_t sum = 0;
    for (int at = 0; at < kTarBlock; ++at) {
        const bool inField = at >= kTarChecksumAt && at < kTarChecksumAt + kTarChecksumWidth;
        // The eight field bytes count as spaces, adding 8 * 32 = 256, because the checksum was
        // computed before it was written there.
        sum += inField ? ' ' : block[static_cast<size_t>(at)];
    }
    return digits > 0 && stored == sum;
}

} // namespace

bool ClientConfigurationFile::isConfiguration(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray length = file.read(kLengthBytes);
    // The prefix gives the uncompressed length; anything under 512 cannot hold even one tar
    // header. Reading it also moves the file to the start of the zlib stream.
    if (length.size() != kLengthBytes || qFromBigEndian<quint32>(length.constData()) < kTarBlock) {
        return false;
    }
    TarBlock block{};
    return inflateFirstBlock(file, block) && isTarHeader(block);
}
