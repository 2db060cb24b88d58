/*
 * Describes the camera's image, audio, stream and naming blocks as data: each entry ties a numeric
 * kind and a key text to a byte offset, a value form and, for arrays, a row count. The constexpr
 * arrays feed the FieldTable objects at the end, which are what other code uses. Where a value
 * travels under different kinds or keys in each direction, a writeOnly and a readOnly entry share
 * one offset. Counted rows depend on a count word in the same block, so that word must hold a
 * sensible number before a write.
 */
#include "CameraImageRecords.h"

#include "QuorSetting.h"

namespace quorsetting {

namespace {

using Adjust = CameraVideoAdjustBlock;
using FourWords = CameraFourWordBlock;
using Audio = AnalogCameraAudioBlock;
using Motion = CameraMotionRegionBlock;
using Masks = CameraMaskRegionBlock;
using Streams = CameraStreamBlock;
using SixWords = CameraSixWordBlock;
using Names = CameraIoNameBlock;

// `rows` fields of four 64-bit numbers, row i keyed "index=i" before the key text.
constexpr SettingField wideRows(int32_t kind, const char* key, size_t offset, int32_t rows) {
    // The row size is four slots, so row i starts 4 * i slots after the offset; row 2 starts at
    // slot 8. The array in the block must have exactly this layout, with no padding between rows.
    return {kind, key, ValueForm::WideNumbers, offset, 4 * sizeof(NumberSlot64), rows};
}

// Plain 32-bit numbers in consecutive rows: row 2 lies 8 bytes after the offset.
constexpr SettingField numberRows(int32_t kind, const char* key, size_t offset, int32_t rows) {
    return {kind, key, ValueForm::Number, offset, sizeof(int32_t), rows};
}

// These keys can be empty because no two fields share a kind; a second field of one kind would
// need a key to tell it apart.
constexpr SettingField kAdjustFields[] = {
    numberField(120, "", offsetof(Adjust, selector)),     numberField(12, "", offsetof(Adjust, brightness)),
    numberField(24, "", offsetof(Adjust, contrast)),      numberField(51, "", offsetof(Adjust, hue)),
    numberField(99, "", offsetof(Adjust, saturation)),    numberField(107, "", offsetof(Adjust, sharpness)),
};

// The members carry the number of their kind, so k98 pairs with kind 98; keep the two in step when
// editing.
constexpr SettingField kFourWordFields[] = {
    numberField(98, "", offsetof(FourWords, k98)),
    numberField(93, "", offsetof(FourWords, k93)),
    numberField(62, "", offsetof(FourWords, k62)),
    numberField(64, "", offsetof(FourWords, k64)),
};

// The audio word goes out as one kind and comes back as another.
constexpr SettingField kAudioFields[] = {
    numberField(38, "type=6", offsetof(Audio, audioOn)),
    writeOnly(numberField(53, "", offsetof(Audio, audioWord))),
    readOnly(numberField(31, "", offsetof(Audio, audioWord))),
};

// Row i of the region words belongs beside row i of the regions, so both row counts must stay at
// three together.
constexpr SettingField kMotionFields[] = {
    wideRows(97, "type=53 unit=7", offsetof(Motion, regions), 3),
    numberRows(102, "", offsetof(Motion, regionWords), 3),
};

// Three switches share kind 38 and two region sets share kind 97, so the type in the key is the
// only thing that separates them. The k65 word is sent with an empty key but read under type=22,
// hence its two entries on one offset.
constexpr SettingField kMaskFields[] = {
    numberField(38, "type=50", offsetof(Masks, privacyMaskOn)),
    numberField(38, "type=77", offsetof(Masks, k38t77)),
    numberField(120, "type=15", offsetof(Masks, k120t15)),
    numberField(38, "type=76", offsetof(Masks, k76RegionsOn)),
    writeOnly(numberField(65, "", offsetof(Masks, k65))),
    readOnly(numberField(65, "type=22", offsetof(Masks, k65))),
    wideRows(97, "type=50 unit=7", offsetof(Masks, privacyMasks), 5),
    wideRows(97, "type=76 unit=7", offsetof(Masks, k76Regions), 5),
};

// The per-stream rows go out for the streams the count word names, at most three.
constexpr size_t kStreamCount = offsetof(Streams, streamCount);
// Each counted field gives the offset of row 0 and a limit of three rows. With a stream count of
// 2, rows 0 and 1 go out and row 2 stays behind. Kind 98 appears twice, and its type decides
// whether the value lands in roiOrResolution or resolutionNumber.
constexpr SettingField kStreamFields[] = {
    numberField(71, "", offsetof(Streams, k71)),
    numberField(127, "", offsetof(Streams, videoStandard)),
    numberField(120, "", offsetof(Streams, selector)),
    numberField(137, "", offsetof(Streams, sensorNumber)),
    readOnly(numberField(110, "", offsetof(Streams, k110))),
    numberField(70, "type=82", kStreamCount),
    countedRows(numberField(38, "type=82", offsetof(Streams, streamOn)), 3, kStreamCount),
    countedRows(textField(20, "", offsetof(Streams, codecName), sizeof Streams::codecName[0]), 3, kStreamCount),
    countedRows(numberField(44, "", offsetof(Streams, frameRate)), 3, kStreamCount),
    countedRows(numberField(98, "type=44", offsetof(Streams, roiOrResolution)), 3, kStreamCount),
    countedRows(numberField(65, "type=13", offsetof(Streams, bitRateMode)), 3, kStreamCount),
    countedRows(numberField(93, "", offsetof(Streams, quality)), 3, kStreamCount),
    countedRows(wideRows(97, "type=115 unit=7", offsetof(Streams, k97t115), 3), 3, kStreamCount),
    countedRows(numberField(98, "type=115", offsetof(Streams, resolutionNumber)), 3, kStreamCount),
};

// The offset is 0 because the block is the number itself: the IP camera's member list points
// straight at audioOn rather than at a struct around it.
constexpr SettingField kIpAudioFields[] = {numberField(38, "type=6", 0)};

// Kind 65 carries three of the six words, told apart by types 40, 54 and 49.
constexpr SettingField kSixWordFields[] = {
    numberField(96, "", offsetof(SixWords, k96)),
    numberField(104, "", offsetof(SixWords, k104)),
    numberField(68, "", offsetof(SixWords, k68)),
    numberField(65, "type=40", offsetof(SixWords, k65t40)),
    numberField(65, "type=54", offsetof(SixWords, k65t54)),
    numberField(65, "type=49", offsetof(SixWords, k65t49)),
};

// The count comes from the reply under either kind of point; a write sends the texts of `count` entries.
constexpr size_t kNameCount = offsetof(Names, count);
// Upper limit for each of the four text arrays, which must have room for this many rows.
constexpr int32_t kNameRows = 96;
// Both count entries fill the same word, so one table serves sensors and relays. They are
// read-only, so a write uses the count to choose its rows without sending it.
constexpr SettingField kNameFields[] = {
    readOnly(numberField(70, "type=75", kNameCount)),
    readOnly(numberField(70, "type=69", kNameCount)),
    countedRows(textField(69, "", offsetof(Names, k69), sizeof Names::k69[0]), kNameRows, kNameCount),
    countedRows(textField(91, "", offsetof(Names, k91), sizeof Names::k91[0]), kNameRows, kNameCount),
    countedRows(textField(66, "", offsetof(Names, k66), sizeof Names::k66[0]), kNameRows, kNameCount),
    countedRows(textField(31, "", offsetof(Names, k31), sizeof Names::k31[0]), kNameRows, kNameCount),
};

} // namespace

// A const object at namespace scope has internal linkage by default; extern makes these tables
// visible to other source files.
extern const FieldTable kCameraVideoAdjustTable{kAdjustFields};
extern const FieldTable kCameraFourWordTable{kFourWordFields};
extern const FieldTable kAnalogCameraAudioTable{kAudioFields};
extern const FieldTable kCameraMotionRegionTable{kMotionFields};
extern const FieldTable kCameraMaskRegionTable{kMaskFields};
extern const FieldTable kCameraStreamTable{kStreamFields};
extern const FieldTable kIpCameraAudioTable{kIpAudioFields};
extern const FieldTable kCameraSixWordTable{kSixWordFields};
extern const FieldTable kCameraIoNameTable{kNameFields};

} // namespace quorsetting
