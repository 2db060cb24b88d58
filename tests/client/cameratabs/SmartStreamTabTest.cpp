// The smart stream tab: the streams in use, the region room offered to the camera, the regions of each stream
// between the record and the preview scene, and the record that Apply sends, decoded by Python's struct.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "CameraTabFixture.h"
#include "ModalBoxAnswerer.h"
#include "RecordLayout.h"
#include "setup/camera/UiCameraPreviewDecorator.h"
#include "setup/camera/UiCameraPreviewScene.h"
#include "setup/camera/UiCameraSmartStreamForm.h"

namespace cameratabstest {
namespace {

// Tests the smart stream form by scripting the camera's streams and regions, working the check
// boxes, quality lists and overlays, and decoding the record that Apply writes. enterWith scripts
// the two gets and the set and then enters the tab, so a test calls it first. The form shows one
// stream's regions at a time, and the stream chosen decides which entries reach the widgets and
// the scene. Overlays live in a scene of 400 x 300, while the record holds pixels of the stream's
// own resolution, so expected rectangles are scaled between the two.
constexpr int kGetStreams = 171;
constexpr int kGetSmartStream = 168;
constexpr int kSetSmartStream = 181;
constexpr int kRefusedSmartCode = 4001503;

IpCamSmartStreamRegion smartEntry(int stream, int on, int quality, int64_t region,
                                  const std::array<int64_t, 4>& rectangle) {
    IpCamSmartStreamRegion entry{};
    entry.streamNumber = stream;
    entry.regionOn = on;
    entry.quality = quality;
    // Slot 0 carries the region number, and the four slots after it left, top, width and height.
    std::memcpy(&entry.area[0], &region, sizeof region);
    std::memcpy(&entry.area[1], rectangle.data(), sizeof(int64_t) * rectangle.size());
    return entry;
}

class SmartStreamTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        // Made once the manager runs: its requests reach the manager when they are made.
        form = std::make_unique<UiCameraSmartStreamForm>(nullptr);
        form->setScene(&scene);
    }

    // The camera reports `inUse` H264 streams (NTSC, sensor 1, ROI 1) and these region entries.
    void enterWith(int inUse, const std::vector<IpCamSmartStreamRegion>& entries, int reportedCount = -1,
                   int setResult = 1) {
        answerCamera(SettingExport::Action, kGetStreams, 1, [inUse](void*, void* second) {
            auto* streams = static_cast<CameraStreamBlock*>(second);
            streams->sensorNumber = 1;
            streams->streamCount = inUse;
            // Both streams are described whatever the count says, so a tab that offers one stream
            // must have gone by streamCount.
            for (int stream = 0; stream < 2; ++stream) {
                std::strcpy(streams->codecName[stream], "H264");
                streams->roiOrResolution[stream] = 1;
            }
        });
        answerCamera(SettingExport::Action, kGetSmartStream, 1,
                     [entries, reportedCount](void*, void* second) {
                         // The entries were captured by value, because the caller's list may be a
                         // temporary that is gone when a later Cancel reads the camera again.
                         auto* record = static_cast<IpCamSmartStreamBlock*>(second);
                         record->regionCount =
                             reportedCount >= 0 ? reportedCount : static_cast<int32_t>(entries.size());
                         // The record has room for 15 entries. The reported count may be higher,
                         // but copying stops there.
                         for (size_t entry = 0; entry < entries.size() && entry < 15; ++entry) {
                             record->regions[entry] = entries[entry];
                         }
                     });
        keepCameraWrite(SettingExport::Action, kSetSmartStream, sizeof(IpCamSmartStreamBlock), setResult);
        enter(*form, reader(1, tabData("SmartStreamTab.xml")));
    }

    // Regions count from 1, so region 1 is the widget region1Check.
    QCheckBox* check(int region) const {
        return setuptest::namedChild<QCheckBox>(*form, ("region" + std::to_string(region) + "Check").c_str());
    }
    QComboBox* quality(int region) const {
        return setuptest::namedChild<QComboBox>(*form, ("region" + std::to_string(region) + "Combo").c_str());
    }
    QComboBox* streams() const { return setuptest::namedChild<QComboBox>(*form, "streamCombo"); }
    bool regionShown(int region) const { return scene.decoratorAt(region)->getDecoratorEnable(); }
    void apply() {
        QTest::mouseClick(setuptest::namedChild<QPushButton>(*form, "applyButton"), Qt::LeftButton);
    }

    std::vector<uint8_t> sentRecord() const {
        const std::vector<SettingCall> sets = callsOf(SettingExport::Action, kSetSmartStream);
        // Expects a single write in the whole test. Reading the record does not use it up, so it
        // can be decoded more than once.
        EXPECT_EQ(sets.size(), 1u);
        return sets.empty() ? std::vector<uint8_t>{} : sets.back().secondBytes;
    }
    // Python's view of the sent record: the two words, then each of the first `entries` entries.
    std::string decoded(int entries) const {
        const std::vector<uint8_t> sent = sentRecord();
        // The format spells the layout out independently of the C++ struct: four 32-bit and five
        // 64-bit numbers make 56 bytes, and 8 + 15 * 56 is the record's 848.
        return testsupport::decodeRecord(sent.data(), sent.size(),
                                         "(len(d), struct.unpack_from('<ii', d, 0), "
                                         "[struct.unpack_from('<iiiiqqqqq', d, 8 + 56 * i) for i in "
                                         "range(" +
                                             std::to_string(entries) + ")])");
    }

    UiCameraPreviewScene scene;
    // Declared after the scene and so destroyed before it, since the form keeps working on that
    // scene.
    std::unique_ptr<UiCameraSmartStreamForm> form;
};

TEST_F(SmartStreamTab, OffersOnlyTheStreamsInUseAndTheSameRoomAfterEachCancel) {
    enterWith(1, {});
    EXPECT_TRUE(form->isEnabled());
    EXPECT_EQ(streams()->count(), 1);
    EXPECT_EQ(streams()->itemText(0), "1");

    form->onCancelButtonClicked();
    // Two totals after a Cancel are compared, so a form that added its room again at every reading
    // would show a growing number.
    const int afterFirst = form->getEntryTotal();
    form->onCancelButtonClicked();

    EXPECT_EQ(form->getEntryTotal(), afterFirst);
    EXPECT_EQ(streams()->count(), 1);
    EXPECT_FALSE(form->isModified());
}

TEST_F(SmartStreamTab, AReaderThatIsNotAdvancedDisablesTheFormAndReadsNoRegions) {
    enterWith(2, {});
    markCalls();
    form->setContext(0, reader(3, tabData("SmartStreamTab.xml")));
    form->refresh();

    EXPECT_FALSE(form->isEnabled());
    // The one get is that of enterWith; the refresh with the other reader adds none.
    EXPECT_EQ(callsOf(SettingExport::Action, kGetSmartStream).size(), 1u);
}

TEST_F(SmartStreamTab, ARegionOfStreamOneIsShownOnlyWithStreamOne) {
    enterWith(2, {smartEntry(1, 1, 2, 1, {176, 120, 352, 240})});
    EXPECT_TRUE(check(1)->isChecked());
    EXPECT_TRUE(regionShown(1));
    EXPECT_EQ(quality(1)->currentText(), "Low");
    // For a stream of 704 x 480, 176 * 400 / 704 is 100 and 120 * 300 / 480 is 75. The 352 x 240
    // become 200 x 150, so the last point is (299, 224).
    EXPECT_EQ(scene.getRegionRect(1), QRect(QPoint(100, 75), QPoint(299, 224)));

    chooseEntry(streams(), "2");
    EXPECT_FALSE(check(1)->isChecked());
    EXPECT_FALSE(regionShown(1));

    chooseEntry(streams(), "1");
    EXPECT_TRUE(check(1)->isChecked());
    EXPECT_TRUE(regionShown(1));
    // Going to the other stream and back rewrites the check boxes and overlays, which must not
    // pass for an edit.
    EXPECT_FALSE(form->isModified());
}

TEST_F(SmartStreamTab, AStreamOfThreeRegionsFillsThreeQualityListsAndStoresNoFourthOrFifth) {
    enterWith(2, {});
    chooseEntry(streams(), "2");

    for (int region = 1; region <= 3; ++region) {
        EXPECT_EQ(quality(region)->itemText(0), QString("Best %1").arg(region));
        EXPECT_EQ(quality(region)->count(), 3);
    }
    // Stream 2 has no fourth region, so this list keeps other entries than the Best ones. The
    // check box still works, and the region is left out when the record is made.
    EXPECT_EQ(quality(4)->itemText(0), "High");
    EXPECT_TRUE(check(4)->isEnabled());
    // Aims at the indicator near the left edge: a QCheckBox reacts on its indicator and label, and
    // the widget's middle may lie beside both.
    QTest::mouseClick(check(4), Qt::LeftButton, {}, QPoint(6, check(4)->height() / 2));
    EXPECT_TRUE(regionShown(4));
    apply();

    // Stream 1's region and stream 2's three at their decorators' start places, nothing of regions 4 or 5.
    EXPECT_EQ(decoded(5), "(848, (1, 4), [(1, 0, 1, 0, 1, 0, 0, 88, 80), (2, 0, 1, 0, 1, 0, 0, 160, 120), "
                          "(2, 0, 1, 0, 2, 160, 72, 160, 120), (2, 0, 1, 0, 3, 320, 144, 160, 120), "
                          "(0, 0, 0, 0, 0, 0, 0, 0, 0)])");
}

TEST_F(SmartStreamTab, EntriesOfRegionZeroOrBeyondTheStreamsCountAreIgnored) {
    // Stream 2 has three regions, so 0 and 4 lie just outside its range on either side.
    enterWith(2, {smartEntry(2, 1, 1, 0, {0, 0, 640, 360}), smartEntry(2, 1, 1, 4, {0, 0, 640, 360})});
    chooseEntry(streams(), "2");

    for (int region = 1; region <= 5; ++region) {
        EXPECT_FALSE(check(region)->isChecked()) << region;
        EXPECT_FALSE(regionShown(region)) << region;
    }
}

TEST_F(SmartStreamTab, ApplySendsTheDrawnRegionInThePixelsOfTheStreamsFirstResolution) {
    enterWith(2, {});
    QTest::mouseClick(check(1), Qt::LeftButton, {}, QPoint(6, check(1)->height() / 2));
    chooseEntry(quality(1), "Low");
    scene.setRegionRect(1, QRect(QPoint(100, 75), QPoint(299, 224)));
    EXPECT_TRUE(form->isModified());

    apply();

    // The way back from the scene: 100 * 704 / 400 is 176, and a width of 200 becomes 352. The
    // count is 1 with stream 2 never chosen, against 4 in the test that chose it.
    EXPECT_EQ(decoded(1), "(848, (1, 1), [(1, 1, 2, 0, 1, 176, 120, 352, 240)])");
    EXPECT_FALSE(form->isModified());
}

TEST_F(SmartStreamTab, ACameraCountBeyondTheRecordsRoomIsWalkedAsFifteen) {
    std::vector<IpCamSmartStreamRegion> entries(15, smartEntry(9, 1, 1, 1, {0, 0, 8, 8}));
    // Stream 9 is not offered, so the first 14 entries show nothing. The checked box therefore
    // proves that the fifteenth entry was read.
    entries[14] = smartEntry(1, 1, 1, 1, {0, 0, 704, 480});
    enterWith(2, entries, 20);
    EXPECT_TRUE(check(1)->isChecked());
    // Marks the form without altering a region, so that Apply can be clicked.
    form->onContentModified();

    apply();

    // The word at byte 4 is the region count, sent as the 15 that fit and not as the reported 20.
    EXPECT_EQ(wordAt(sentRecord(), 4), 15);
}

TEST_F(SmartStreamTab, ARefusedApplyKeepsTheMarkAndShowsTheCodesText) {
    // The -1 leaves the reported count at the number of entries; the last argument makes the set
    // fail.
    enterWith(2, {}, -1, kRefusedSmartCode);
    QTest::mouseClick(check(1), Qt::LeftButton, {}, QPoint(6, check(1)->height() / 2));
    ModalBoxAnswerer answerer;

    apply();

    expectOneCaution(answerer, kRefusedSmartCode);
    EXPECT_TRUE(form->isModified());
    // Cancel stays available, so the refused edit can still be dropped.
    EXPECT_TRUE(setuptest::namedChild<QPushButton>(*form, "cancelButton")->isEnabled());
}

} // namespace
} // namespace cameratabstest
