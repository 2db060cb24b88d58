/*
 * Lays out the PTZ blocks as field tables that tie an item kind and key to a position in a block.
 * Entries serve both directions unless marked read-only, in which case a reply fills them and a
 * write leaves them out. The preset rows also depend on a count held in their own block.
 */
#include "PtzRecords.h"

#include <cstddef>

#include "QuorSetting.h"

namespace quorsetting {

namespace {

using PtzConnection = PtzConnectionBlock;
using Presets = PtzPresetBlock;
using AutoPan = PtzAutoPanBlock;
using Speed = PtzSpeedBlock;

constexpr int32_t kPresetRows = 256;

constexpr SettingField kEnabledFields[] = {numberField(38, "type=64", 0)};

constexpr SettingField kPtzConnectionFields[] = {
    numberField(21, "", offsetof(PtzConnection, comPort)),
    numberField(25, "", offsetof(PtzConnection, address)),
    numberField(10, "", offsetof(PtzConnection, baudRate)),
    numberField(91, "", offsetof(PtzConnection, protocol)),
};

// The presets the count names go out, at most the 256 the block holds; a count of 0 or less sends none.
constexpr SettingField presetRows(SettingField field) {
    return withFlags(countedRows(field, kPresetRows, offsetof(Presets, presetCount)),
                     kNegativeCountSendsNone);
}

// The count is not sent as an item, yet a write needs it set: with 3 in it, the dwell times and
// texts of rows 0 to 2 go out and the other rows stay behind.
constexpr SettingField kPresetFields[] = {
    numberField(38, "type=77", offsetof(Presets, k38t77)),
    readOnly(numberField(70, "type=63", offsetof(Presets, presetCount))),
    presetRows(numberField(36, "", offsetof(Presets, dwellTimes))),
    presetRows(textField(69, "", offsetof(Presets, k69), sizeof Presets::k69[0])),
};

// All 64 cells go out; a reply's cells are read only from a key with unit 1.
constexpr SettingField tourCells() {
    SettingField cells{6, "", ValueForm::DigitList, offsetof(AutoPan, tourPresets),
                       sizeof AutoPan::tourPresets};
    // The two flags act on opposite directions, one on what a write sends and the other on which
    // reply keys are accepted.
    return withFlags(cells, kAllDigits | kUnitOneRequired);
}

constexpr SettingField kAutoPanFields[] = {
    numberField(38, "type=9", offsetof(AutoPan, autoPanOn)),
    numberField(38, "type=116", offsetof(AutoPan, restoreAutoPan)),
    numberField(54, "type=9", offsetof(AutoPan, restoreAutoPanTime)),
    numberField(70, "type=9", offsetof(AutoPan, k70t9)),
    tourCells(),
};

// A write sends only the kind-109 number; the kind-70 one is filled by replies.
constexpr SettingField kSpeedFields[] = {
    readOnly(numberField(70, "type=105", offsetof(Speed, k70t105))),
    numberField(109, "", offsetof(Speed, speed)),
};

} // namespace

extern const FieldTable kPtzEnabledTable{kEnabledFields};
extern const FieldTable kPtzConnectionTable{kPtzConnectionFields};
extern const FieldTable kPtzPresetTable{kPresetFields};
extern const FieldTable kPtzAutoPanTable{kAutoPanFields};
extern const FieldTable kPtzSpeedTable{kSpeedFields};

} // namespace quorsetting
