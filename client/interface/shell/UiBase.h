#pragma once

#include <QUuid>

class BaseCommand;

// The interface of the objects that carry out user-interface commands in two steps: execute on the command
// worker thread (no widgets there), complete back on the sender's thread. The base does nothing.
class UiBase {
public:
    virtual ~UiBase() = default;

    virtual int execute(const QUuid& recorder, int commandType, int argument1, int argument2, BaseCommand* command);
    virtual int complete(const QUuid& recorder, int commandType, BaseCommand* command);
};
