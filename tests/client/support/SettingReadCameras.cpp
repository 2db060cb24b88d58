/*
 * Runs one regular expression over each request body and appends the camera number of each match
 * to a single list, keeping duplicates.
 */
#include "SettingReadCameras.h"

#include <regex>

namespace testsupport {

std::vector<int> settingReadCameras(const std::vector<std::string>& requests) {
    std::vector<int> cameras;
    // Takes groups 2100000 to 2999999, with `group` before `uid` in the same tag: group="2100001"
    // uid="3" yields 3, while group 2000001 is passed over because its second digit is 0.
    const std::regex request("<Request[^>]*group=\"(2[1-9]\\d{5})\"[^>]*uid=\"(-?\\d+)\"");
    for (const std::string& body : requests) {
        for (auto match = std::sregex_iterator(body.begin(), body.end(), request);
             match != std::sregex_iterator(); ++match) {
            cameras.push_back(std::stoi((*match)[2].str()));
        }
    }
    return cameras;
}

} // namespace testsupport
