// What the fuzz targets share: the reader of their input scripts and the check of what they expect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace Quor::Fuzz {

// A broken expectation is a finding: the process aborts, so that the fuzzer keeps the input.
inline void require(bool holds) {
    if (!holds)
        std::abort();
}

// Reads a script; every read past the end gives zeros.
class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return position_ >= size_; }
    uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    uint16_t word() { return static_cast<uint16_t>(byte() << 8 | byte()); }
    // The next `wanted` bytes, or fewer at the end.
    const uint8_t* bytes(size_t wanted, size_t& got) {
        got = wanted < size_ - position_ ? wanted : size_ - position_;
        const uint8_t* start = data_ + position_;
        position_ += got;
        return start;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace Quor::Fuzz
