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
};
