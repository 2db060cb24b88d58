/*
 * Maps the condition blocks of an alarm rule onto setting items, with constant rows for the
 * members and one exported table per block. Rows of one kind are told apart by their key text, and
 * lists and arrays reach as far as a count word or a fixed number of rows says. Offsets count from
 * the start of the block, so a table fits only the block its rows were built from.
 */
#include "AlarmConditionRecords.h"

#include "AlarmFields.h"
#include "QuorSetting.h"

namespace quorsetting {

namespace {

using namespace alarmfields;
using Cameras = AlarmCameraConditionBlock;
using Sensors = AlarmSensorConditionBlock;
using System = AlarmSystemConditionBlock;
using Pos = AlarmPosKeywordBlock;

// Four digit lists share cameraCount, which also has its own row at the top, so one count governs
// motion, videoLoss, k22t6 and analytics together. crossLine is two words, keyed index=0 and
// index=1 before type=147.
constexpr SettingField kAlarmCameraFields[] = {
    number(70, "type=14", offsetof(Cameras, cameraCount)),
    number(54, "type=53", offsetof(Cameras, motionDuration)),
    digitList(22, "type=53", offsetof(Cameras, motion), sizeof Cameras::motion,
              offsetof(Cameras, cameraCount)),
    number(54, "type=93", offsetof(Cameras, videoLossDuration)),
    digitList(22, "type=93", offsetof(Cameras, videoLoss), sizeof Cameras::videoLoss,
              offsetof(Cameras, cameraCount)),
    digitList(22, "type=6", offsetof(Cameras, k22t6), sizeof Cameras::k22t6, offsetof(Cameras, cameraCount)),
    digitList(22, "type=155", offsetof(Cameras, analytics), sizeof Cameras::analytics,
              offsetof(Cameras, cameraCount)),
    indexedNumbers(38, "type=147", offsetof(Cameras, crossLine), 2),
    number(38, "type=152", offsetof(Cameras, tampering)),
    number(38, "type=149", offsetof(Cameras, missingObject)),
    number(38, "type=150", offsetof(Cameras, suspiciousObject)),
    number(54, "type=87", offsetof(Cameras, analyticsDuration)),
};

// The block goes on when the sensor count alone fails to queue.
constexpr SettingField kSensorFields[] = {
    number(70, "type=75", offsetof(Sensors, sensorCount), kMayFailToQueue),
    digitList(22, "type=100", offsetof(Sensors, high), sizeof Sensors::high, offsetof(Sensors, sensorCount)),
    digitList(22, "type=101", offsetof(Sensors, low), sizeof Sensors::low, offsetof(Sensors, sensorCount)),
    digitRows(22, "type=96", offsetof(Sensors, cameraSensorHigh), sizeof Sensors::cameraSensorHigh[0], 36,
              offsetof(Sensors, cameraSensorCount)),
    digitRows(22, "type=97", offsetof(Sensors, cameraSensorLow), sizeof Sensors::cameraSensorLow[0], 36,
              offsetof(Sensors, cameraSensorCount)),
    number(54, "type=87", offsetof(Sensors, duration)),
};

// In the order the recorder takes them.
constexpr SettingField kSystemFields[] = {
    number(38, "type=84", offsetof(System, systemReboot)),
    number(38, "type=1", offsetof(System, abnormalReboot)),
    number(38, "type=30", offsetof(System, k38t30)),
    number(38, "type=39", offsetof(System, k38t39)),
    number(122, "type=39 unit=5", offsetof(System, k122t39)),
    number(115, "type=39", offsetof(System, k115t39)),
    number(38, "type=38", offsetof(System, hardDiskFailure)),
    number(38, "type=85", offsetof(System, k38t85)),
    number(122, "type=84 unit=5", offsetof(System, k122t84)),
    number(115, "type=84", offsetof(System, k115t84)),
    number(38, "type=67", offsetof(System, recordingStopped)),
};

// Text i of keywords and word i of keywordWords go under the same index but different kinds:
// index=3 is kind 56 for the text and kind 57 for the word. Both row counts are written as 10 and
// must stay in step with the arrays.
constexpr SettingField kPosFields[] = {
    digitList(17, "", offsetof(Pos, cameras), sizeof Pos::cameras, offsetof(Pos, cameraCount), true),
    number(70, "type=47", offsetof(Pos, k70t47)),
    textRows(56, offsetof(Pos, keywords), sizeof Pos::keywords[0], 10),
    indexedNumbers(57, "", offsetof(Pos, keywordWords), 10),
};

// Word 0 lies at the start of k74 and word 1 four bytes on.
constexpr SettingField kAlarmTwoWordFields[] = {
    indexedNumbers(74, "", offsetof(AlarmTwoWordBlock, k74), 2),
};

} // namespace

extern const FieldTable kAlarmCameraConditionTable{kAlarmCameraFields};
extern const FieldTable kAlarmSensorConditionTable{kSensorFields};
extern const FieldTable kAlarmSystemConditionTable{kSystemFields};
extern const FieldTable kAlarmPosKeywordTable{kPosFields};
extern const FieldTable kAlarmTwoWordTable{kAlarmTwoWordFields};

} // namespace quorsetting
