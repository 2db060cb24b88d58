// Two camera rows of one recorder start their day searches at once. The recorder runs one search at a time,
// so one row is refused as busy (4004001) while the other's runs; it asks again once that one has ended,
// and each row paints its own camera's marks, whichever search answered first.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <memory>

#include "ProgressBarRowFixture.h"

namespace timelinetest {
namespace {

// At step 0 (72 s a pixel) on 600 pixels the row around 11:15 shows 5:15 to 17:15.
constexpr int kTenFifteen = 250;
constexpr int kTwelveFifteen = 350;
constexpr int kBusyBarTop = 10;
const QColor kKindEight(255, 128, 0);

// Camera 2 has a motion mark (kind 2, green) from 10:00 to 10:30 on 6 May, camera 3 one of kind 8 (orange)
// from 12:00 to 12:30; each day index is answered a while late, so that the two searches overlap.
class TimeLineBusy : public ProgressBarRowFixture {
protected:
    std::vector<std::string> emulatorOptions() const override {
        std::vector<std::string> options{"--cameras", "4", "--delay", "/Quor/PB/S/DAY/*=400"};
        for (const auto& event : {eventOption(2, 2, 6, 10, 0, 10, 30), eventOption(8, 3, 6, 12, 0, 12, 30)})
            options.insert(options.end(), event.begin(), event.end());
        return options;
    }

    void SetUp() override {
        ProgressBarRowFixture::SetUp();
        for (size_t sequence = 0; sequence < otherSlots.size(); ++sequence) {
            otherBuffers[sequence] = std::make_unique<uint8_t[]>(SnapshotResult::kBufferSize);
            otherSlots[sequence].buffer = otherBuffers[sequence].get();
        }
    }

    void TearDown() override {
        otherRow.reset();
        ProgressBarRowFixture::TearDown();
    }

    static QColor colourAt(UiProgressBarItem& item, int x) {
        return painted(item).pixelColor(x, kBusyBarTop);
    }

    std::array<std::unique_ptr<uint8_t[]>, UiProgressBarItem::kSlotCount> otherBuffers;
    std::array<SnapshotResult, UiProgressBarItem::kSlotCount> otherSlots;
    std::unique_ptr<UiProgressBarItem> otherRow;
};

TEST_F(TimeLineBusy, ARowRefusedAsBusyAsksAgainAndEveryRowShowsItsOwnMarks) {
    // Both rows switched on together, as the time line does when playback opens; then once more, as on a
    // second opening.
    for (int opening = 1; opening <= 2; ++opening) {
        SCOPED_TRACE(opening);
        row = makeRow(2, may(6, 11, 15), daySlots.data());
        otherRow = makeRow(3, may(6, 11, 15), otherSlots.data());
        row->setUpdateSnapshot(true, true);
        otherRow->setUpdateSnapshot(true, true);
        ASSERT_TRUE(waitForStatus(*row, UiProgressBarItem::kStatusFinished, 60000));
        ASSERT_TRUE(waitForStatus(*otherRow, UiProgressBarItem::kStatusFinished, 60000));

        EXPECT_EQ(colourAt(*row, kTenFifteen), QColor(Qt::green));
        EXPECT_NE(colourAt(*row, kTwelveFifteen), kKindEight) << "camera 3's mark on camera 2's row";
        EXPECT_EQ(colourAt(*otherRow, kTwelveFifteen), kKindEight);
        EXPECT_NE(colourAt(*otherRow, kTenFifteen), QColor(Qt::green)) << "camera 2's mark on camera 3's row";
        for (int sequence = 1; sequence <= 3; ++sequence) {
            EXPECT_TRUE(row->slot(sequence).valid) << sequence;
            EXPECT_TRUE(otherRow->slot(sequence).valid) << sequence;
        }
    }
    const std::vector<std::string> lines = rowLog();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.rfind("retry", 0) == 0; }),
              lines.end())
        << "no row was refused as busy: the searches did not overlap";
}

} // namespace
} // namespace timelinetest
