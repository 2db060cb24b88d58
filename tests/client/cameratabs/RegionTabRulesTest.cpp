// What the privacy mask and motion detection tabs share, as tables over both: the visual range that the
// capability, the camera's kind and the region picture give, and which region numbers from the camera pick
// an overlay.
#include <functional>
#include <ostream>
#include <string>

#include "RegionTabFixture.h"
#include "setup/camera/UiCameraMotionDetectionForm.h"
#include "setup/camera/UiCameraPrivacyMaskForm.h"

namespace cameratabstest {
namespace {

// Runs the privacy mask and the motion detection tab through the same two tables, with what
// differs between them held in a RegionTabKind. A test makes the form, scripts the answers of the
// recorder and the camera, and then calls enter. The scripts must be in place by then, because the
// tab does its reading inside enter. The outcome is judged from the form, the overlays in the
// scene and the recorded calls.
constexpr int kRegionTabsGetStream = 171;
constexpr int kRegionTabsConfiguration = 1300000;

// One of the two tabs: how it is made, and its get with a reply whose first entry is on with that area.
struct RegionTabKind {
    const char* name;
    std::function<std::unique_ptr<UiCameraRegionTabWidget>()> make;
    int get;
    // Gives raw bytes because the two tabs read different block types. The area values are the
    // same for both: region number, left, top, width and height.
    std::function<std::vector<uint8_t>(const AreaValues&)> firstEntryReply;
};

const RegionTabKind kPrivacyTab{"Privacy", [] { return std::make_unique<UiCameraPrivacyMaskForm>(nullptr); },
                                kGetPrivacyMask,
                                [](const AreaValues& area) {
                                    // Zeroed, so the entries after the first are off and carry
                                    // region number 0, which picks no overlay.
                                    IpCamPrivacyMaskBlock block{};
                                    block.masks[0].maskOn = 1;
                                    setArea(block.masks[0].area, area);
                                    return bytesOf(&block, sizeof block);
                                }};

const RegionTabKind kMotionTab{
    "Motion", [] { return std::make_unique<UiCameraMotionDetectionForm>(nullptr); }, kGetMotionDetection,
    [](const AreaValues& area) {
        IpCamMotionDetectionBlock block{};
        block.regions[0].regionOn = 1;
        setArea(block.regions[0].area, area);
        return bytesOf(&block, sizeof block);
    }};

std::ostream& operator<<(std::ostream& out, const RegionTabKind& kind) {
    return out << kind.name;
}

class RegionTabRules : public RegionTabFixture {
protected:
    void make(const RegionTabKind& kind) {
        form = kind.make();
        attach(*form);
    }

    // A member of the derived class, so it is destroyed before the fixture's scene that it works
    // on.
    std::unique_ptr<UiCameraRegionTabWidget> form;
};

struct VisualRangeCase {
    const char* name;
    const char* file;
    int readerKind;
    bool analog;
    bool picture;
    // Word 1 of the recorder's configuration and of the camera's stream record.
    int32_t standard;
    // 0 x 0: the tab is disabled and asks the camera nothing.
    QSize range;
};

std::ostream& operator<<(std::ostream& out, const VisualRangeCase& row) {
    return out << row.name;
}

class RegionTabVisualRange
    : public RegionTabRules,
      public ::testing::WithParamInterface<std::tuple<RegionTabKind, VisualRangeCase>> {};

TEST_P(RegionTabVisualRange, DecidesTheRangeAndWhetherTheTabIsUsable) {
    const RegionTabKind& kind = std::get<0>(GetParam());
    const VisualRangeCase& row = std::get<1>(GetParam());
    make(kind);
    pictureAvailable = row.picture;
    const int32_t standard = row.standard;
    answer(SettingExport::Get, kRegionTabsConfiguration, 1, [standard](void*, void* record) {
        static_cast<SystemConfigurationRecord*>(record)->languageVideo.videoFormat = standard;
    });
    CameraStreamBlock stream{};
    stream.videoStandard = standard;
    answerWith(kRegionTabsGetStream, stream);
    // A quarter of the range in from the top left, half of it wide and high.
    const int32_t width = row.range.width();
    const int32_t height = row.range.height();
    // For 704 x 480 the area is {1, 176, 120, 352, 240}. QSize() holds -1 on both sides and the
    // divisions truncate to 0, but those rows expect this get not to be sent.
    answerWith(kind.get, kind.firstEntryReply({1, width / 4, height / 4, width / 2, height / 2}));

    enter(*form, reader(row.readerKind, tabData(row.file), row.analog));

    const bool usable = !row.range.isEmpty();
    EXPECT_EQ(form->isEnabled(), usable);
    EXPECT_EQ(callsOf(SettingExport::Action, kind.get).size(), usable ? 1u : 0u);
    // The request depends on the camera's kind and the reader alone: FixedWithoutPicture and
    // NotOffered expect one although their tab ends up disabled.
    EXPECT_EQ(imageRequests.isEmpty(), row.analog || row.readerKind != 1);
    EXPECT_EQ(overlayShown(1), usable);
    if (usable) {
        // The scene is 400 x 300 whatever the range, so a quarter in is (100, 75) and half of it
        // is 200 x 150.
        EXPECT_EQ(scene.getRegionRect(1), QRect(100, 75, 200, 150));
    }
    // The recorder is asked for its video standard only in the fixed mode of an analog camera,
    // which the file name stands for here. AnalogLowerCaseFixed expects no such read.
    const bool analogFixed =
        row.analog && row.readerKind == 1 && std::string(row.file) == "RegionTabsFixed.xml";
    EXPECT_EQ(callsOf(SettingExport::Get, kRegionTabsConfiguration).size(), analogFixed ? 1u : 0u);
    // A digital camera needs its picture first: FixedWithoutPicture expects no stream request even
    // though its capability is the fixed one.
    const bool cameraFixed = !row.analog && row.picture && std::string(row.file) == "RegionTabsFixed.xml";
    EXPECT_EQ(callsOf(SettingExport::Action, kRegionTabsGetStream).size(), cameraFixed ? 1u : 0u);
    if (cameraFixed) {
        EXPECT_EQ(wordAt(callsOf(SettingExport::Action, kRegionTabsGetStream).back().secondBytes, 8), 1);
    }
}

// In fixed mode the width is 704 and the standard picks the height: 0 gives 480, while 576 is
// reported as 2 by the recorder but as 1 by the camera. An analog camera gets its range without a
// picture, as AnalogFixedNtsc shows.
const VisualRangeCase kVisualRangeCases[] = {
    {"AnalogFixedNtsc", "RegionTabsFixed.xml", 1, true, false, 0, QSize(704, 480)},
    {"AnalogFixedPal", "RegionTabsFixed.xml", 1, true, true, 2, QSize(704, 576)},
    {"AnalogLowerCaseFixed", "RegionTabsFixedLowerCase.xml", 1, true, true, 0, QSize()},
    {"AnalogPictureMode", "RegionTabs.xml", 1, true, true, 0, QSize()},
    {"FixedWithoutPicture", "RegionTabsFixed.xml", 1, false, false, 0, QSize()},
    {"FixedNtscWithPicture", "RegionTabsFixed.xml", 1, false, true, 0, QSize(704, 480)},
    {"FixedPalWithPicture", "RegionTabsFixed.xml", 1, false, true, 1, QSize(704, 576)},
    {"PictureMode", "RegionTabs.xml", 1, false, true, 0, QSize(1280, 720)},
    {"PictureModeWithoutPicture", "RegionTabs.xml", 1, false, false, 0, QSize()},
    {"StandardReader", "RegionTabs.xml", 3, false, true, 0, QSize()},
    {"NotOffered", "RegionTabsNotOffered.xml", 1, false, true, 0, QSize()},
};

INSTANTIATE_TEST_SUITE_P(RegionTabs, RegionTabVisualRange,
                         ::testing::Combine(::testing::Values(kPrivacyTab, kMotionTab),
                                            ::testing::ValuesIn(kVisualRangeCases)),
                         [](const auto& info) {
                             // Gives names such as PrivacyAnalogFixedNtsc. A new row needs a
                             // unique name of letters and digits, or googletest refuses the suite.
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct RegionNumberCase {
    int32_t number;
    // 0: no overlay moves or shows.
    int overlay;
};

std::ostream& operator<<(std::ostream& out, const RegionNumberCase& row) {
    return out << "number " << row.number;
}

class RegionTabRegionNumber
    : public RegionTabRules,
      public ::testing::WithParamInterface<std::tuple<RegionTabKind, RegionNumberCase>> {};

TEST_P(RegionTabRegionNumber, PicksAnOverlayOnlyWithinTheTabsCount) {
    const RegionTabKind& kind = std::get<0>(GetParam());
    const RegionNumberCase& row = std::get<1>(GetParam());
    make(kind);
    // Taken before enter as the baseline. Comparing the whole list afterwards also catches a
    // second overlay that moved or appeared.
    std::vector<std::pair<QRect, bool>> expected = overlayStates();
    if (row.overlay != 0) {
        // Overlay numbers start at 1 and the list at 0. In a range of 1280 x 720, the reply's
        // (320, 180) and 640 x 360 come to this rectangle.
        expected.at(static_cast<size_t>(row.overlay - 1)) = {QRect(100, 75, 200, 150), true};
    }
    answerWith(kind.get, kind.firstEntryReply({row.number, 320, 180, 640, 360}));

    enter(*form, reader(1, tabData("RegionTabs.xml")));

    EXPECT_EQ(overlayStates(), expected);
}

// 1 and 3 are taken, and 4 is the first number beyond the tab's count. The -1 row catches a check
// of the upper bound alone, which would reach in front of the first overlay.
const RegionNumberCase kRegionNumberCases[] = {{0, 0}, {1, 1}, {3, 3},  {4, 0},  {6, 0},
                                               {7, 0}, {9, 0}, {21, 0}, {22, 0}, {-1, 0}};

INSTANTIATE_TEST_SUITE_P(RegionTabs, RegionTabRegionNumber,
                         ::testing::Combine(::testing::Values(kPrivacyTab, kMotionTab),
                                            ::testing::ValuesIn(kRegionNumberCases)));

} // namespace
} // namespace cameratabstest
