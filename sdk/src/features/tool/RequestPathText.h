#pragma once

#include <string_view>

namespace Quor {

// True when the text can stand in a request line as it is: no blank and no control character, which would
// end the path or the line and let the text add to the request.
bool fitsRequestLine(std::string_view text);

// True when the text is a single file name: not empty, ".", "..", and without a path separator.
bool isPlainFileName(std::string_view name);

} // namespace Quor
