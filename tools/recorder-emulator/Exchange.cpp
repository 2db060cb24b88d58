/*
 * Serialises a response, with the path's status line fault applied, and sends it.
 */
#include "Exchange.h"

namespace emulator {

bool Exchange::respond(const HttpResponse& response) {
    return connection_.send(response.bytes(faults_.malformedStatusLine));
}

} // namespace emulator
