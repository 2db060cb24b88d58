#pragma once

#include <string>

namespace Quor {

// The absolute folder of the file this code was loaded from: the SDK library, or the program that links
// the SDK statically. Empty when it cannot be found.
std::string libraryFolder();

} // namespace Quor
