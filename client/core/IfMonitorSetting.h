#pragma once

// The monitor roles of the "CMSMonitor" settings: the screen count and the role (AppType, -1 for none) of
// monitors 0 to 3, kept in one process-wide table. The main window and the setup pages read and change the
// table through getMonitorInfo(), then save(). GUI thread only.
class IfMonitorSetting {
public:
    static constexpr int kMonitorCount = 4;

    struct MonitorInfo {
        int screenCount = 0;
        int appTypes[kMonitorCount] = {-1, -1, -1, -1};
    };

    // Resets the table, then loads it.
    IfMonitorSetting();

    // Takes the desktop's screen count, then the roles stored for it.
    void load();
    // The same with a screen count the caller gives.
    void load(int screenCount);
    // Writes the role names of the monitors the screen count covers, at most four; false when the file could
    // not be written (it is then left as it was).
    bool save();

    static MonitorInfo& getMonitorInfo();
};
