#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The bodies among `bodies` (recorded search requests) whose Request has this name, in order.
std::vector<std::string> requestsNamed(const std::vector<std::string>& bodies, int32_t requestName);

// The text of the first Item of the name (and, when given, the attribute text) in a request body;
// "(none)" when there is no such Item, "" for an Item without text.
std::string itemText(const std::string& body, int32_t itemName, const std::string& attribute = {});

} // namespace testsupport
