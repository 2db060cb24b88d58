#pragma once

#include <string>

namespace mainwindowtest {

// An alarm status notification as the recorder pushes it: the alarm message service's class id routes it to
// that service of the recorder's device.
inline const std::string kAlarmStatusNotification =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"1\" uid=\"9\">\n<Notify name=\"20\">\n"
    "<Item name=\"120\">2</Item><Item name=\"17\">0102</Item>\n"
    "<Item name=\"110\">5</Item></Notify>\n</Action>\n";

} // namespace mainwindowtest
