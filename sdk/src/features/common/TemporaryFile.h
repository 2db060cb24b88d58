#pragma once

#include <cstdio>

namespace Quor {

// Short-lived scratch files: "KYV..." in the temporary folder, read and written in byte mode, gone from the
// folder at once and from the disk when closed.
class TemporaryFile {
public:
    // Null when the folder is unusable or the file cannot be made.
    static FILE* open();
};

} // namespace Quor
