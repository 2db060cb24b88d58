/*
 * Writes the text to a scratch file and judges it by xmllint's exit status.
 */
#include "WellFormedXml.h"

#include <cstdlib>
#include <fstream>

#include "ScratchFolder.h"

namespace testsupport {

bool isWellFormedXml(const std::string& text) {
    const ScratchFolder scratch;
    const std::string path = scratch.file("document.xml");
    // The temporary stream closes with this condition, so the file is complete before xmllint
    // reads it.
    if (!(std::ofstream(path, std::ios::binary) << text))
        return false;
    return std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()) == 0;
}

} // namespace testsupport
