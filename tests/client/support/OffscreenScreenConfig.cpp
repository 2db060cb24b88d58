#include "OffscreenScreenConfig.h"

#include <fstream>

namespace testsupport {

std::string writeOffscreenScreens(const std::string& folder, int count, int width, int height) {
    const std::string path = folder + "/screens-" + std::to_string(count) + "-" + std::to_string(width) + "x" +
                             std::to_string(height) + ".json";
    std::ofstream file(path);
    file << "{\"synchronousWindowSystemEvents\": true, \"windowFrameMargins\": false, \"screens\": [";
    for (int screen = 0; screen < count; ++screen) {
        file << (screen == 0 ? "" : ", ") << "{\"name\": \"screen" << screen << "\", \"x\": " << screen * width
             << ", \"y\": 0, \"width\": " << width << ", \"height\": " << height
             << ", \"logicalDpi\": 96, \"logicalBpi\": 96, \"dpr\": 1}";
    }
    file << "]}\n";
    return path;
}

} // namespace testsupport
