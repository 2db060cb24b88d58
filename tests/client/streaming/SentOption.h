#pragma once

#include <cstdint>
#include <ostream>

namespace streamingtest {

// (option, first parameter, second parameter) of a request.
struct Sent {
    int id;
    intptr_t param1;
    intptr_t param2;
    bool operator==(const Sent& other) const {
        return id == other.id && param1 == other.param1 && param2 == other.param2;
    }
};

inline void PrintTo(const Sent& sent, std::ostream* out) {
    *out << "{" << sent.id << ", " << sent.param1 << ", " << sent.param2 << "}";
}

} // namespace streamingtest
