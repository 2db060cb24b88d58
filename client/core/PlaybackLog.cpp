#include "core/PlaybackLog.h"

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
    const QByteArray text = functionLogLine(level, line, function, format, arguments);
    va_end(arguments);
    playbackLog().append(family, text);
}
