#pragma once

// The client program: reads the command line, builds the title frame and the main window on the monitor it
// is for, logs the operator in and runs the event loop. The process's exit code: the loop's result, or -1
// when the window has no usable video renderer. One call per process: it makes the application object.
int pldConsoleMain(int argc, char* argv[]);
