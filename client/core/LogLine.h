#pragma once

#include <QByteArray>
#include <QString>

#include <cstdarg>

// The parts of a line that the client's two rotating logs share.

// The fields that begin every line, up to the message: "<local time now> | <level name> | MSG: ", the time
// in the log's QDateTime format. Levels 0 to 4 are "Trace", "Debug", "Warning", "Error" and "Fatal"; a level
// outside is clamped to them.
QByteArray logLineStart(const QString& timeFormat, int level);

// The printf-formatted message as it fits a 1024-byte buffer: at most 1023 bytes, and never a character of
// UTF-8 text cut in the middle. A null format gives an empty message.
QByteArray printLogMessage(const char* format, va_list arguments);

// A whole line without a file field, "yyyy/MM/dd hh:mm:ss | <level> | MSG: <message> | FUNC: <function> |
// LINE: <line>", with the level and the message as above.
QByteArray functionLogLine(int level, int line, const char* function, const char* format, va_list arguments);
