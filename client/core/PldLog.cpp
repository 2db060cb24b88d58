#include "core/PldLog.h"

#include "core/LogLine.h"
#include "core/RotatingLog.h"

namespace {

// Never destroyed, so that a line written while the process ends still finds it.
RotatingLog& pldLog() {
    static auto* log = new RotatingLog({QStringLiteral("PldLog")});
    return *log;
}

} // namespace

void writePldLog(int level, const char* sourceFile, int line, const char* function, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const QByteArray message = printLogMessage(format, arguments);
    va_end(arguments);

    const QByteArray text = logLineStart(QStringLiteral("yyyy.MM.dd hh:mm:ss"), level) + message +
                            " | FILE: " + sourceFile + " | FUNC: " + function + " | LINE: " + QByteArray::number(line);
    pldLog().append(0, text);
}
