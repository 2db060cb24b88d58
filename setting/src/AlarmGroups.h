/*
 * Builds, at compile time, the lists of member ids and offsets that let a whole alarm block be
 * handled part by part. The lists of inner blocks are shifted by the place of that block in the
 * one around it and joined with their neighbours, up to the full rule. Offsets are thus relative
 * to the record a list is made for, and a list must not be used with a pointer to another level.
 */
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "QuorSetting.h"
#include "GroupMemberLists.h"
#include "SettingBlocks.h"

// The members of the alarm family's groups at their positions in the group's block, in write order.
namespace quorsetting::alarmgroups {

inline constexpr std::array<GroupMember, 3> kOtherConditionMembers{{
    {3111001, offsetof(AlarmOtherConditionBlock, system)},
    {3111002, offsetof(AlarmOtherConditionBlock, posKeywords)},
    {3111003, offsetof(AlarmOtherConditionBlock, twoWords)},
}};

// The three other-condition members are rebased from AlarmOtherConditionBlock to
// AlarmConditionBlock, giving five in all.
inline constexpr auto kConditionMembers =
    joined(std::array<GroupMember, 2>{{
               {3110001, offsetof(AlarmConditionBlock, cameras)},
               {3110002, offsetof(AlarmConditionBlock, sensors)},
           }},
           shifted(kOtherConditionMembers, offsetof(AlarmConditionBlock, other)));

inline constexpr std::array<GroupMember, 4> kMailMembers{{
    {3121001, offsetof(AlarmMailBlock, on)},
    {3121002, offsetof(AlarmMailBlock, server)},
    {3121003, offsetof(AlarmMailBlock, message)},
    {3121004, offsetof(AlarmMailBlock, snapshot)},
}};

// The mail members stand between 3120006 and 3120007, so the ids do not rise steadily through this
// list and it cannot be searched as a sorted one.
inline constexpr auto kActionMembers = joined(std::array<GroupMember, 6>{{
                                                  {3120001, offsetof(AlarmActionBlock, emap)},
                                                  {3120002, offsetof(AlarmActionBlock, spotMonitor)},
                                                  {3120003, offsetof(AlarmActionBlock, enlargeView)},
                                                  {3120004, offsetof(AlarmActionBlock, relay)},
                                                  {3120005, offsetof(AlarmActionBlock, cameraRelay)},
                                                  {3120006, offsetof(AlarmActionBlock, warningSound)},
                                              }},
                                              shifted(kMailMembers, offsetof(AlarmActionBlock, mail)),
                                              std::array<GroupMember, 4>{{
                                                  {3120007, offsetof(AlarmActionBlock, ftp)},
                                                  {3120008, offsetof(AlarmActionBlock, cameraList)},
                                                  {3120009, offsetof(AlarmActionBlock, ptzPreset)},
                                                  {3120010, offsetof(AlarmActionBlock, k78)},
                                              }});

// Offsets add up level by level: member 3111001 ends at offsetof(AlarmRuleRecord, conditions) +
// offsetof(AlarmConditionBlock, other) + offsetof(AlarmOtherConditionBlock, system). The list has
// 3 + 5 + 14 = 22 members.
inline constexpr auto kRuleMembers = joined(std::array<GroupMember, 3>{{
                                                {3100001, offsetof(AlarmRuleRecord, header)},
                                                {3100002, offsetof(AlarmRuleRecord, schedule)},
                                                {3100003, offsetof(AlarmRuleRecord, reset)},
                                            }},
                                            shifted(kConditionMembers, offsetof(AlarmRuleRecord, conditions)),
                                            shifted(kActionMembers, offsetof(AlarmRuleRecord, actions)));

// The rule members again, each in the rule its item's index matches in the list's rules.
template <size_t N>
constexpr std::array<GroupMember, N> asListEntries(const std::array<GroupMember, N>& members) {
    std::array<GroupMember, N> entries = members;
    // The old offset moves to the last place and the rule size becomes the step between entries:
    // {3100002, S} turns into {3100002, 0, sizeof(AlarmRuleRecord), 0, S}. The braces build a new
    // value before the assignment, so member.offset is still the old one when read.
    for (GroupMember& member : entries)
        member = {member.id, 0, sizeof(AlarmRuleRecord), 0, member.offset};
    return entries;
}

inline constexpr auto kAlarmListMembers = asListEntries(kRuleMembers);

} // namespace quorsetting::alarmgroups
