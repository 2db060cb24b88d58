#pragma once

// The base of every command of the clients: the recorder requests that pass the command gate
// (IfCommand) and the user-interface commands of the command worker thread. A command belongs to whoever
// built it, a local object or a member of a logic class.
class BaseCommand {
public:
    virtual ~BaseCommand() = default;

    // Runs the command; its result.
    virtual int execute() {
        return 0;
    }
    // The completion step of a command that was executed on a worker thread, back on the sender's thread.
    virtual int complete() {
        return 0;
    }
};
