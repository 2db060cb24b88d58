// The records that the advanced IP-camera requests exchange with the settings library, read back by Python's
// struct module from a dump of each record with markers written into its fields by name: their sizes and
// the places the camera tabs rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "QuorSetting.h"
#include "RecordLayout.h"

namespace {

// Checks the byte layout of the settings records from outside C++: each table row marks fields by
// name in a zeroed record, dumps it, and lets Python evaluate an expression over the bytes d,
// whose printed text has to equal the row's expected string. marked() wraps the marker and the
// expression into a function without parameters, so that rows of different record types fit one
// table; nothing runs before the loop at the end calls decode. In the expressions, < means
// little-endian without padding, i is four bytes and q is eight.
template <typename Record>
std::function<std::string()> marked(std::function<void(Record&)> mark, std::string expression) {
    return [mark = std::move(mark), expression = std::move(expression)] {
        // Value-initialised, so a field without a mark reads as 0 and a mark that lands elsewhere
        // shows up.
        Record record{};
        mark(record);
        return testsupport::decodeRecord(&record, sizeof record, expression);
    };
}

NumberSlot64 slot(int64_t value) {
    NumberSlot64 number{};
    // NumberSlot64 has to be eight bytes like int64_t: the copy takes the slot's size, and a
    // larger slot would read past value.
    std::memcpy(&number, &value, sizeof number);
    return number;
}

TEST(CameraAdvRecordLayout, FieldsLieWhereTheCameraTabsReadThem) {
    // The record type is spelled out for marked, since it cannot be deduced from a generic lambda.
    // The length comes first in each expression and catches a field added or dropped at the end.
    const struct {
        const char* name;
        std::function<std::string()> decode;
        const char* expected;
    } rows[] = {
        {"colour",
         marked<IpCamColourBlock>(
             [](auto& r) {
                 r.selector = 1;
                 r.colourMode = 2;
                 r.nightBlackWhite = 3;
             },
             "len(d), struct.unpack_from('<3i', d)"),
         "12 (1, 2, 3)"},
        {"advanced picture",
         marked<IpCamAdvancedPictureBlock>(
             [](auto& r) {
                 r.flickerFrequency = 2;
                 r.nightModePriority = 12;
             },
             "len(d), struct.unpack_from('<i', d, 4)[0], struct.unpack_from('<i', d, 44)[0]"),
         "48 2 12"},
        {"white balance",
         marked<IpCamWhiteBalanceBlock>(
             [](auto& r) {
                 r.redGain = 30;
                 r.blueGain = 40;
             },
             "len(d), struct.unpack_from('<2i', d, 8)"),
         "16 (30, 40)"},
        {"exposure",
         marked<IpCamExposureBlock>(
             [](auto& r) {
                 r.exposureArea = 2;
                 r.exposureMode = 1;
                 r.gainControl = 20;
                 // Slot k lies at 32 + 8k, so slots 1 to 4 are at 40, 48, 56 and 64. The negative
                 // value checks the sign, and 1 << 32, or 4294967296, would read as 0 if a slot
                 // kept just 32 bits.
                 r.customArea[1] = slot(-5);
                 r.customArea[2] = slot(11);
                 r.customArea[3] = slot(480);
                 r.customArea[4] = slot(int64_t{1} << 32);
             },
             "len(d), struct.unpack_from('<2i', d, 4), struct.unpack_from('<i', d, 20)[0], "
             "[struct.unpack_from('<q', d, o)[0] for o in (40, 48, 56, 64)]"),
         "72 (2, 1) 20 [-5, 11, 480, 4294967296]"},
        {"privacy mask",
         marked<IpCamPrivacyMaskBlock>(
             [](auto& r) {
                 r.maskCount = 3;
                 // Masks start at 8 and are 48 bytes each, 8 + 5 * 48 = 248 in all. area[0] lies 8
                 // bytes into a mask: for i = 2 that is byte 112, which reads 102.
                 for (int i = 0; i < 5; ++i) {
                     r.masks[i].area[0] = slot(100 + i);
                     r.masks[i].area[1] = slot(-(i + 1));
                 }
             },
             "len(d), struct.unpack_from('<i', d, 4)[0], "
             "[struct.unpack_from('<q', d, 8 + 48 * i + 8)[0] for i in range(5)], "
             "[struct.unpack_from('<q', d, 8 + 48 * i + 16)[0] for i in range(5)]"),
         "248 3 [100, 101, 102, 103, 104] [-1, -2, -3, -4, -5]"},
        {"motion detection",
         marked<IpCamMotionDetectionBlock>(
             [](auto& r) {
                 // Regions of 56 bytes from offset 8: 8 + 5 * 56 = 288.
                 for (int i = 0; i < 5; ++i) {
                     r.regions[i].percentage = 10 + i;
                     r.regions[i].motionLevel = 200 + i;
                 }
             },
             "len(d), [struct.unpack_from('<2i', d, 8 + 56 * i + 8) for i in range(5)]"),
         "288 [(10, 200), (11, 201), (12, 202), (13, 203), (14, 204)]"},
        {"motorised focus and zoom",
         marked<IpCamFocusZoomBlock>(
             [](auto& r) {
                 r.actionCode = 1004;
                 r.focusPointX = 320;
                 r.focusPointY = 240;
                 std::strcpy(r.k26t139, "near");
                 // Marks the last byte of the text, 16 + 255 = 271, so that d[271:] being just
                 // b'z' shows the field is 256 bytes long and ends the record.
                 r.k26t139[255] = 'z';
             },
             "len(d), struct.unpack_from('<3i', d, 4), d[16:20], d[271:]"),
         "272 (1004, 320, 240) b'near' b'z'"},
        {"region of interest",
         marked<IpCamRoiBlock>(
             [](auto& r) {
                 r.videoStandard = 1;
                 r.sensorMode = 2;
                 r.regionCount = 5;
                 // Regions of 80 bytes from offset 16: 16 + 5 * 80 = 416. area[1] sits 48 bytes
                 // into its region.
                 for (int k = 0; k < 5; ++k) {
                     r.regions[k].streamNumber = k + 1;
                     r.regions[k].regionSize = k + 11;
                     r.regions[k].area[1] = slot(300 + k);
                 }
             },
             "len(d), struct.unpack_from('<3i', d, 4), [struct.unpack_from('<2i', d, 16 + 80 * k) for k in "
             "range(5)], [struct.unpack_from('<q', d, 16 + 80 * k + 48)[0] for k in range(5)]"),
         "416 (1, 2, 5) [(1, 11), (2, 12), (3, 13), (4, 14), (5, 15)] [300, 301, 302, 303, 304]"},
        {"smart stream",
         marked<IpCamSmartStreamBlock>(
             [](auto& r) {
                 r.regionCount = 15;
                 // The list of slots is compared inside Python, which prints True. The last
                 // region, i = 14, gives stream 14 % 3 + 1 = 3, on 1 and quality 15, and 8 + 15 *
                 // 56 = 848 is the record's length.
                 for (int i = 0; i < 15; ++i) {
                     r.regions[i].streamNumber = i % 3 + 1;
                     r.regions[i].regionOn = 1;
                     r.regions[i].quality = i + 1;
                     r.regions[i].area[0] = slot(400 + i);
                 }
             },
             "len(d), struct.unpack_from('<i', d, 4)[0], "
             "[struct.unpack_from('<q', d, 8 + 56 * i + 16)[0] - 400 for i in range(15)] == list(range(15)), "
             "struct.unpack_from('<3i', d, 8 + 56 * 14)"),
         "848 15 True (3, 1, 15)"},
        {"video adjustment",
         marked<CameraVideoAdjustBlock>([](auto& r) { r = {1, 2, 3, 4, 5, 6}; },
                                        "len(d), struct.unpack_from('<6i', d)"),
         "24 (1, 2, 3, 4, 5, 6)"},
        {"stream",
         marked<CameraStreamBlock>(
             [](auto& r) {
                 r.videoStandard = 1;
                 r.selector = 1;
                 r.sensorNumber = 2;
                 r.streamCount = 2;
                 // The two names start at 36 and 68, so each has 32 bytes with its terminator.
                 std::strcpy(r.codecName[0], "H264");
                 std::strcpy(r.codecName[1], "H265");
                 r.roiOrResolution[1] = 3;
                 r.resolutionNumber[1] = 4;
             },
             "len(d), struct.unpack_from('<3i', d, 4), struct.unpack_from('<i', d, 20)[0], d[36:40], "
             "d[68:72], "
             "struct.unpack_from('<i', d, 148)[0], struct.unpack_from('<i', d, 284)[0]"),
         "296 (1, 1, 2) 2 b'H264' b'H265' 3 4"},
        {"video analytics",
         marked<IvaSettingRecord>(
             [](auto& r) {
                 r.selection.mode = 2;
                 r.crossLine.display = 1;
                 r.crossLine.displayTime = 3;
                 r.crossLine.lineCount = 2;
                 r.crossLine.arrow1[1] = 1;
                 r.crossLine.angle[1] = 45;
                 r.crossLine.cellCount[1] = 9;
                 std::strcpy(r.crossLine.cellList[1], "(1,2)");
                 r.tampering.tamperingOn = 1;
                 r.missingObject.missingObjectOn = 1;
                 r.missingObject.sensitivity = 50;
                 r.missingObject.alertDuration = 2;
                 // The expression reads detectionZone at 1328 before area at 1288, so the expected
                 // text ends in -7 8, the reverse of the order here.
                 r.suspiciousObject.area[1] = slot(8);
                 r.suspiciousObject.detectionZone[1] = slot(-7);
             },
             "len(d), struct.unpack_from('<i', d, 4)[0], struct.unpack_from('<3i', d, 12), "
             "(struct.unpack_from('<i', d, 36)[0], struct.unpack_from('<i', d, 52)[0], "
             "struct.unpack_from('<i', d, 60)[0]), d[576:581], struct.unpack_from('<i', d, 1188)[0], "
             "struct.unpack_from('<2i', d, 1200), struct.unpack_from('<i', d, 1212)[0], "
             "struct.unpack_from('<q', d, 1328)[0], struct.unpack_from('<q', d, 1288)[0]"),
         "1360 2 (1, 3, 2) (1, 45, 9) b'(1,2)' 1 (1, 50) 2 -7 8"},
    };
    // EXPECT keeps going, so one wrong record does not hide the others; the row's name tells which
    // one failed.
    for (const auto& row : rows) {
        EXPECT_EQ(row.decode(), row.expected) << row.name;
    }
}

} // namespace
