#pragma once

#include <cctype>

namespace Quor {

// Space or tab: the blanks between the words of a line.
inline bool isSpaceOrTab(char c) {
    return c == ' ' || c == '\t';
}

inline bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Any white space the C library knows, line ends included.
inline bool isWhiteSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace Quor
