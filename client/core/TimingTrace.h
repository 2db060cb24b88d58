#pragma once

// Timing traces of the main window's mode switches: one process-wide timer whose readings go to the Qt
// debug channel. For debugging only.

// Writes "<label> [Timer Start] <file> <line> <function>" and starts the timer.
void timerStart(const char* label, const char* sourceFile, int line, const char* function);

// Writes "<label> <ms>ms <file> <line> <function>" with the milliseconds since the last start or lap (0
// before any start) and starts the timer again.
void timerLap(const char* label, const char* sourceFile, int line, const char* function);

// The milliseconds since the last start or lap, without restarting; 0 before any start.
int timerElapsed();
