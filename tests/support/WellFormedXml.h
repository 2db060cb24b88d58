#pragma once

#include <string>

namespace testsupport {

// True when xmllint, a reader that is not ours, finds the text well-formed.
bool isWellFormedXml(const std::string& text);

} // namespace testsupport
