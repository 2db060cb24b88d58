/*
 * Packs one read-me text into a tar archive in memory and compresses it to gzip. The data goes
 * from tarOf, which builds header, content and padding, to gzipped, which returns an empty string
 * on failure, and bytes() passes that on. Nothing is kept between calls.
 */
#include "BackupPlayerPackage.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace emulator {

namespace {

constexpr std::size_t kPackageTarBlock = 512;
constexpr const char* kPackageReadMe =
    "Backup player of the recorder emulator.\n"
    "The recordings of this backup lie beside this folder, one folder per camera.\n";

// An octal number in a field of `width` bytes, ending in NUL.
void putPackageOctal(char* field, std::size_t width, unsigned long long value) {
    // Fills width - 1 digits with leading zeros and lets snprintf put the NUL into the last byte:
    // 0644 in a field of 8 becomes "0000644".
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), value);
}

} // namespace

std::string BackupPlayerPackage::bytes() {
    return gzipped(tarOf("Tivreel/readme.txt", kPackageReadMe));
}

std::string BackupPlayerPackage::tarOf(const std::string& name, const std::string& content) {
    // Starting from zeros leaves the fields that are not set below as NULs.
    std::string header(kPackageTarBlock, '\0');
    // At most 99 bytes are copied, so the 100-byte name field keeps a closing NUL.
    std::memcpy(header.data(), name.data(), std::min<std::size_t>(name.size(), 99));
    putPackageOctal(&header[100], 8, 0644);
    putPackageOctal(&header[108], 8, 0);
    putPackageOctal(&header[116], 8, 0);
    putPackageOctal(&header[124], 12, content.size());
    putPackageOctal(&header[136], 12, 0);
    header[156] = '0';
    // Six bytes take the closing NUL of "ustar" along, which is part of the magic.
    std::memcpy(&header[257], "ustar", 6);
    std::memcpy(&header[263], "00", 2);
    // The checksum counts its own field as blanks.
    std::memset(&header[148], ' ', 8);
    unsigned long sum = 0;
    for (unsigned char byte : header)
        sum += byte;
    // Six octal digits and a NUL replace the first seven blanks; the sum has to be complete by
    // then.
    std::snprintf(&header[148], 8, "%06lo", sum);
    header[155] = ' ';
    std::string tar = header + content;
    // Tar content fills whole blocks: with the 512-byte header, 600 bytes of content make 1112,
    // rounded up to 1536.
    tar.resize((tar.size() + kPackageTarBlock - 1) / kPackageTarBlock * kPackageTarBlock, '\0');
    tar.append(2 * kPackageTarBlock, '\0');
    return tar;
}

std::string BackupPlayerPackage::gzipped(const std::string& data) {
    z_stream stream{};
    // 16 above the window bits asks for the gzip wrapper.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest possible output for this stream, so one deflate call with
    // Z_FINISH can complete it.
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return done ? out : std::string();
}

} // namespace emulator
