#pragma once

// The emulator options of the schedule pages' recorder: four cameras, of which the store's account "ops"
// (password "s3cret") may see cameras 0 and 2 (counted from 0), with the camera right but not the alarm right;
// camera 0 records 5 seconds before and 10 after an event, and every day of its week grid starts with the
// values 0 to 4, the rest 0; the alarm schedule alternates 0 and 1 over each day.

#include <string>
#include <vector>

namespace usertest {

inline std::vector<std::string> scheduleRecorderOptions() {
    std::vector<std::string> options = {"--port", "0"};
    std::vector<std::string> settings = {
        "4000001/-1/70:1",           "4000001/-1/62:16",         "4000001/-1/121/index=0:4",
        "4100001/4/120:0",           "4100001/4/123:ops",        "4100001/4/75:s3cret",
        "4100001/4/17/unit=1/number=4:1010",                     "4100002/4/14:1",
        "2000001/-1/70:4",           "2000001/-1/62:4",          "2000001/-1/121/index=0:0",
        "2000001/-1/121/index=1:1",  "2000001/-1/121/index=2:2", "2000001/-1/121/index=3:3",
        "2130001/0/54/type=80:5",    "2130001/0/54/type=25:10",
    };
    for (int day = 0; day < 7; ++day) {
        settings.push_back("2130003/0/100/index=" + std::to_string(day) +
                           "/number=24/unit=1:012340000000000000000000");
        settings.push_back("3100002/-1/100/index=" + std::to_string(day) +
                           "/number=24/unit=1:010101010101010101010101");
    }
    for (const std::string& setting : settings) {
        options.insert(options.end(), {"--setting", setting});
    }
    return options;
}

} // namespace usertest
