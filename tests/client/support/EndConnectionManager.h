#pragma once

// A window program that made the connection manager ends its thread and deletes it before it returns.
void endConnectionManager();

// The main of such a program: `show` runs under the application with the file descriptor of the standard
// output the program started with (the manager logs to standard output, so that goes to standard error),
// and the manager is ended once the application is gone.
int runManagerWindowProgram(int argc, char** argv, int (*show)(int output));
