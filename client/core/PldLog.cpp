/*
 * Formats diagnostic lines and appends them to one rotating log, once a burst limit has let them
 * through. A refused call returns before its message is formatted.
 */
#include "core/PldLog.h"

#include "core/LogBurstLimit.h"
#include "core/LogLine.h"
#include "core/RotatingLog.h"

#include <QDeadlineTimer>

namespace {

// Never destroyed, so that a line written while the process ends still finds it.
RotatingLog& pldLog() {
    static auto* log = new RotatingLog({QStringLiteral("PldLog")});
    return *log;
}

// Never destroyed either, since a late line passes through it on the way to the log.
LogBurstLimit& pldLogBurstLimit() {
    static auto* limit = new LogBurstLimit;
    return *limit;
}

void appendPldLine(int level, const char* sourceFile, int line, const char* function,
                   const QByteArray& message) {
    const QByteArray text = logLineStart(QStringLiteral("yyyy.MM.dd hh:mm:ss"), level) + message +
                            " | FILE: " + sourceFile + " | FUNC: " + function + " | LINE: " + QByteArray::number(line);
    pldLog().append(0, text);
}

} // namespace

void writePldLog(int level, const char* sourceFile, int line, const char* function, const char* format, ...) {
    // The key joins file and line, as in "a.cpp:12", so calls from different lines are limited
    // apart.
    const LogBurstLimit::Verdict verdict = pldLogBurstLimit().admit(
        QByteArray(sourceFile) + ':' + QByteArray::number(line), QDeadlineTimer::current().deadline());
    if (!verdict.write)
        return;
    // The count goes in first, with the level and place of the line that follows it.
    if (verdict.leftOut > 0)
        appendPldLine(level, sourceFile, line, function,
                      QByteArray::number(verdict.leftOut) + " more lines from here were left out");

    va_list arguments;
    va_start(arguments, format);
    const QByteArray message = printLogMessage(format, arguments);
    va_end(arguments);
    appendPldLine(level, sourceFile, line, function, message);
}
