#pragma once

#include <array>
#include <cstddef>

#include "QuorSetting.h"
#include "SettingBlocks.h"

// The members of the PTZ family's two records at their positions, in write order.
namespace quorsetting::ptzgroups {

inline constexpr std::array<GroupMember, 5> kAnalogMembers{{
    {5100001, offsetof(PtzAnalogRecord, ptzEnabled)},
    {5100002, offsetof(PtzAnalogRecord, connection)},
    {5100003, offsetof(PtzAnalogRecord, presets)},
    {5100004, offsetof(PtzAnalogRecord, autoPan)},
    {5100005, offsetof(PtzAnalogRecord, speed)},
}};

inline constexpr std::array<GroupMember, 4> kIpMembers{{
    {5200001, offsetof(PtzIpRecord, ptzEnabled)},
    {5200002, offsetof(PtzIpRecord, presets)},
    {5200003, offsetof(PtzIpRecord, autoPan)},
    {5200004, offsetof(PtzIpRecord, speed)},
}};

} // namespace quorsetting::ptzgroups
