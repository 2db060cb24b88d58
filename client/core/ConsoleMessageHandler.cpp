/*
 * Prints Qt messages to standard output. Once installed, the handler formats each message into one
 * line and passes it to a single write call; an empty line means nothing is printed.
 */
#include "core/ConsoleMessageHandler.h"

#include <unistd.h>

namespace {

// Cuts UTF-8 text to at most `limit` bytes without splitting a character.
QByteArray cutUtf8(QByteArray bytes, qsizetype limit) {
    if (bytes.size() <= limit) {
        return bytes;
    }
    qsizetype end = limit;
    // Bytes of the form 10xxxxxx continue a character. With a limit of 8191, a three-byte
    // character starting at 8190 is dropped whole.
    while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80) {
        --end;
    }
    bytes.truncate(end);
    return bytes;
}

} // namespace

void ConsoleMessageHandler::install() {
    qInstallMessageHandler(&ConsoleMessageHandler::handle);
}

QByteArray ConsoleMessageHandler::format(QtMsgType type, const QString& text) {
    QByteArray prefix;
    switch (type) {
    case QtDebugMsg:
    case QtInfoMsg:
        break;
    case QtWarningMsg:
        prefix = "Warning: ";
        break;
    default:
        return QByteArray();
    }
    // The prefix counts towards the limit, and one byte is kept for the line feed: 8191 + 1 =
    // 8192.
    return cutUtf8(prefix + text.toUtf8(), kLineLimit - 1) + '\n';
}

void ConsoleMessageHandler::handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    const QByteArray line = format(type, text);
    if (!line.isEmpty()) {
        [[maybe_unused]] const ssize_t written =
            ::write(STDOUT_FILENO, line.constData(), static_cast<size_t>(line.size()));
    }
}
