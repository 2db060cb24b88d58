/*
 * Converts between QString and fixed-width UTF-8 char fields, counting the width in bytes, not
 * characters.
 */
#include "core/FixedTextField.h"

#include <QByteArray>

#include <cstring>

namespace {

bool isContinuationByte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

QString FixedTextField::read(const char* field, std::size_t width) {
    return QString::fromUtf8(field, static_cast<qsizetype>(strnlen(field, width)));
}

void FixedTextField::write(char* field, std::size_t width, const QString& text) {
    if (width == 0) {
        return;
    }
    std::memset(field, 0, width);
    const QByteArray bytes = text.toUtf8();
    auto length = static_cast<qsizetype>(qMin<std::size_t>(static_cast<std::size_t>(bytes.size()), width - 1));
    // With width 4, "abé" has 4 bytes: length 3 would split the é, so it drops to 2 and the field
    // holds "ab".
    while (length > 0 && length < bytes.size() && isContinuationByte(bytes.at(length))) {
        --length;
    }
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(length));
}
