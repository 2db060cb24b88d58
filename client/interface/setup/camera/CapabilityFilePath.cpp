/*
 * Holds a path as zero-terminated UTF-8 in a fixed buffer, with "0" standing for no file.
 */
#include "interface/setup/camera/CapabilityFilePath.h"

#include <algorithm>
#include <cstring>

CapabilityFilePath::CapabilityFilePath() {
    bytes[0] = '0';
}

void CapabilityFilePath::set(const QString& path) {
    // Zero filling and copying at most 255 bytes keep the last byte zero, so text() is terminated
    // for a path of any length.
    bytes.fill('\0');
    const QByteArray text = path.toUtf8();
    std::memcpy(bytes.data(), text.constData(),
                std::min<size_t>(static_cast<size_t>(text.size()), kBytes - 1));
}

void CapabilityFilePath::setWhole(const QString& path) {
    if (path.toUtf8().size() >= kBytes) {
        set(QStringLiteral("0"));
        return;
    }
    set(path);
}

bool CapabilityFilePath::namesNoFile() const {
    return std::strcmp(bytes.data(), "0") == 0;
}
