/*
 * Converts between QString and a fixed byte array; the fill before each copy keeps a shorter text
 * from trailing the end of a longer one.
 */
#include "interface/setup/common/SettingTextBuffer.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

void SettingTextBuffer::setText(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    bytes_.fill(0);
    std::memcpy(bytes_.data(), utf8.constData(), std::min<size_t>(utf8.size(), kSize - 1));
}

QString SettingTextBuffer::text() const {
    return QString::fromUtf8(bytes_.data(), static_cast<qsizetype>(strnlen(bytes_.data(), kSize)));
}
