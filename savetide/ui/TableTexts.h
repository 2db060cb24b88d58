#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>

#include <array>
#include <cstddef>
#include <cstdint>

// The texts the Savetide tables share.
namespace tabletexts {

// A horizontal header's title, the column's entry of `titles` translated in the context "QObject".
template <std::size_t N>
QVariant columnTitle(const std::array<const char*, N>& titles, int section, Qt::Orientation orientation,
                     int role) {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(N)) {
        return {};
    }
    return QCoreApplication::translate("QObject", titles.at(static_cast<std::size_t>(section)));
}

// "1.50 GB" for 1536 MB.
QString gigabytesOfMegabytes(uint64_t megabytes);
// "1.50 GB" for 1610612736 bytes.
QString gigabytesOfBytes(uint64_t bytes);

} // namespace tabletexts
