#pragma once

#include <cstdint>

#include "ChainHandler.h"

namespace Quor {

// The request side of a service's or stream's exchanges with the recorder: a subclass builds the text of a
// command and carries the command out. What `parameter` and `value` hold belongs to each subclass.
class Packet : public ChainHandler {
public:
    // The command's text (a url or a request body); stays valid until the next call.
    virtual const char* buildCommand(int32_t option, void* parameter, intptr_t value) = 0;
    // A KyvCode or a subclass's step result.
    virtual int sendCommand(int32_t option, void* parameter, intptr_t value) = 0;
};

} // namespace Quor
