/*
 * Builds log lines from a time and level, a message formatted into a fixed buffer and, for
 * function lines, the place in the code.
 */
#include "core/LogLine.h"

#include <QDateTime>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kLevelNames[] = {"Trace", "Debug", "Warning", "Error", "Fatal"};
constexpr size_t kMessageBufferSize = 1024;

bool isContinuationByte(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

size_t sequenceLength(unsigned char leadByte) {
    return leadByte >= 0xF0 ? 4 : leadByte >= 0xE0 ? 3 : leadByte >= 0xC0 ? 2 : 1;
}

// The length of the text without the incomplete UTF-8 sequence that a cut may have left at its end.
size_t withoutTornCharacter(const char* text, size_t length) {
    size_t lead = length;
    // Steps back over three continuation bytes at most, the most a UTF-8 sequence can have.
    while (lead > 0 && length - lead < 3 && isContinuationByte(static_cast<unsigned char>(text[lead - 1]))) {
        --lead;
    }
    if (lead == 0) {
        return length;
    }
    --lead;
    // If a cut leaves two bytes of a three-byte character, 2 is less than 3 and both are dropped.
    const bool complete = length - lead >= sequenceLength(static_cast<unsigned char>(text[lead]));
    return complete ? length : lead;
}

const char* logLevelName(int level) {
    // Out-of-range levels take the nearest name: -1 gives "Trace", 9 gives "Fatal".
    return kLevelNames[std::clamp(level, 0, static_cast<int>(std::size(kLevelNames)) - 1)];
}

} // namespace

QByteArray logLineStart(const QString& timeFormat, int level) {
    return QDateTime::currentDateTime().toString(timeFormat).toLatin1() + " | " + logLevelName(level) + " | MSG: ";
}

QByteArray printLogMessage(const char* format, va_list arguments) {
    if (format == nullptr) {
        return {};
    }
    char buffer[kMessageBufferSize] = {};
    const int wanted = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    size_t length = std::strlen(buffer);
    // vsnprintf returns the length the whole text needs, so 1024 or more means it was cut to 1023
    // bytes, possibly inside a character.
    if (wanted >= static_cast<int>(sizeof buffer)) {
        length = withoutTornCharacter(buffer, length);
    }
    return QByteArray(buffer, static_cast<qsizetype>(length));
}

QByteArray functionLogLine(int level, int line, const char* function, const char* format, va_list arguments) {
    return logLineStart(QStringLiteral("yyyy/MM/dd hh:mm:ss"), level) + printLogMessage(format, arguments) +
           " | FUNC: " + function + " | LINE: " + QByteArray::number(line);
}
