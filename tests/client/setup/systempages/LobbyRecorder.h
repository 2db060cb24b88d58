#pragma once

// The emulator options of the recorder "Lobby" of the system pages' end-to-end checks: interface 0 by DHCP
// at 192.0.2.30, interface 1 static at 192.0.2.40, one single disk with 900 GB free, language 0 with
// "English" first in the capability's list, the clock at 2024-01-02 03:04:05 UTC, 1000 and 2000 bytes per
// second received and transmitted, 41 degrees Celsius, versions "1.2.3" and "4.5.6". The capability file is
// served from `downloadFolder`, which the call fills.

#include <filesystem>
#include <string>
#include <vector>

namespace setuptest {

inline std::vector<std::string> lobbyRecorderOptions(const std::string& downloadFolder,
                                                     const std::string& capabilityFile) {
    const std::filesystem::path served =
        std::filesystem::path(downloadFolder) / "capability/server/System.xml";
    std::filesystem::create_directories(served.parent_path());
    std::filesystem::copy_file(capabilityFile, served, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> options = {"--user", "ops:s3cret",        "--port",
                                        "0",      "--download-folder", downloadFolder};
    const std::vector<std::string> replies = {"47=0/-1/28/type=84/unit=6:LINUX-1704164645-0",
                                              "52=0/-1/146:NVR-16",
                                              "40=0/-1/9/type=66:1000",
                                              "40=0/-1/9/type=74:2000",
                                              "40=0/-1/115/type=84:41",
                                              "40=0/-1/122:0"};
    for (const std::string& reply : replies) {
        options.insert(options.end(), {"--setting-reply", reply});
    }
    const std::vector<std::string> settings = {
        "1200001/-1/69:Lobby",
        "1210001/0/120/type=55:2",
        "1210002/0/55:192.0.2.20",
        "1210003/0/55:192.0.2.30",
        "1210003/0/61:255.255.255.0",
        "1210003/0/47:192.0.2.1",
        "1210001/1/120/type=55:1",
        "1210002/1/55:192.0.2.40",
        "1210002/1/61:255.255.255.0",
        "1210002/1/47:192.0.2.1",
        "1100001/-1/70:1",
        "1100001/-1/62:64",
        "1100001/-1/121/index=0:5",
        "1100003/5/69:sata-1",
        "1100003/5/122:GB",
        "1100003/5/110:1",
        "1100003/5/120/type=112:1",
        "1100003/5/32:2000",
        "1100003/5/45:900",
        "1300001/-1/58:0",
        "1000001/-1/125/type=32:1.2.3",
        "1000001/-1/125/type=44:4.5.6",
    };
    for (const std::string& setting : settings) {
        options.insert(options.end(), {"--setting", setting});
    }
    return options;
}

} // namespace setuptest
