#pragma once

// The client's diagnostic log, "<data folder>/PldLog/PldLog_1.txt" to "PldLog_5.txt" (a RotatingLog). Each
// call appends one line
//   "yyyy.MM.dd hh:mm:ss | <level> | MSG: <message> | FILE: <file> | FUNC: <function> | LINE: <line>"
// with the level 0 "Trace", 1 "Debug", 2 "Warning", 3 "Error" or 4 "Fatal" (others are clamped to these) and
// the printf-formatted message cut at 1023 bytes. A burst from one place (file and line) is cut short by a
// LogBurstLimit: its left-out lines are counted in a line of their own. Any thread may call.
// The levels the client writes.
constexpr int kTraceLevel = 0;
constexpr int kWarningLevel = 2;
constexpr int kErrorLevel = 3;

void writePldLog(int level, const char* sourceFile, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
