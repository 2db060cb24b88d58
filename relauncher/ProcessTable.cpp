#include "ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <memory>

namespace {

// The file name of a process's executable; from its first argument when the link is not ours to read.
// The short name in "comm" is not used: it is cut at 15 characters.
QString executableName(const QString& pid) {
    const QString link = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (!link.isEmpty()) {
        return QFileInfo(link).fileName();
    }
    QFile commandLine(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!commandLine.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray arguments = commandLine.readAll();
    return QFileInfo(QString::fromLocal8Bit(arguments.left(arguments.indexOf('\0')))).fileName();
}

bool isProcessFolder(const char* name) {
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

QString ProcessTable::processName(const QString& commandLine) {
    return commandLine.mid(commandLine.lastIndexOf(QLatin1Char('/')) + 1);
}

int ProcessTable::isProgramRunning(const QString& commandLine) {
    const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
    if (!processes) {
        return -1;
    }
    const QString wanted = processName(commandLine);
    if (wanted.isEmpty()) {
        return 0;
    }
    while (const dirent* entry = readdir(processes.get())) {
        if (isProcessFolder(entry->d_name) && executableName(QString::fromLatin1(entry->d_name)) == wanted) {
            return 1;
        }
    }
    return 0;
}
