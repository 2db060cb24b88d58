#pragma once

#include <QUuid>

#include <cstdint>

#include "core/BaseCommand.h"

class IfBase;

// One recorder request: the recorder, the operation, the SDK service number, the setting or option id, the
// two parameters handed unchanged to the library call, and the logic object that carries it out. Built by
// a logic class with itself as target and run through its IfCommandFacade; the caller reads `result`
// afterwards. Copies (and assignment) take all eight fields, the result too.
class IfCommand : public BaseCommand {
public:
    // The placeholder that logic classes keep as a member until they assign a real request to it: op 0,
    // service 13 and id 9999 do nothing when executed.
    IfCommand();
    IfCommand(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2,
              IfBase* target);

    // result = target's execute; without a target the result stays as it was.
    int execute() override;

    // The KyvCode of the last execute; 0 after construction.
    int result = 0;
    // The null QUuid stands for the recorder selected in the setup tree.
    QUuid recorder;
    int op = 0;
    int service = 0;
    int id = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    IfBase* target = nullptr;
};
