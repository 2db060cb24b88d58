#pragma once

#include <cstdint>
#include <cstdio>

namespace Quor {

// The body of an answer, written to a temporary file as it arrives; the file is closed with this unless it
// was handed on.
class SpooledAnswer {
public:
    SpooledAnswer() = default;
    ~SpooledAnswer();
    SpooledAnswer(const SpooledAnswer&) = delete;
    SpooledAnswer& operator=(const SpooledAnswer&) = delete;

    // 1, or 1007 when no temporary file can be made.
    int open();
    // 1, or 0 when the piece could not be written whole.
    int append(const char* data, int32_t size);
    bool isOpen() const { return file_ != nullptr; }
    // The file back at its start, still owned by this.
    FILE* rewound();
    // The file is the caller's from now on.
    void handOn() { file_ = nullptr; }

private:
    FILE* file_ = nullptr;
};

} // namespace Quor
