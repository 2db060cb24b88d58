// The time line with two camera rows drawn on a virtual X display by its own program against the emulator,
// looked at in a kept screenshot: both rows paint their recording of 10:00 to 10:30 at the same place.
#include <gtest/gtest.h>

#include "ManagerFixture.h"
#include "ScopedTimeZone.h"
#include "ScreenShotOnX.h"
#include "VirtualDisplay.h"
#include "WindowProgramScreen.h"
#include "interface/preview_playback/timeline/WallClockSeconds.h"

namespace {

// The status both rows must have reached; it is compared with the last two numbers the window
// program prints.
constexpr int kFinished = 5;

// Builds the value of an --event option as kind, camera, start and end, the times in seconds for
// 10:00 and 10:30 of 6 May 2014. event(2, 0) gives "2,0," followed by those two times.
std::string event(int kind, int camera) {
    const auto at = [](int minute) {
        return std::to_string(WallClockSeconds::fromLocal(QDateTime(QDate(2014, 5, 6), QTime(10, minute))));
    };
    return std::to_string(kind) + "," + std::to_string(camera) + "," + at(0) + "," + at(30);
}

// The columns of the area that hold the colour from the bar's top to its bottom.
QList<int> columnsOf(const QImage& screen, const QRect& row, QRgb colour) {
    // Samples two pixels of each column, 10 below the top edge and 11 above the bottom one, so a
    // mark that fills only part of the height is not counted. The mask drops the alpha byte, and
    // columns are counted from the row's left edge so that two rows can be compared.
    QList<int> columns;
    for (int x = row.left(); x <= row.right(); ++x) {
        if ((screen.pixel(x, row.top() + 10) & 0xffffff) == colour &&
            (screen.pixel(x, row.bottom() - 11) & 0xffffff) == colour)
            columns.append(x - row.left());
    }
    return columns;
}

class TimeLineOnX : public managertest::ManagerFixture {};

TEST_F(TimeLineOnX, TwoRowsPaintTheirRecordingsAtTheSamePlace) {
    ScopedTimeZone zone("Asia/Tokyo");
    std::vector<std::string> options = acceptingOptions(recordPath("a"));
    // Kind 2 on camera 0 is looked for in green below, kind 4 on camera 1 in blue.
    for (const std::string& option :
         {std::string("--setting-file"), std::string(OPS_ACCOUNT_FILE), std::string("--event"), event(2, 0),
          std::string("--event"), event(4, 1)})
        options.push_back(option);
    testsupport::RecorderEmulatorProcess emulator(options);
    ASSERT_TRUE(emulator.started());
    managertest::StoredRecorder recorder;
    recorder.port = emulator.port();
    // The window program waits for the first recorder of the store, so this has to be stored, with
    // the emulator's port, before that program starts.
    store({&recorder});

    testsupport::VirtualDisplay display(QStringLiteral("1024x480x24"));
    ASSERT_TRUE(display.isRunning()) << "Xvfb did not start";
    const testsupport::WindowProgramScreen shown = testsupport::grabWindowProgramScreen(
        display, QStringLiteral(OUTSIDE_LEAKS_FILE), QStringLiteral("timeline-window"));
    // A fatal failure inside a helper ends only the helper, so the test has to stop here itself.
    ASSERT_FALSE(HasFatalFailure());
    // Four numbers for each of the two time cells, then the elapsed milliseconds and the two
    // statuses: 4 + 4 + 3 = 11.
    ASSERT_EQ(shown.numbers.size(), 11);
    const QString kept =
        screentest::keepScreen(shown.screen, QStringLiteral(SCREENS_FOLDER), QStringLiteral("timeline"));
    ASSERT_FALSE(kept.isEmpty());
    std::printf("screenshot: %s\n", qPrintable(kept));

    std::printf("both rows had their days after %d ms\n", shown.numbers[8]);
    EXPECT_EQ(shown.numbers[9], kFinished);
    EXPECT_EQ(shown.numbers[10], kFinished);
    const QRect first = shown.placeAt(0);
    const QRect second = shown.placeAt(1);
    const QList<int> green = columnsOf(shown.screen, first, qRgb(0, 255, 0) & 0xffffff);
    const QList<int> blue = columnsOf(shown.screen, second, qRgb(0, 0, 255) & 0xffffff);
    // Two empty lists would compare equal, and front() and back() need an element.
    ASSERT_FALSE(green.isEmpty());
    EXPECT_EQ(green, blue);
    // With 10:15 at column 300 and 72 s a pixel, 10:00 lies 900 / 72 = 12.5 columns to the left,
    // at 287.5. The half hour covers 1800 / 72 = 25 columns, 287 to 311.
    EXPECT_EQ(green.front(), 287);
    EXPECT_EQ(green.back(), 311);
}

} // namespace
