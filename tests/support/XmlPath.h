#pragma once

#include <string>

namespace testsupport {

// xmllint, a reader that is not ours, as the oracle of an XML text: the value of an XPath expression over it
// without its line end, or "xmllint failed".
std::string xpathOf(const std::string& xml, const std::string& expression);

} // namespace testsupport
