// The region of interest tab: the stream, sensor mode and region lists of the capability, the region between
// the camera's picture, the preview scene and the record, and the sensor mode change with its check.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstddef>
#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "setup/camera/UiCameraPreviewDecorator.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraRoiForm.h"

namespace cameratabstest {
namespace {

// Drives the region of interest form through its combo boxes, its Apply button and the preview
// scene, against a scripted camera. roiRecord builds what the camera answers, enterWith or
// answerGets scripts it before the tab is entered, and lastSet and sentEntry take the sent record
// apart. Rectangles go from the pixels of a 1920 x 1080 picture to a scene of 400 x 300 and back
// again on a write. After a sensor mode change the tests call the check themselves and look at the
// timer's state, so they wait for no interval.
constexpr int kGetRoi = 167;
constexpr int kSetRoi = 180;
constexpr int kRefusedRoiCode = 4001503;
constexpr int kRoiOverlay = UiCameraRoiForm::kRoiRegion;

struct RoiEntry {
    int32_t stream;
    // Position in the size list counted from 1. The combo box index is one less, so 2 selects
    // index 1.
    int32_t size;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// Copies eight bytes whatever the slot's own type is. sentEntry relies on the same layout when it
// reads a region's five slots as one block of 40 bytes.
void setRoiSlot(NumberSlot64& slot, int64_t value) {
    std::memcpy(&slot, &value, sizeof value);
}

// A record in NTSC of that sensor mode with H264 entries.
IpCamRoiBlock roiRecord(int32_t mode, std::initializer_list<RoiEntry> entries, int32_t count = -1) {
    IpCamRoiBlock block{};
    block.selector = 1;
    block.sensorMode = mode;
    int index = 0;
    for (const RoiEntry& entry : entries) {
        // The index is not checked here, so a caller may pass at most the five entries that the
        // record holds.
        IpCamRoiRegion& region = block.regions[index++];
        region.streamNumber = entry.stream;
        region.regionSize = entry.size;
        std::strcpy(region.name, "H264");
        // Stands in the slot before the rectangle. The tab has to send it back unchanged, which
        // the test of the dragged corner checks.
        setRoiSlot(region.area[0], 77);
        setRoiSlot(region.area[1], entry.left);
        setRoiSlot(region.area[2], entry.top);
        setRoiSlot(region.area[3], entry.width);
        setRoiSlot(region.area[4], entry.height);
    }
    // A count from the caller wins over the number of entries, so a record can claim 9 regions
    // while it holds five.
    block.regionCount = count >= 0 ? count : index;
    return block;
}

// The fields of entry `index` of a sent record.
struct SentEntry {
    int32_t stream;
    int32_t size;
    int64_t area[5];
};

SentEntry sentEntry(const std::vector<uint8_t>& bytes, int index) {
    SentEntry entry{};
    const size_t base = offsetof(IpCamRoiBlock, regions) + index * sizeof(IpCamRoiRegion);
    // A record too short for this entry leaves the fields at zero instead of being read past its
    // end.
    if (base + sizeof(IpCamRoiRegion) <= bytes.size()) {
        entry.stream = wordAt(bytes, base + offsetof(IpCamRoiRegion, streamNumber));
        entry.size = wordAt(bytes, base + offsetof(IpCamRoiRegion, regionSize));
        std::memcpy(entry.area, bytes.data() + base + offsetof(IpCamRoiRegion, area), sizeof entry.area);
    }
    return entry;
}

class RoiTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraRoiForm>(nullptr);
        form->setScene(&scene);
        // The page answers showImage(true) with the camera's picture before the emit returns.
        QObject::connect(form.get(), &UiCameraBaseTabWidget::showImage, form.get(), [this](bool shown) {
            // Notes hiding as well as showing, in the order of the requests. withPicture is looked
            // at during the request, so a test has to change it before it enters the tab.
            imageRequests << shown;
            if (shown) {
                form->setRegionImageData(withPicture ? &image : nullptr);
            }
        });
        keepCameraWrite(SettingExport::Action, kSetRoi, sizeof(IpCamRoiBlock));
    }

    // Every get answers the next of these records, the last one again and again.
    void answerGets(std::vector<IpCamRoiBlock> records) {
        // Shared, because a std::function may be copied along with its script: the copies then
        // advance one counter instead of each starting again at the first record.
        auto replies = std::make_shared<std::vector<IpCamRoiBlock>>(std::move(records));
        auto next = std::make_shared<size_t>(0);
        SettingScript script = SettingScript::answering(static_cast<KyvCode>(1));
        script.secondCopySize = sizeof(IpCamRoiBlock);
        script.fill = [replies, next](void*, void* record) {
            // With four records, the fifth get receives the fourth again. The list needs at least
            // one record, since at() throws on an empty one.
            const IpCamRoiBlock& reply = replies->at(std::min(*next, replies->size() - 1));
            ++*next;
            std::memcpy(record, &reply, sizeof reply);
        };
        settings.script(SettingExport::Action, cameraService, kGetRoi, std::move(script));
    }

    void enterWith(const IpCamRoiBlock& block) {
        answerGets({block});
        enter(*form, reader(1, tabData("RoiTab.xml")));
    }

    QComboBox* combo(const char* name) const { return setuptest::namedChild<QComboBox>(*form, name); }
    QPushButton* button(const char* name) const { return setuptest::namedChild<QPushButton>(*form, name); }
    QStringList texts(const char* name) const {
        QStringList out;
        for (int index = 0; index < combo(name)->count(); ++index) {
            out << combo(name)->itemText(index);
        }
        return out;
    }
    std::vector<uint8_t> lastSet() const {
        const std::vector<SettingCall> sets = callsOf(SettingExport::Action, kSetRoi);
        // Holds for tests with a single write. After a refused write and a second try there are
        // two sets, and such a test reads callsOf itself.
        EXPECT_EQ(sets.size(), 1u);
        return sets.empty() ? std::vector<uint8_t>{} : sets.back().secondBytes;
    }

    UiCameraPreviewScene scene;
    RegionImageRecord image{1920, 1080, 0, 0, 0, nullptr};
    bool withPicture = true;
    QList<bool> imageRequests;
    // Declared last and therefore destroyed first, while the scene, the picture and the list that
    // its signal handler uses still exist.
    std::unique_ptr<UiCameraRoiForm> form;
};

TEST_F(RoiTab, TheListsOfTheStreamsModeFillTheComboBoxesAndSendNothing) {
    enterWith(roiRecord(2, {{1, 2, 0, 0, 1280, 720}}));

    EXPECT_EQ(texts("regionRoiCombo"), QStringList({"1920X1080", "1280X720", "Auto", "640x480"}));
    EXPECT_EQ(combo("regionRoiCombo")->currentIndex(), 1);
    EXPECT_EQ(texts("regionModeCombo"),
              QStringList({"Normal", "Wide dynamic range", "Corridor", "Night"}));
    EXPECT_EQ(combo("regionModeCombo")->currentIndex(), 1);
    EXPECT_EQ(texts("regionStreamCombo"), QStringList({"1", "2"}));
    EXPECT_EQ(combo("regionStreamCombo")->itemData(0), 1);
    EXPECT_EQ(combo("regionStreamCombo")->itemData(1), 2);
    // Filling a combo box changes its current index just as a user's choice does. Entering the tab
    // must not take that for an edit, so it neither writes nor marks the form.
    EXPECT_TRUE(callsOf(SettingExport::Action, kSetRoi).empty());
    EXPECT_FALSE(form->isModified());
    EXPECT_FALSE(button("applyButton")->isEnabled());
    const std::vector<SettingCall> gets = callsOf(SettingExport::Action, kGetRoi);
    ASSERT_EQ(gets.size(), 1u);
    EXPECT_EQ(wordAt(gets.front().secondBytes, 0), 1);
    // The reply holds one region, so this 2 belongs to the request: the kept bytes are those the
    // tab sent, not what the camera filled in.
    EXPECT_EQ(wordAt(gets.front().secondBytes, offsetof(IpCamRoiBlock, regionCount)), 2);
    EXPECT_EQ(gets.front().handle, cameraService);
}

class RoiTabSizeless : public RoiTab, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(RoiTabSizeless, AnEntryWithoutAnUpperCaseXMarksNothing) {
    // Size 1 puts the combo box on index 0, so the three parameters are real changes of the
    // selection. Choosing the current entry would satisfy the false rows without testing anything.
    enterWith(roiRecord(2, {{1, 1, 0, 0, 1920, 1080}}));

    chooseEntry(combo("regionRoiCombo"), GetParam().first);

    EXPECT_EQ(form->isModified(), GetParam().second);
    EXPECT_EQ(button("applyButton")->isEnabled(), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(RoiTab, RoiTabSizeless,
                         ::testing::Values(std::make_pair("Auto", false), std::make_pair("640x480", false),
                                           std::make_pair("1280X720", true)));

TEST_F(RoiTab, AChosenSizeIsCentredAndApplySendsTheDraggedCornerInCameraPixels) {
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}, {2, 1, 0, 0, 320, 240}}));
    // The full picture fills the scene. The 320 x 240 entry belongs to stream 2 and must not
    // replace it while stream 1 is selected.
    EXPECT_EQ(scene.getRegionRect(kRoiOverlay), QRect(0, 0, 400, 300));
    EXPECT_TRUE(scene.decoratorAt(kRoiOverlay)->getDecoratorEnable());

    chooseEntry(combo("regionRoiCombo"), "640X480");

    // (640, 300)-(1279, 779) of the 1920 x 1080 picture.
    EXPECT_EQ(scene.getRegionRect(kRoiOverlay), QRect(133, 83, 133, 133));
    // Back in camera pixels, 50 * 1920 / 400 is 240 and 30 * 1080 / 300 is 108.
    scene.setRegionRect(kRoiOverlay, QRect(50, 30, 133, 133));
    ModalBoxAnswerer answerer;

    QTest::mouseClick(button("applyButton"), Qt::LeftButton);

    const std::vector<uint8_t> sent = lastSet();
    ASSERT_EQ(sent.size(), sizeof(IpCamRoiBlock));
    EXPECT_EQ(wordAt(sent, 0), 1);
    EXPECT_EQ(wordAt(sent, offsetof(IpCamRoiBlock, sensorMode)), 1);
    const SentEntry first = sentEntry(sent, 0);
    EXPECT_EQ(first.stream, 1);
    EXPECT_EQ(first.size, 3);
    EXPECT_EQ(first.area[0], 77);
    EXPECT_EQ(first.area[1], 240);
    EXPECT_EQ(first.area[2], 108);
    // The size sent is that of the chosen entry, not one scaled back from the overlay: 133 * 1920
    // / 400 would give 638.
    EXPECT_EQ(first.area[3], 640);
    EXPECT_EQ(first.area[4], 480);
    // The other stream's entry goes back as read.
    EXPECT_EQ(sentEntry(sent, 1).area[3], 320);
    EXPECT_EQ(sentEntry(sent, 1).size, 1);
    EXPECT_TRUE(answerer.boxes().isEmpty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(RoiTab, TwoEntriesOfOneStreamAreShownAndAppliedInTurn) {
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}, {1, 2, 640, 360, 1280, 720}}));
    // The second entry's rectangle remains.
    EXPECT_EQ(combo("regionRoiCombo")->currentIndex(), 1);
    // The scene's form of (640, 360) and 1280 x 720, rounded: 133.3 goes down to 133 and 266.7 up
    // to 267.
    EXPECT_EQ(scene.getRegionRect(kRoiOverlay), QRect(133, 100, 267, 200));
    scene.setRegionRect(kRoiOverlay, QRect(100, 0, 267, 200));
    // No combo box was touched in this test, so this call makes the mark without which Apply stays
    // disabled.
    form->onRegionContentModified();

    QTest::mouseClick(button("applyButton"), Qt::LeftButton);

    const std::vector<uint8_t> sent = lastSet();
    // The stream has one overlay for its two entries, so both receive its rectangle, where 100 *
    // 1920 / 400 gives 480. The first entry also changes from size 1 to size 2.
    for (int index : {0, 1}) {
        const SentEntry entry = sentEntry(sent, index);
        EXPECT_EQ(entry.area[1], 480) << index;
        EXPECT_EQ(entry.area[2], 0) << index;
        EXPECT_EQ(entry.area[3], 1280) << index;
        EXPECT_EQ(entry.size, 2) << index;
    }
}

TEST_F(RoiTab, ACountAboveFiveReadsAndWritesTheFiveEntriesOfTheRecord) {
    IpCamRoiBlock block = roiRecord(1, {{1, 1, 0, 0, 1920, 1080}, {1, 1, 0, 0, 1920, 1080},
                                        {1, 1, 0, 0, 1920, 1080}, {1, 1, 0, 0, 1920, 1080},
                                        {1, 1, 0, 0, 1920, 1080}}, 9);
    enterWith(block);
    chooseEntry(combo("regionRoiCombo"), "640X480");
    scene.setRegionRect(kRoiOverlay, QRect(50, 30, 133, 133));

    QTest::mouseClick(button("applyButton"), Qt::LeftButton);

    const std::vector<uint8_t> sent = lastSet();
    ASSERT_EQ(sent.size(), sizeof(IpCamRoiBlock));
    // The five entries belong to the selected stream, so they share the new corner and size.
    // Following the claimed count of 9 would run past the end of the record.
    for (int index = 0; index < 5; ++index) {
        EXPECT_EQ(sentEntry(sent, index).area[1], 240) << index;
        EXPECT_EQ(sentEntry(sent, index).area[3], 640) << index;
    }
}

TEST_F(RoiTab, WithoutAPictureTheTabIsDisabledAndAsksNothing) {
    // Has to come before enterWith, because the picture is handed over while the tab is being
    // entered.
    withPicture = false;
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}}));

    EXPECT_FALSE(form->isEnabled());
    EXPECT_TRUE(callsOf(SettingExport::Action, kGetRoi).empty());
    EXPECT_FALSE(form->isModified());
}

TEST_F(RoiTab, ARefusedApplyKeepsTheMarkAndShowsTheCodesText) {
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}}));
    // Replaces the accepting answer that SetUp scripted for the set.
    keepCameraWrite(SettingExport::Action, kSetRoi, sizeof(IpCamRoiBlock), kRefusedRoiCode);
    chooseEntry(combo("regionRoiCombo"), "640X480");
    // Made before the click, since the caution comes up during it and expectOneCaution looks for
    // the box here afterwards.
    ModalBoxAnswerer answerer;

    QTest::mouseClick(button("applyButton"), Qt::LeftButton);

    expectOneCaution(answerer, kRefusedRoiCode);
    EXPECT_TRUE(form->isModified());
}

// A mode, the size that its change sends for every entry and that size's position.
struct ModeChange {
    const char* mode;
    int32_t width;
    int32_t height;
    int32_t size;
};

void PrintTo(const ModeChange& change, std::ostream* out) {
    *out << change.mode;
}

class RoiTabModeChange : public RoiTab, public ::testing::WithParamInterface<ModeChange> {};

TEST_P(RoiTabModeChange, SendsEveryEntryAtTheCornerWithTheNewListsSizeAndWaitsForTheCamera) {
    enterWith(roiRecord(1, {{1, 1, 100, 100, 1920, 1080}, {2, 1, 8, 8, 320, 240}}));

    // One choice, not a walk through the entries between.
    combo("regionModeCombo")->setCurrentIndex(combo("regionModeCombo")->findText(GetParam().mode));

    const std::vector<uint8_t> sent = lastSet();
    EXPECT_EQ(wordAt(sent, 0), 1);
    // The record counts sensor modes from 1 and the combo box counts them from 0.
    EXPECT_EQ(wordAt(sent, offsetof(IpCamRoiBlock, sensorMode)), combo("regionModeCombo")->currentIndex() + 1);
    // Stream 2's entry changes as well, unlike on Apply, where the other stream's entry goes back
    // as read. The old corners (100, 100) and (8, 8) are both given up.
    for (int index : {0, 1}) {
        const SentEntry entry = sentEntry(sent, index);
        EXPECT_EQ(entry.area[1], 0) << index;
        EXPECT_EQ(entry.area[2], 0) << index;
        EXPECT_EQ(entry.area[3], GetParam().width) << index;
        EXPECT_EQ(entry.area[4], GetParam().height) << index;
        EXPECT_EQ(entry.size, GetParam().size) << index;
    }
    // The combo box goes to the first entry of its new list, even for wide dynamic range, whose
    // record carries position 2. Night is sent as 0 x 0 with size 0 and leaves nothing selected.
    EXPECT_EQ(combo("regionRoiCombo")->currentIndex(), GetParam().size > 0 ? 0 : -1);
    EXPECT_TRUE(form->isModified());
    // Apply stays off in spite of the mark until the camera has reported the new mode.
    EXPECT_FALSE(button("applyButton")->isEnabled());
    EXPECT_TRUE(form->verificationTimer().isActive());
    EXPECT_EQ(form->verificationTimer().interval(), UiCameraRoiForm::kFirstCheckMs);
}

INSTANTIATE_TEST_SUITE_P(RoiTab, RoiTabModeChange,
                         ::testing::Values(ModeChange{"Wide dynamic range", 1280, 720, 2},
                                           ModeChange{"Corridor", 800, 600, 1}, ModeChange{"Night", 0, 0, 0}));

TEST_F(RoiTab, ACameraThatNeverReportsTheModeIsAskedFiveTimesThenTheTabIsDisabled) {
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}}));
    chooseEntry(combo("regionModeCombo"), "Wide dynamic range");
    // Counted after the mode change, so that the loop measures just the gets sent by the checks.
    size_t seen = callsOf(SettingExport::Action, kGetRoi).size();

    for (int check = 0; check < UiCameraRoiForm::kChecks; ++check) {
        form->verifySensorModeSetting();
        const std::vector<SettingCall> gets = callsOf(SettingExport::Action, kGetRoi);
        ASSERT_EQ(gets.size(), ++seen) << check;
        EXPECT_EQ(wordAt(gets.back().secondBytes, 0), 1);
        // The check asks with mode and count at 0, so a mode found in the record afterwards can
        // only be the camera's own answer.
        EXPECT_EQ(wordAt(gets.back().secondBytes, offsetof(IpCamRoiBlock, sensorMode)), 0);
        EXPECT_EQ(wordAt(gets.back().secondBytes, offsetof(IpCamRoiBlock, regionCount)), 0);
        EXPECT_TRUE(form->verificationTimer().isActive()) << check;
        // The mode change started the timer with kFirstCheckMs. A check that still finds the old
        // mode starts it again with this interval.
        EXPECT_EQ(form->verificationTimer().interval(), UiCameraRoiForm::kNextCheckMs);
        EXPECT_TRUE(form->isEnabled());
    }

    // One call beyond the permitted checks: it sends no get, stops the timer and disables the tab.
    form->verifySensorModeSetting();

    EXPECT_EQ(callsOf(SettingExport::Action, kGetRoi).size(), seen);
    EXPECT_FALSE(form->isEnabled());
    EXPECT_FALSE(form->verificationTimer().isActive());
}

TEST_F(RoiTab, TheThirdCheckThatReportsTheModeShowsTheNewPictureAndListsAndEnablesApply) {
    const IpCamRoiBlock before = roiRecord(1, {{1, 1, 0, 0, 1920, 1080}});
    const IpCamRoiBlock after = roiRecord(2, {{1, 3, 0, 0, 1920, 1080}});
    // Entering the tab uses up the first reply, the next two go to checks that still find mode 1,
    // and the third check receives the last.
    answerGets({before, before, before, after});
    enter(*form, reader(1, tabData("RoiTab.xml")));
    chooseEntry(combo("regionModeCombo"), "Wide dynamic range");
    // Forgets the requests made on entering, so that what follows comes from the checks.
    imageRequests.clear();

    form->verifySensorModeSetting();
    form->verifySensorModeSetting();
    EXPECT_TRUE(imageRequests.isEmpty());
    form->verifySensorModeSetting();

    // The old picture is withdrawn first and the new one then asked for, once the mode has been
    // confirmed.
    EXPECT_EQ(imageRequests, QList<bool>({false, true}));
    EXPECT_FALSE(form->verificationTimer().isActive());
    // Size 3 of the last reply is index 2 in the list of mode 2.
    EXPECT_EQ(combo("regionRoiCombo")->currentText(), "Auto");
    EXPECT_EQ(combo("regionModeCombo")->currentIndex(), 1);
    EXPECT_TRUE(form->isModified());
    EXPECT_TRUE(button("applyButton")->isEnabled());
    // This is still the write of the mode change; the checks read and do not write.
    EXPECT_EQ(callsOf(SettingExport::Action, kSetRoi).size(), 1u);
}

class RoiTabLeftDuringCheck : public RoiTab, public ::testing::WithParamInterface<bool> {};

TEST_P(RoiTabLeftDuringCheck, StopsTheCheck) {
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}}));
    chooseEntry(combo("regionModeCombo"), "Wide dynamic range");
    ASSERT_TRUE(form->verificationTimer().isActive());

    // True leaves the tab and false reads it again. A check that kept running after either would
    // go on asking the camera and could end by disabling the form.
    if (GetParam()) {
        form->deactivate();
    } else {
        form->refresh();
    }

    EXPECT_FALSE(form->verificationTimer().isActive());
    // With the check over, Apply follows the mark again instead of being held back.
    EXPECT_EQ(button("applyButton")->isEnabled(), form->isModified());
}

INSTANTIATE_TEST_SUITE_P(RoiTab, RoiTabLeftDuringCheck, ::testing::Bool());

TEST_F(RoiTab, ARefusedModeChangeShowsTheCodesTextAndStartsNoCheck) {
    enterWith(roiRecord(1, {{1, 1, 0, 0, 1920, 1080}}));
    keepCameraWrite(SettingExport::Action, kSetRoi, sizeof(IpCamRoiBlock), kRefusedRoiCode);
    ModalBoxAnswerer answerer;

    chooseEntry(combo("regionModeCombo"), "Wide dynamic range");

    expectOneCaution(answerer, kRefusedRoiCode);
    // A refused change gives the camera no new mode to report, so there is nothing to wait for and
    // Apply remains usable.
    EXPECT_FALSE(form->verificationTimer().isActive());
    EXPECT_TRUE(button("applyButton")->isEnabled());
    keepCameraWrite(SettingExport::Action, kSetRoi, sizeof(IpCamRoiBlock));
    QTest::mouseClick(button("applyButton"), Qt::LeftButton);
    // Apply sends the camera's regions again, not an empty record.
    const std::vector<SettingCall> sets = callsOf(SettingExport::Action, kSetRoi);
    // The refused write is recorded too and counts as the first of the two.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(wordAt(sets.back().secondBytes, offsetof(IpCamRoiBlock, regionCount)), 1);
    EXPECT_EQ(sentEntry(sets.back().secondBytes, 0).area[3], 1920);
}

} // namespace
} // namespace cameratabstest
