#include "core/PlaybackLog.h"

#include <QDateTime>

#include "core/LogLine.h"
#include "core/RotatingLog.h"

namespace {

// Never destroyed, so that a line written while the process ends still finds it.
RotatingLog& playbackLog() {
    static auto* log = new RotatingLog({QStringLiteral("stream"), QStringLiteral("bar")});
    return *log;
}

} // namespace

void writePlaybackLog(int family, int level, int line, const char* function, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const QByteArray message = printLogMessage(format, arguments);
    va_end(arguments);

    const QByteArray text = QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).toLatin1() +
                            " | " + logLevelName(level) + " | MSG: " + message + " | FUNC: " + function +
                            " | LINE: " + QByteArray::number(line);
    playbackLog().append(family, text);
}
