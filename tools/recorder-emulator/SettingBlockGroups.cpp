/*
 * Widens the network interface group to its five block groups and returns others alone.
 */
#include "SettingBlockGroups.h"

namespace emulator {

namespace {

constexpr int kNetworkInterface = 1210000;

} // namespace

std::vector<int> answeringGroups(int group) {
    if (group == kNetworkInterface)
        return {1210001, 1210002, 1210003, 1210004, 1210005};
    return {group};
}

} // namespace emulator
