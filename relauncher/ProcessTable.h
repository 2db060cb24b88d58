#pragma once

#include <QString>

// Running processes as /proc lists them.
namespace ProcessTable {

// The process name a command line stands for: the text after its last "/", or the whole text when it has
// none.
QString processName(const QString& commandLine);

// 1 when a process whose executable's file name equals the command line's process name exactly is running,
// 0 when none is, -1 when the processes cannot be listed.
int isProgramRunning(const QString& commandLine);

} // namespace ProcessTable
