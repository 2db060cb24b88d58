/*
 * Runs xmllint on a scratch copy of the XML and returns its printed result as text.
 */
#include "XmlPath.h"

#include "CapturedProgram.h"
#include "ScratchFolder.h"

namespace testsupport {

std::string xpathOf(const std::string& xml, const std::string& expression) {
    const ScratchFolder scratch;
    const std::string file = scratch.write("document.xml", xml);
    const auto output = CapturedProgram::run({"xmllint", "--xpath", expression, file});
    std::string value = output ? std::string(output->begin(), output->end()) : "xmllint failed";
    // Removes all trailing line ends, including any that belong to the value itself.
    while (!value.empty() && value.back() == '\n') {
        value.pop_back();
    }
    return value;
}

} // namespace testsupport
