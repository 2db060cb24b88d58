/*
 * Writes megabyte and byte counts as gigabytes with two decimals, scaling by 2^-10 or 2^-30 in
 * floating point to keep the fraction.
 */
#include "TableTexts.h"

#include <cmath>

namespace tabletexts {

namespace {

QString gigabytesText(double gigabytes) {
    return QStringLiteral("%1 GB").arg(gigabytes, 0, 'f', 2);
}

} // namespace

QString gigabytesOfMegabytes(uint64_t megabytes) {
    return gigabytesText(std::ldexp(static_cast<double>(megabytes), -10));
}

QString gigabytesOfBytes(uint64_t bytes) {
    return gigabytesText(std::ldexp(static_cast<double>(bytes), -30));
}

} // namespace tabletexts
