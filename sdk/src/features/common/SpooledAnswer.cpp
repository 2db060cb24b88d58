/*
 * Collects an answer's body in a temporary stream; open() must succeed before append() or
 * rewound(), and the destructor closes the stream unless handOn() has cleared the pointer.
 */
#include "SpooledAnswer.h"

#include "KyvCode.h"
#include "TemporaryFile.h"

namespace Quor {

SpooledAnswer::~SpooledAnswer() {
    if (file_ != nullptr)
        std::fclose(file_);
}

int SpooledAnswer::open() {
    file_ = TemporaryFile::open();
    return file_ != nullptr ? KYVCODE_S_OKAY : KYVCODE_E_FILE_OPEN_FAILED;
}

int SpooledAnswer::append(const char* data, int32_t size) {
    return std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size) ? 1 : 0;
}

FILE* SpooledAnswer::rewound() {
    std::rewind(file_);
    return file_;
}

} // namespace Quor
