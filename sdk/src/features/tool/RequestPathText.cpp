/*
 * Plain byte tests on text; the cast to unsigned lets bytes from 0x80 up pass instead of counting
 * as negative control characters.
 */
#include "RequestPathText.h"

#include <algorithm>

namespace Quor {

bool fitsRequestLine(std::string_view text) {
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F;
    });
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

} // namespace Quor
