/*
 * Keeps the monitor roles in one static table and moves them to and from the settings, where a
 * role is stored by name and not by number. Constructing an object resets the table that all
 * objects share, so unsaved changes in it are lost. Saving relies on the screen count taken by the
 * last load.
 */
#include "core/IfMonitorSetting.h"

#include <QGuiApplication>
#include <QStringList>

#include <algorithm>

#include "core/AppType.h"
#include "core/SettingUtility.h"

namespace {

constexpr char kMonitorApplication[] = "CMSMonitor";
constexpr char kAppTypeKey[] = "APPTYPE";

std::unique_ptr<QSettings> openMonitorSettings() {
    return openSettings(QLatin1String(kOrganisationName), QLatin1String(kMonitorApplication));
}

// Keeps loops inside the role array: six screens give 4, two give 2.
int coveredMonitors(int screenCount) {
    return std::min(screenCount, IfMonitorSetting::kMonitorCount);
}

} // namespace

IfMonitorSetting::IfMonitorSetting() {
    getMonitorInfo() = MonitorInfo{};
    load();
}

IfMonitorSetting::MonitorInfo& IfMonitorSetting::getMonitorInfo() {
    static MonitorInfo info;
    return info;
}

void IfMonitorSetting::load() {
    load(static_cast<int>(QGuiApplication::screens().size()));
}

void IfMonitorSetting::load(int screenCount) {
    MonitorInfo& info = getMonitorInfo();
    info.screenCount = screenCount;
    const auto settings = openMonitorSettings();
    const QStringList groups = settings->childGroups();
    if (groups.isEmpty()) {
        std::fill_n(info.appTypes, coveredMonitors(screenCount), -1);
        return;
    }
    // The roles go to the monitors in the groups' sorted order, as the file is written.
    const int stored = std::min(static_cast<int>(groups.size()), kMonitorCount);
    // Bounded by the stored groups, not by the screen count; entries beyond them keep what the
    // table held.
    for (int monitor = 0; monitor < stored; ++monitor) {
        const QString name = settings->value(groups.at(monitor) + QLatin1Char('/') + QLatin1String(kAppTypeKey),
                                             QString()).toString();
        info.appTypes[monitor] = getAppTypeByName(name);
    }
}

bool IfMonitorSetting::save() {
    const MonitorInfo& info = getMonitorInfo();
    const auto settings = openMonitorSettings();
    for (int monitor = 0; monitor < coveredMonitors(info.screenCount); ++monitor) {
        // Gives one group for each monitor, such as "Monitor0/APPTYPE", which load finds again
        // through childGroups.
        settings->setValue(QStringLiteral("Monitor%1/").arg(monitor) + QLatin1String(kAppTypeKey),
                           getAppTypeName(info.appTypes[monitor]));
    }
    return writeSettingsOut(*settings);
}
