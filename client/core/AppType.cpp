/*
 * Translates between a monitor's role number and its stored name through one table, where a name's
 * position is its number.
 */
#include "core/AppType.h"

#include <iterator>

namespace {

// The order must follow the AppType values: "EMAP" stands at position 3, which is APPTYPE_EMAP.
constexpr const char* kAppTypeNames[] = {"DISABLE", "PREVIEW", "PLAYBACK", "EMAP",
                                         "EVENTLOG", "POS", "ALARM", "SETUP"};
constexpr int kAppTypeCount = static_cast<int>(std::size(kAppTypeNames));

} // namespace

int getAppTypeByName(const QString& name) {
    for (int appType = 0; appType < kAppTypeCount; ++appType) {
        if (name == QLatin1String(kAppTypeNames[appType]))
            return appType;
    }
    return -1;
}

QString getAppTypeName(int appType) {
    if (appType < 0 || appType >= kAppTypeCount)
        return {};
    return QString::fromLatin1(kAppTypeNames[appType]);
}
