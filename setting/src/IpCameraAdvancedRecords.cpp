#include "IpCameraAdvancedRecords.h"

#include <cstddef>
#include <iterator>

#include "QuorSetting.h"

namespace quorsetting {

namespace {

constexpr SettingField kIpCamTwoWordFields[] = {
    selectorField(),
    numberField(38, "type=119", offsetof(IpCamTwoWordBlock, k38t119)),
};

using WhiteBalance = IpCamWhiteBalanceBlock;
constexpr SettingField kWhiteBalanceFields[] = {
    selectorField(),
    numberField(65, "type=123", offsetof(WhiteBalance, whiteBalanceMode)),
    numberField(151, "type=121", offsetof(WhiteBalance, redGain)),
    numberField(151, "type=120", offsetof(WhiteBalance, blueGain)),
};

using Colour = IpCamColourBlock;
constexpr SettingField kColourFields[] = {
    selectorField(),
    numberField(65, "type=15", offsetof(Colour, colourMode)),
    numberField(38, "type=122", offsetof(Colour, nightBlackWhite)),
};

using Picture = IpCamAdvancedPictureBlock;
constexpr SettingField kAdvancedPictureFields[] = {
    selectorField(),
    numberField(65, "type=125", offsetof(Picture, flickerFrequency)),
    numberField(154, "type=113", offsetof(Picture, wideDynamicRange)),
    numberField(161, "type=113", offsetof(Picture, aeProfile)),
    numberField(152, "type=113", offsetof(Picture, denoise)),
    numberField(102, "", offsetof(Picture, denoiseSensitivity)),
    numberField(153, "type=113", offsetof(Picture, irCutFilter)),
    numberField(160, "type=80", offsetof(Picture, nightStart)),
    numberField(160, "type=25", offsetof(Picture, nightEnd)),
    numberField(38, "type=133", offsetof(Picture, flip)),
    numberField(38, "type=134", offsetof(Picture, mirror)),
    numberField(89, "type=113", offsetof(Picture, nightModePriority)),
};

using Exposure = IpCamExposureBlock;
constexpr SettingField kExposureFields[] = {
    selectorField(),
    numberField(65, "type=126", offsetof(Exposure, exposureArea)),
    numberField(65, "type=127", offsetof(Exposure, exposureMode)),
    numberField(155, "type=127", offsetof(Exposure, exposureLevel)),
    numberField(62, "type=128", offsetof(Exposure, maximumShutter)),
    numberField(151, "", offsetof(Exposure, gainControl)),
    numberField(156, "type=125", offsetof(Exposure, k156t125)),
    fiveNumbers(97, "type=127 unit=4", offsetof(Exposure, customArea)),
};

using ThreeWords = IpCamThreeWordBlock;
constexpr SettingField kThreeWordFields[] = {
    selectorField(),
    numberField(38, "type=137", offsetof(ThreeWords, k38t137)),
    numberField(38, "type=138", offsetof(ThreeWords, k38t138)),
};

using FocusZoom = IpCamFocusZoomBlock;
constexpr SettingField kFocusZoomFields[] = {
    selectorField(),
    numberField(121, "type=136", offsetof(FocusZoom, actionCode)),
    numberField(162, "type=140", offsetof(FocusZoom, focusPointX)),
    numberField(162, "type=141", offsetof(FocusZoom, focusPointY)),
    textField(26, "type=139", offsetof(FocusZoom, k26t139), sizeof FocusZoom::k26t139),
};

// Region rows: every field of a region for each region in turn, as many regions as the count names.
using Roi = IpCamRoiBlock;
using RoiRegion = IpCamRoiRegion;
constexpr EntryList kRoiRegions{offsetof(Roi, regions), std::size(Roi{}.regions), sizeof(RoiRegion),
                                offsetof(Roi, regionCount)};

constexpr SettingField kRoiFields[] = {
    selectorField(),
    numberField(127, "", offsetof(Roi, videoStandard)),
    numberField(137, "type=113", offsetof(Roi, sensorMode)),
    numberField(65, "type=113", offsetof(Roi, regionCount)),
    listRows(kRoiRegions, numberField(121, "", offsetof(RoiRegion, streamNumber))),
    listRows(kRoiRegions, numberField(98, "", offsetof(RoiRegion, regionSize))),
    listRows(kRoiRegions, textField(20, "", offsetof(RoiRegion, name), sizeof RoiRegion::name)),
    listRows(kRoiRegions, fiveNumbers(97, "type=129 unit=4", offsetof(RoiRegion, area))),
};

using SmartStream = IpCamSmartStreamBlock;
using SmartRegion = IpCamSmartStreamRegion;
constexpr EntryList kSmartRegions{offsetof(SmartStream, regions), std::size(SmartStream{}.regions),
                                  sizeof(SmartRegion), offsetof(SmartStream, regionCount)};

constexpr SettingField kSmartStreamFields[] = {
    selectorField(),
    numberField(70, "type=82", offsetof(SmartStream, regionCount)),
    listRows(kSmartRegions, numberField(121, "", offsetof(SmartRegion, streamNumber))),
    listRows(kSmartRegions, numberField(38, "type=82", offsetof(SmartRegion, regionOn))),
    listRows(kSmartRegions, numberField(93, "", offsetof(SmartRegion, quality))),
    listRows(kSmartRegions, fiveNumbers(97, "type=82 unit=4", offsetof(SmartRegion, area))),
};

using PrivacyMasks = IpCamPrivacyMaskBlock;
using PrivacyMask = IpCamPrivacyMask;
constexpr EntryList kMasks{offsetof(PrivacyMasks, masks), std::size(PrivacyMasks{}.masks),
                           sizeof(PrivacyMask), offsetof(PrivacyMasks, maskCount)};

constexpr SettingField kPrivacyMaskFields[] = {
    selectorField(),
    numberField(70, "type=50", offsetof(PrivacyMasks, maskCount)),
    listRows(kMasks, numberField(38, "type=50", offsetof(PrivacyMask, maskOn))),
    listRows(kMasks, fiveNumbers(97, "type=50 unit=4", offsetof(PrivacyMask, area))),
};

using IpMotion = IpCamMotionDetectionBlock;
using MotionRegion = IpCamMotionRegion;
constexpr EntryList kMotionRegions{offsetof(IpMotion, regions), std::size(IpMotion{}.regions),
                                   sizeof(MotionRegion), offsetof(IpMotion, regionCount)};

constexpr SettingField kMotionDetectionFields[] = {
    selectorField(),
    numberField(70, "type=53", offsetof(IpMotion, regionCount)),
    listRows(kMotionRegions, numberField(38, "type=53", offsetof(MotionRegion, regionOn))),
    listRows(kMotionRegions, numberField(102, "", offsetof(MotionRegion, sensitivity))),
    listRows(kMotionRegions, numberField(157, "", offsetof(MotionRegion, percentage))),
    listRows(kMotionRegions, numberField(74, "type=53", offsetof(MotionRegion, motionLevel))),
    listRows(kMotionRegions, fiveNumbers(97, "type=53 unit=4", offsetof(MotionRegion, area))),
};

} // namespace

extern const FieldTable kIpCamTwoWordTable{kIpCamTwoWordFields};
extern const FieldTable kIpCamWhiteBalanceTable{kWhiteBalanceFields};
extern const FieldTable kIpCamColourTable{kColourFields};
extern const FieldTable kIpCamAdvancedPictureTable{kAdvancedPictureFields};
extern const FieldTable kIpCamExposureTable{kExposureFields};
extern const FieldTable kIpCamThreeWordTable{kThreeWordFields};
extern const FieldTable kIpCamFocusZoomTable{kFocusZoomFields};
extern const FieldTable kIpCamRoiTable{kRoiFields};
extern const FieldTable kIpCamSmartStreamTable{kSmartStreamFields};
extern const FieldTable kIpCamPrivacyMaskTable{kPrivacyMaskFields};
extern const FieldTable kIpCamMotionDetectionTable{kMotionDetectionFields};

} // namespace quorsetting
