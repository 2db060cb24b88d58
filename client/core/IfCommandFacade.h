#pragma once

#include <QObject>

class BaseCommand;

// The command gate: runs a command synchronously on the calling thread. Every logic class owns one (without
// a parent) and runs its requests through it; callers read the command's result afterwards.
class IfCommandFacade : public QObject {
    Q_OBJECT

public:
    // Mode 1 only runs the command. Every other mode (the clients pass 0 and 2) shows the wait cursor while
    // the command runs, when a main window exists and the caller is the GUI thread.
    static constexpr int kModeWithoutCursor = 1;

    void executeCommand(BaseCommand* command, int mode);
    // As executeCommand, and the caller still waits for the command; but when the caller is the GUI thread of
    // a program whose main window exists, the command runs on a worker thread meanwhile, while the GUI thread
    // goes on painting and running its timers, queued calls and sockets, so a slow recorder freezes no window
    // and no live video, and another program's close command is taken at once. The operator's input waits
    // until the command has ended, so that no click starts other work meanwhile. A failure is thrown on to
    // the caller.
    void executeAside(BaseCommand* command, int mode);
};
