#include "BackupLog.h"

#include "core/LogLine.h"
#include "core/RotatingLog.h"

#include "SavetideFolder.h"

namespace {

// Never destroyed, so that a line written while the process ends still finds it.
RotatingLog& backupLog() {
    static auto* log = new RotatingLog({QStringLiteral("SQL"), QStringLiteral("Log")},
                                       QLatin1String(kSavetideSubfolder), RotatingLog::Start::FirstFile);
    return *log;
}

} // namespace

void writeBackupLog(int family, int level, int line, const char* function, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const QByteArray text = functionLogLine(level, line, function, format, arguments);
    va_end(arguments);
    backupLog().append(family, text);
}
