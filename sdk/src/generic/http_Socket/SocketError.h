#pragma once

#include <string>

namespace Quor {

// Socket errors in the numbering the recorders' tooling and our logs have always used (10000 and
// up), so that a logged number means the same on every platform.
class SocketError {
public:
    static constexpr int kWouldBlock = 10035;
    static constexpr int kInProgress = 10036;
    static constexpr int kNotSocket = 10038;
    static constexpr int kBadAddress = 10014;
    static constexpr int kInvalidArgument = 10022;
    static constexpr int kNetworkDown = 10050;
    static constexpr int kNotInitialised = 10093;

    // The number of a system error; an error without a counterpart keeps its own number.
    static int fromErrno(int errnoValue);
    // fromErrno(errno).
    static int last();
    // The text of a number; every call returns its own text.
    static std::string text(int code);
};

} // namespace Quor
