#pragma once

// The scheduled-backup program's two logs, in "<data folder>/Savetide/": family 0 "SQL_1.txt" to "SQL_5.txt"
// (the task database's statements), family 1 "Log_1.txt" to "Log_5.txt" (the engine). Each call appends one
// line
//   "yyyy/MM/dd hh:mm:ss | <level> | MSG: <message> | FUNC: <function> | LINE: <line>"
// with the level 0 "Trace", 1 "Debug", 2 "Warning", 3 "Error" or 4 "Fatal" (others are clamped to these) and
// the printf-formatted message cut at 1023 bytes. Another family writes nothing. Every run starts again at
// file 1 of each family. Any thread may call.
enum BackupLogFamily { kBackupLogSql = 0, kBackupLogEngine = 1 };

enum BackupLogLevel { kBackupLogTrace = 0, kBackupLogWarning = 2, kBackupLogError = 3 };

void writeBackupLog(int family, int level, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
