// The intelligent (motion) search in PLDConsole on an X display of 1280 x 720, as an operator uses it: in
// playback, camera 4 picked on the wall, the playback tool bar's search menu opens the panel, a rectangle is
// dragged on the camera's picture (the paused picture shows it as it is dragged), Search on the floated
// panel finds the moving test picture's changes, and a double click on the first hit plays the camera from
// that hit, well before the play time the playback page opened at.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QRegularExpression>

#include <optional>
#include <string>
#include <vector>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;

// The search menu's intelligent-search item; the docked panel's float button.
constexpr QPoint kIntelligentSearchItem{28, 102};
constexpr QPoint kFloatButton{296, 341};
// The rectangle dragged on camera 4's picture, corner to corner.
constexpr QPoint kDragFrom{880, 380};
constexpr QPoint kDragTo{1150, 480};
// The floated panel, a window of its own, and its parts from its top-left corner.
constexpr QSize kFloatedPanel{650, 690};
constexpr QPoint kFloatedSearchButton{383, 226};
constexpr QRect kFirstTile{20, 350, 200, 70};

bool redBorder(QRgb pixel) {
    return qRed(pixel) > 150 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Something other than the white of an empty result list, in the panel at that place.
bool showsATile(const QImage& screen, QPoint panel) {
    const QRect tile = kFirstTile.translated(panel);
    int coloured = 0;
    for (int y = tile.top(); y <= tile.bottom(); y += 2) {
        for (int x = tile.left(); x <= tile.right(); x += 2) {
            const QRgb pixel = screen.pixel(x, y);
            coloured += qRed(pixel) < 200 || qGreen(pixel) < 200 || qBlue(pixel) < 200 ? 1 : 0;
        }
    }
    return coloured > 200;
}

class PldConsoleIntelligentSearchOnXTest : public PldConsoleOnXFixture {
protected:
    PldConsoleIntelligentSearchOnXTest() : PldConsoleOnXFixture(kYellowRecordings) {}

    // The earliest start of a playback media list the emulator was asked for camera 4 (camera 3 on the
    // recorder) after its first `skipped` requests; nothing when there was none.
    std::optional<long long> earliestCamera4List(size_t skipped) const {
        static const QRegularExpression list(
            QStringLiteral("^GET /Quor/PB/list/LINUX-(\\d+)-0/[^ ]*/3\\.0\\.m3u8"));
        std::optional<long long> earliest;
        const std::vector<std::string> lines = client.requestLines();
        for (size_t index = skipped; index < lines.size(); ++index) {
            const QRegularExpressionMatch found = list.match(QString::fromStdString(lines[index]));
            if (found.hasMatch()) {
                const long long start = found.captured(1).toLongLong();
                earliest = earliest ? std::min(*earliest, start) : start;
            }
        }
        return earliest;
    }

    bool drag(QPoint from, QPoint to) const {
        const QString x = QString::number(to.x());
        const QString y = QString::number(to.y());
        return client.xdotool({QStringLiteral("mousemove"), QString::number(from.x()),
                               QString::number(from.y()), QStringLiteral("mousedown"),
                               QStringLiteral("1")}) &&
               client.xdotool({QStringLiteral("mousemove"), QString::number((from.x() + to.x()) / 2),
                               QString::number((from.y() + to.y()) / 2)}) &&
               client.xdotool({QStringLiteral("mousemove"), x, y}) &&
               client.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    }
};

TEST_F(PldConsoleIntelligentSearchOnXTest, ARectangleDrawnOnCameraFourFindsHitsAndOnePlays) {
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras live";
    ASSERT_TRUE(client.clickAt(kPlaybackButton));
    QImage playback;
    ASSERT_TRUE(waitForScreen(everyRowShowsARecording, playback)) << "no playback page";
    const long long openedAt = QDateTime::currentSecsSinceEpoch();

    ASSERT_TRUE(client.clickAt(portMiddle(3, PldConsoleOnX::kPlaybackPage).center()));
    ASSERT_NO_FATAL_FAILURE(openSearchPanel(kIntelligentSearchItem, playback));

    ASSERT_TRUE(drag(kDragFrom, kDragTo));
    const QPoint onTopBorder((kDragFrom.x() + kDragTo.x()) / 2, kDragFrom.y() + 1);
    QImage drawn;
    EXPECT_TRUE(
        waitForScreen([&](const QImage& screen) { return redBorder(screen.pixel(onTopBorder)); }, drawn))
        << "no rectangle on the paused picture";
    keepScreen(drawn, QStringLiteral("intelligentsearch-1-rectangle"));

    ASSERT_TRUE(client.clickAt(kFloatButton));
    const std::optional<XWindow> floated = client.waitForWindowOfSize(kFloatedPanel, kPatience);
    ASSERT_TRUE(floated) << "the panel does not float";
    const QPoint panel = floated->geometry.topLeft();
    ASSERT_TRUE(client.clickAt(panel + kFloatedSearchButton));
    QImage hits;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return showsATile(screen, panel); }, hits))
        << "no hit listed";
    keepScreen(hits, QStringLiteral("intelligentsearch-2-hits"));

    // The search opened its own stream from the span's start: only what comes after the double click counts.
    const size_t asked = client.requestLines().size();
    const QPoint firstTile = panel + kFirstTile.center();
    ASSERT_TRUE(client.xdotool({QStringLiteral("mousemove"), QString::number(firstTile.x()),
                                QString::number(firstTile.y()), QStringLiteral("click"),
                                QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                                QStringLiteral("80"), QStringLiteral("1")}));
    // The recording starts ten minutes before the emulator: the first hit lies there, long before the play
    // time the page opened at (two minutes back).
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            const std::optional<long long> earliest = earliestCamera4List(asked);
            return earliest && *earliest < openedAt - 300;
        },
        kPatience, 200ms))
        << "the hit's time was not asked for";
    keepScreen(client.screen(), QStringLiteral("intelligentsearch-3-played"));

    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

} // namespace
