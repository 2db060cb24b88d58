/*
 * Picks recorded request bodies and item texts out by text matching, without parsing the XML.
 */
#include "SearchRequestBodies.h"

#include <regex>

namespace testsupport {

std::vector<std::string> requestsNamed(const std::vector<std::string>& bodies, int32_t requestName) {
    // The closing quote keeps name 1 from matching name 12.
    const std::string marker = "<Request name=\"" + std::to_string(requestName) + "\"";
    std::vector<std::string> found;
    for (const std::string& body : bodies)
        if (body.find(marker) != std::string::npos)
            found.push_back(body);
    return found;
}

std::string itemText(const std::string& body, int32_t itemName, const std::string& attribute) {
    // The attribute text enters the regular expression unescaped; [^>] keeps the match inside the
    // tag.
    const std::string attributes = attribute.empty() ? "[^>]*?" : "[^>]*?" + attribute + "[^>]*?";
    const std::regex item("<Item name=\"" + std::to_string(itemName) + "\"" + attributes + "(/>|>([^<]*)</Item>)");
    std::smatch match;
    if (!std::regex_search(body, match, item))
        return "(none)";
    // A self-closing Item leaves group 2 unmatched, which reads as "".
    return match[2].str();
}

} // namespace testsupport
