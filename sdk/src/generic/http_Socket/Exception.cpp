/*
 * Gives socket exceptions the notAvailable() text as their second text.
 */
#include "Exception.h"

#include "Utility.h"

namespace Quor {

const char* Exception::detail() const { return notAvailable(); }

} // namespace Quor
