// Playback as an operator uses it, on an X display of 1280 x 720 with a wall of four cameras whose recordings
// are a grey still with a white square: until 200 s before the emulator's start the square stands in its
// first slot, from then on it moves one slot a second. The slot a port shows thus tells whether it plays and
// which part of the recording it shows. The times printed are for a look; a loaded machine may take longer.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A port's picture below its title bar on the playback page.
constexpr QSize kPortPicture{480, 203};
constexpr int kPortTitleHeight = 16;

// The square's region in the recorded pictures of 352 x 240: four slots of 44 pixels.
constexpr QSize kVideo{352, 240};
constexpr int kRegionLeft = 88;
constexpr int kRegionTop = 98;
constexpr int kSide = 44;
constexpr int kSlots = 4;
constexpr int kCameras = 4;
constexpr long long kStillBeforeStart = 200;
constexpr long long kMovesAfterStart = 1200;
// At the finest zoom a pixel of the scale is 3 s: the drag goes 450 s back, from the play time (two minutes
// before the switch to playback) into the still part of the recordings.
constexpr int kZoomInSteps = 4;
constexpr int kDragPixels = 150;

std::vector<std::string> squareOptions(long long start) {
    std::vector<std::string> options = PldConsoleOnXFixture::kYellowRecordings;
    for (int camera = 0; camera < kCameras; ++camera) {
        options.insert(options.end(),
                       {"--moving-square", std::to_string(camera) + "=" + std::to_string(kRegionLeft) + "," +
                                               std::to_string(kRegionTop) + "," +
                                               std::to_string(kSlots * kSide) + "," + std::to_string(kSide)});
        for (long long second = start - kStillBeforeStart; second < start + kMovesAfterStart; ++second) {
            options.insert(options.end(),
                           {"--square-move", std::to_string(camera) + "=" + std::to_string(second)});
        }
    }
    return options;
}

bool white(QRgb pixel) {
    return qRed(pixel) > 220 && qGreen(pixel) > 220 && qBlue(pixel) > 220;
}

bool grey(QRgb pixel) {
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low < 24 && high < 200 && low > 40;
}

// The slot where the port's picture shows the white square on grey; -1 for any other picture.
int squareSlot(const QImage& screen, int port) {
    if (screen.isNull()) {
        return -1;
    }
    const QPoint corner(PldConsoleOnX::kPlaybackPage.left() + (port % 2) * kPortPicture.width(),
                        PldConsoleOnX::kPlaybackPage.top() + kPortTitleHeight +
                            (port / 2) * (PldConsoleOnX::kPlaybackPage.height() / 2));
    int found = -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        const int x = kRegionLeft + slot * kSide + kSide / 2;
        const int y = kRegionTop + kSide / 2;
        const QRgb pixel = screen.pixel(corner.x() + x * kPortPicture.width() / kVideo.width(),
                                        corner.y() + y * kPortPicture.height() / kVideo.height());
        if (white(pixel) && found < 0) {
            found = slot;
        } else if (!grey(pixel)) {
            return -1;
        }
    }
    return found;
}

std::vector<int> squareSlots(const QImage& screen) {
    std::vector<int> shown;
    for (int port = 0; port < kCameras; ++port) {
        shown.push_back(squareSlot(screen, port));
    }
    return shown;
}

std::string describe(const std::vector<int>& shown) {
    std::string text;
    for (int slot : shown) {
        text += std::to_string(slot) + " ";
    }
    return text;
}

// The cameras whose recorded GOPs, from request `from` on, start before `before` (seconds since 1970), and
// those whose playback lists of a two-minute window were asked for.
struct RecordedRequests {
    std::set<int> lists;
    std::set<int> gopsBefore;
};

RecordedRequests recordedRequests(const std::vector<std::string>& lines, std::size_t from, long long before) {
    static const QRegularExpression list(
        QStringLiteral("^GET /Quor/PB/list/LINUX-(\\d+)-0/LINUX-(\\d+)-0/(\\d+)\\.0\\.m3u8 "));
    static const QRegularExpression gop(
        QStringLiteral("^GET /Quor/PB/G/LINUX-(\\d+)-0/LINUX-\\d+-0/(\\d+)\\.0\\.[0-9.]+\\.gop "));
    RecordedRequests found;
    for (std::size_t index = from; index < lines.size(); ++index) {
        const QString line = QString::fromStdString(lines[index]);
        if (const QRegularExpressionMatch match = list.match(line);
            match.hasMatch() && match.captured(2).toLongLong() - match.captured(1).toLongLong() == 120) {
            found.lists.insert(match.captured(3).toInt());
        }
        if (const QRegularExpressionMatch match = gop.match(line);
            match.hasMatch() && match.captured(1).toLongLong() < before) {
            found.gopsBefore.insert(match.captured(2).toInt());
        }
    }
    return found;
}

void printTime(const char* what, Clock::time_point since) {
    std::printf("%s after %lld ms\n", what,
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count()));
}

class PldConsolePlaybackOperatorOnXTest : public PldConsoleOnXFixture {
protected:
    PldConsolePlaybackOperatorOnXTest()
        : PldConsolePlaybackOperatorOnXTest(QDateTime::currentSecsSinceEpoch()) {}

    // Two screens a second apart, both with the square in every port, in another slot in every port.
    bool waitForMovingSquares(const QString& keptAs) const {
        return testsupport::waitUntil(
            [&] {
                const QImage first = client.screen();
                std::this_thread::sleep_for(1s);
                const QImage second = client.screen();
                const std::vector<int> before = squareSlots(first);
                const std::vector<int> after = squareSlots(second);
                for (int port = 0; port < kWallPorts; ++port) {
                    if (before[port] < 0 || after[port] < 0 || before[port] == after[port]) {
                        return false;
                    }
                }
                keepScreen(first, keptAs + QStringLiteral("-a"));
                keepScreen(second, keptAs + QStringLiteral("-b"));
                return true;
            },
            kPatience, 200ms);
    }

    // Two screens `apart` from each other alike in every port's picture, each port with the square in `slot`
    // (any slot for -1).
    bool waitForStillSquares(std::chrono::milliseconds apart, int slot, const QString& keptAs) const {
        return testsupport::waitUntil(
            [&] {
                const QImage first = client.screen();
                std::this_thread::sleep_for(apart);
                const QImage second = client.screen();
                const std::vector<int> shown = squareSlots(second);
                for (int port = 0; port < kWallPorts; ++port) {
                    if (shown[port] < 0 || (slot >= 0 && shown[port] != slot)) {
                        return false;
                    }
                }
                if (!portsAlike(first, second, PldConsoleOnX::kPlaybackPage)) {
                    return false;
                }
                keepScreen(second, keptAs);
                return true;
            },
            kPatience, 200ms);
    }

    // The time scale dragged to the right: earlier times. The first five moves after the press do not scroll;
    // the cursor rests before the release, so that no flick follows.
    bool dragScaleRight(int pixels) const {
        const int start = (kRowsLeft + kRowsRight) / 2 - pixels / 2;
        QStringList arguments{QStringLiteral("mousemove"), QString::number(start), QString::number(kScaleY),
                              QStringLiteral("mousedown"), QStringLiteral("1")};
        constexpr int kMoves = 10;
        for (int move = 1; move <= kMoves; ++move) {
            arguments << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                      << QString::number(start + pixels * move / kMoves) << QString::number(kScaleY);
        }
        arguments << QStringLiteral("sleep") << QStringLiteral("0.5") << QStringLiteral("mouseup")
                  << QStringLiteral("1");
        return client.xdotool(arguments);
    }

    long long emulatorStart;

private:
    explicit PldConsolePlaybackOperatorOnXTest(long long start)
        : PldConsoleOnXFixture(squareOptions(start)), emulatorStart(start) {}
};

TEST_F(PldConsolePlaybackOperatorOnXTest, PlaysPausesSeeksAndGoesBackToLiveView) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras live";
    keepScreen(client.screen(), QStringLiteral("playback-0-live"));

    const std::size_t beforePlayback = client.requestLines().size();
    Clock::time_point since = Clock::now();
    ASSERT_TRUE(client.clickAt(kPlaybackButton));
    QImage entered;
    EXPECT_TRUE(waitForScreen(
        [](const QImage& screen) {
            const std::vector<int> shown = squareSlots(screen);
            return everyRowShowsARecording(screen) &&
                   std::all_of(shown.begin(), shown.end(), [](int slot) { return slot >= 0; });
        },
        entered))
        << "each port shows its recording and each row its recorded period; slots "
        << describe(squareSlots(entered));
    printTime("recorded pictures and the time line's rows", since);
    keepScreen(entered, QStringLiteral("playback-1-entered"));

    since = Clock::now();
    ASSERT_TRUE(client.clickAt(kPlayButton));
    EXPECT_TRUE(waitForMovingSquares(QStringLiteral("playback-2-playing")))
        << "the recorded pictures do not move";
    printTime("moving recorded pictures", since);
    const RecordedRequests played =
        recordedRequests(client.requestLines(), beforePlayback, emulatorStart + 3600);
    EXPECT_EQ(played.lists, (std::set<int>{0, 1, 2, 3})) << "a camera's playback list was not asked for";
    EXPECT_EQ(played.gopsBefore, (std::set<int>{0, 1, 2, 3})) << "a camera's GOPs were not asked for";

    since = Clock::now();
    ASSERT_TRUE(client.clickAt(kPauseButton));
    EXPECT_TRUE(waitForStillSquares(2s, -1, QStringLiteral("playback-3-paused")))
        << "the paused pictures move";
    printTime("still pictures", since);

    ASSERT_TRUE(client.clickAt(kPlayButton));
    ASSERT_TRUE(waitForMovingSquares(QStringLiteral("playback-4-playing-again")));
    for (int step = 0; step < kZoomInSteps; ++step) {
        ASSERT_TRUE(client.clickAt(kZoomInButton));
    }
    const std::size_t beforeSeek = client.requestLines().size();
    since = Clock::now();
    ASSERT_TRUE(dragScaleRight(kDragPixels));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return recordedRequests(client.requestLines(), beforeSeek, emulatorStart - kStillBeforeStart)
                       .gopsBefore == std::set<int>{0, 1, 2, 3};
        },
        kPatience, 200ms))
        << "no camera's GOPs asked for at the time dragged to";
    EXPECT_TRUE(waitForStillSquares(3s, 0, QStringLiteral("playback-5-sought")))
        << "the pictures do not show the time dragged to; slots " << describe(squareSlots(client.screen()));
    printTime("pictures of the time dragged to", since);

    const QImage recorded = client.screen();
    since = Clock::now();
    ASSERT_TRUE(client.clickAt(kLiveViewButton));
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return everyPortChangedFrom(recorded) && waitForMovingPictures(); }, kPatience, 200ms))
        << "no live pictures again";
    printTime("live pictures", since);
    keepScreen(client.screen(), QStringLiteral("playback-6-live-again"));

    ASSERT_NO_FATAL_FAILURE(exitByPower());
    since = Clock::now();
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    printTime("the program's end", since);
}

} // namespace
