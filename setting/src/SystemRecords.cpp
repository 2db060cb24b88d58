/*
 * Describes the recorder's versions, device information, system information, clock and factory
 * reset as constant field tables, with no code that runs per record. A row gives the item kind,
 * the key text, the form of the value, and the offset and size of the member that holds it. The
 * tables at the end wrap these arrays and are what other code links against. Since rows address
 * members by offset, the records must stay standard-layout types, and a changed member type needs
 * its row's form and size changed as well.
 */
#include "SystemRecords.h"

#include <cstddef>

#include "QuorSetting.h"

namespace quorsetting {

namespace {

// Three texts share kind 125 and differ only in the type of their key, so a new text of this kind
// needs a type of its own. The sizes are taken from the members themselves, which works without an
// object because sizeof does not evaluate its operand; a resized buffer is therefore picked up
// here without an edit.
constexpr SettingField kVersionFields[] = {
    {125, "type=32", ValueForm::Text, offsetof(VersionRecord, firmwareVersion),
     sizeof(VersionRecord::firmwareVersion)},
    {125, "type=44", ValueForm::Text, offsetof(VersionRecord, ipCameraModuleVersion),
     sizeof(VersionRecord::ipCameraModuleVersion)},
    {125, "type=142", ValueForm::Text, offsetof(VersionRecord, k125t142), sizeof(VersionRecord::k125t142)},
    {66, "", ValueForm::Text, offsetof(VersionRecord, k66), sizeof(VersionRecord::k66)},
};

// Neither kind nor key is unique on its own here. The key type=106 occurs with kinds 38, 70 and 66
// and leads to three different members, the last of them a text. Number rows state sizeof(int32_t)
// by hand, unlike the text rows, so a number member has to stay exactly 32 bits wide or its row no
// longer fits it.
constexpr SettingField kDeviceInformationFields[] = {
    {147, "", ValueForm::Text, offsetof(DeviceInformationRecord, k147),
     sizeof(DeviceInformationRecord::k147)},
    {146, "", ValueForm::Text, offsetof(DeviceInformationRecord, k146),
     sizeof(DeviceInformationRecord::k146)},
    {148, "", ValueForm::Text, offsetof(DeviceInformationRecord, k148),
     sizeof(DeviceInformationRecord::k148)},
    {125, "", ValueForm::Text, offsetof(DeviceInformationRecord, k125),
     sizeof(DeviceInformationRecord::k125)},
    {70, "type=14", ValueForm::Number, offsetof(DeviceInformationRecord, k70t14), sizeof(int32_t)},
    {38, "type=44", ValueForm::Number, offsetof(DeviceInformationRecord, k38t44), sizeof(int32_t)},
    {38, "type=106", ValueForm::Number, offsetof(DeviceInformationRecord, k38t106), sizeof(int32_t)},
    {70, "type=104", ValueForm::Number, offsetof(DeviceInformationRecord, k70t104), sizeof(int32_t)},
    {70, "type=110", ValueForm::Number, offsetof(DeviceInformationRecord, k70t110), sizeof(int32_t)},
    {70, "type=111", ValueForm::Number, offsetof(DeviceInformationRecord, k70t111), sizeof(int32_t)},
    {44, "", ValueForm::Number, offsetof(DeviceInformationRecord, k44), sizeof(int32_t)},
    {145, "", ValueForm::Text, offsetof(DeviceInformationRecord, k145),
     sizeof(DeviceInformationRecord::k145)},
    {149, "", ValueForm::Text, offsetof(DeviceInformationRecord, k149),
     sizeof(DeviceInformationRecord::k149)},
    {70, "type=75", ValueForm::Number, offsetof(DeviceInformationRecord, k70t75), sizeof(int32_t)},
    {70, "type=69", ValueForm::Number, offsetof(DeviceInformationRecord, k70t69), sizeof(int32_t)},
    {21, "", ValueForm::Text, offsetof(DeviceInformationRecord, k21), sizeof(DeviceInformationRecord::k21)},
    {38, "type=107", ValueForm::Number, offsetof(DeviceInformationRecord, k38t107), sizeof(int32_t)},
    {38, "type=108", ValueForm::Number, offsetof(DeviceInformationRecord, k38t108), sizeof(int32_t)},
    {38, "type=109", ValueForm::Number, offsetof(DeviceInformationRecord, k38t109), sizeof(int32_t)},
    {70, "type=82", ValueForm::Number, offsetof(DeviceInformationRecord, k70t82), sizeof(int32_t)},
    {70, "type=55", ValueForm::Number, offsetof(DeviceInformationRecord, k70t55), sizeof(int32_t)},
    {70, "type=106", ValueForm::Number, offsetof(DeviceInformationRecord, k70t106), sizeof(int32_t)},
    {66, "type=106", ValueForm::Text, offsetof(DeviceInformationRecord, k66t106),
     sizeof(DeviceInformationRecord::k66t106)},
};

// The twelve indexed texts are fields of their own: a key index outside 0 to 11 matches none of them.
constexpr SettingField kSystemInformationFields[] = {
    {9, "type=66", ValueForm::Number, offsetof(SystemInformationRecord, receivedBandwidth), sizeof(int32_t)},
    {9, "type=74", ValueForm::Number, offsetof(SystemInformationRecord, transmittingBandwidth),
     sizeof(int32_t)},
    {115, "type=84", ValueForm::Text, offsetof(SystemInformationRecord, temperature),
     sizeof(SystemInformationRecord::temperature)},
    {39, "", ValueForm::Text, offsetof(SystemInformationRecord, k39), sizeof(SystemInformationRecord::k39)},
    {122, "", ValueForm::Number, offsetof(SystemInformationRecord, temperatureUnit), sizeof(int32_t)},
    {70, "type=37", ValueForm::Number, offsetof(SystemInformationRecord, k70t37), sizeof(int32_t)},
    {115, "type=39 index=0", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 0 * 32, 32},
    {115, "type=39 index=1", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 1 * 32, 32},
    {115, "type=39 index=2", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 2 * 32, 32},
    {115, "type=39 index=3", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 3 * 32, 32},
    {115, "type=39 index=4", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 4 * 32, 32},
    {115, "type=39 index=5", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 5 * 32, 32},
    {115, "type=39 index=6", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 6 * 32, 32},
    {115, "type=39 index=7", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 7 * 32, 32},
    {115, "type=39 index=8", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 8 * 32, 32},
    {115, "type=39 index=9", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 9 * 32, 32},
    {115, "type=39 index=10", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 10 * 32, 32},
    {115, "type=39 index=11", ValueForm::Text, offsetof(SystemInformationRecord, k115t39) + 11 * 32, 32},
};

// The offset is 0 because the record passed with this table is a bare KyvTime, not a struct around
// one. Kind and key are the same as for writing; only the value form differs, which is why the
// clock needs two tables.
constexpr SettingField kClockReadFields[] = {
    {28, "type=84 unit=6", ValueForm::OsTimeTextCountingDashes, 0, sizeof(KyvTime)}};
constexpr SettingField kClockWriteFields[] = {
    {28, "type=84 unit=6", ValueForm::OsTimeText, 0, sizeof(KyvTime)}};
// The record is a single int32_t, so a caller passes the address of the number itself.
constexpr SettingField kFactoryResetFields[] = {{38, "type=153", ValueForm::Number, 0, sizeof(int32_t)}};

} // namespace

extern const FieldTable kVersionTable{kVersionFields};
extern const FieldTable kDeviceInformationTable{kDeviceInformationFields};
// The indexed texts are placed with a hand-written stride of 32 bytes: index 3 starts at byte 96
// of k115t39, and index 11 at byte 352, ending at 384. The member must therefore keep twelve rows
// of 32 bytes, and a change to its row width has to be made in both the offsets and the sizes of
// those rows.
extern const FieldTable kSystemInformationTable{kSystemInformationFields};
extern const FieldTable kClockReadTable{kClockReadFields};
extern const FieldTable kClockWriteTable{kClockWriteFields};
extern const FieldTable kFactoryResetTable{kFactoryResetFields};

} // namespace quorsetting
