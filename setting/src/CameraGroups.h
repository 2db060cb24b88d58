/*
 * Compile-time lists pair a setting id with the byte offset of its block inside a larger record,
 * so group code can check, write or fill the record by walking a list. The small lists count
 * offsets from their own block; joined and shifted then build the channel-wide lists by adding the
 * place where that block sits in the channel. CameraRecords.cpp checks and writes with
 * kCameraWriteMembers and reads with kCameraReadMembers. An offset carries no type, so an id must
 * keep pointing at the block its field table describes.
 */
#pragma once

#include <array>
#include <cstddef>

#include "GroupMemberLists.h"
#include "QuorSetting.h"
#include "SettingBlocks.h"

// The members of the camera family's groups at their positions in the group's block, in write order.
namespace quorsetting::cameragroups {

inline constexpr std::array<GroupMember, 5> kAnalogMembers{{
    {2110001, offsetof(AnalogCameraBlock, videoAdjust)},
    {2110002, offsetof(AnalogCameraBlock, fourWords)},
    {2110003, offsetof(AnalogCameraBlock, audio)},
    {2110004, offsetof(AnalogCameraBlock, motion)},
    {2110005, offsetof(AnalogCameraBlock, masks)},
}};

// Sensors and relays share the CameraIoList layout, so this list and the next hold equal offsets
// and only the ids tell them apart.
inline constexpr std::array<GroupMember, 2> kSensorListMembers{{
    {2121001, offsetof(CameraIoList, points)},
    {2121002, offsetof(CameraIoList, names)},
}};

inline constexpr std::array<GroupMember, 2> kRelayListMembers{{
    {2122001, offsetof(CameraIoList, points)},
    {2122002, offsetof(CameraIoList, names)},
}};

// Offsets add up through the nesting: the sensor names lie at names in CameraIoList, plus sensors
// here, plus ip once kCameraWriteMembers shifts this list.
inline constexpr auto kIpMembers = joined(std::array<GroupMember, 4>{{
                                              {2120001, offsetof(IpCameraBlock, videoAdjust)},
                                              {2120002, offsetof(IpCameraBlock, streams)},
                                              {2120003, offsetof(IpCameraBlock, audioOn)},
                                              {2120004, offsetof(IpCameraBlock, sixWords)},
                                          }},
                                          shifted(kSensorListMembers, offsetof(IpCameraBlock, sensors)),
                                          shifted(kRelayListMembers, offsetof(IpCameraBlock, relays)));

inline constexpr std::array<GroupMember, 3> kScheduleMembers{{
    {2130001, offsetof(CameraRecordScheduleBlock, preEventSeconds)},
    {2130002, offsetof(CameraRecordScheduleBlock, triggers)},
    {2130003, offsetof(CameraRecordScheduleBlock, week)},
}};

// What a camera write sends: every block but the general one.
inline constexpr auto kCameraWriteMembers =
    joined(std::array<GroupMember, 1>{{{2100001, offsetof(CameraSettingRecord, connection)}}},
           shifted(kAnalogMembers, offsetof(CameraSettingRecord, analog)),
           shifted(kIpMembers, offsetof(CameraSettingRecord, ip)),
           shifted(kScheduleMembers, offsetof(CameraSettingRecord, schedule)));

// What a camera read fills: every block.
inline constexpr auto kCameraReadMembers =
    joined(kCameraWriteMembers,
           std::array<GroupMember, 1>{{{2100002, offsetof(CameraSettingRecord, general)}}});

// The video analytics record, written whole by one action.
inline constexpr std::array<GroupMember, 5> kIvaMembers{{
    {2140001, offsetof(IvaSettingRecord, selection)},
    {2140002, offsetof(IvaSettingRecord, crossLine)},
    {2140003, offsetof(IvaSettingRecord, tampering)},
    {2140004, offsetof(IvaSettingRecord, missingObject)},
    {2140005, offsetof(IvaSettingRecord, suspiciousObject)},
}};

} // namespace quorsetting::cameragroups
