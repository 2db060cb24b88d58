#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// Data files the client found damaged at start: each is logged and noted once for the operator, and moved
// out of the way before anything is written in its place, so that it can be repaired by hand. The program
// shows the notes when its window comes up. Any thread may call.
class DamagedDataFiles {
    Q_DECLARE_TR_FUNCTIONS(DamagedDataFiles)

public:
    // Renames the file to "<path>.damaged" (".damaged.1", ".damaged.2", ... when that name is taken; no copy
    // kept before is replaced), logs and notes `fault` with both names; the new path, empty when the file
    // could not be moved.
    static QString keepAside(const QString& path, const QString& fault);
    // For a file that must stay where it is: copies it to the next free "<path>.damaged" name unless such a
    // copy with the same bytes is there already, and logs and notes `fault` with both names. The copy's path,
    // empty when none could be made.
    static QString copyAside(const QString& path, const QString& fault);
    // Logs and notes a fault of a file that stays where it is.
    static void report(const QString& path, const QString& fault);
    // The notes since the last call, oldest first.
    static QStringList takeNotices();

private:
    static void note(const QString& text);
};
