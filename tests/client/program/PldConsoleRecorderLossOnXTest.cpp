// PLDConsole while its recorder goes away and comes back, again and again, with POS lines over the four live
// ports and the camera tree open and repainting under the pointer: the wall's redraw thread draws the ports'
// status pictures and their POS lines while the GUI thread paints the tree's text. The program stays up,
// every port shows the disabled picture while the recorder is away and moving pictures once it is back, and
// it ends cleanly.
#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

#include <iterator>
#include <memory>
#include <ostream>
#include <string>

#include "PldConsoleOnXFixture.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;
using EmulatorEnd = PldConsoleOnX::EmulatorEnd;

// Where the camera tree's rows lie on the full-screen frame: the recorder's branch arrow, and the rows the
// pointer goes to and fro between (the recorder's, the only one while it is away, and two cameras').
constexpr QPoint kRecorderArrow{25, 99};
constexpr QPoint kHoveredRows[] = {{120, 99}, {120, 121}, {120, 165}, {120, 121}};
// Rounds of each case under ctest; PLDCONSOLE_RECORDER_LOSS_ROUNDS asks for more by hand.
constexpr int kRounds = 4;

int rounds() {
    const int asked = qEnvironmentVariableIntValue("PLDCONSOLE_RECORDER_LOSS_ROUNDS");
    return asked > 0 ? asked : kRounds;
}

struct RecorderGoing {
    EmulatorEnd end;
    const char* name;
};

void PrintTo(const RecorderGoing& going, std::ostream* out) {
    *out << going.name;
}

class PldConsoleRecorderLossOnXTest : public PldConsoleOnXFixture,
                                      public ::testing::WithParamInterface<RecorderGoing> {
protected:
    PldConsoleRecorderLossOnXTest() : PldConsoleOnXFixture({"--pos", "all"}) {}

    // The pointer goes to and fro over the tree's rows until stopped (at most ten minutes).
    void hoverTheTree() {
        QStringList moves;
        for (int move = 0; move < 12000; ++move) {
            const QPoint row = kHoveredRows[move % std::size(kHoveredRows)];
            moves << QStringLiteral("mousemove") << QString::number(row.x()) << QString::number(row.y())
                  << QStringLiteral("sleep") << QStringLiteral("0.05");
        }
        hover_ = client.startXdotool(moves);
    }

    void stopHovering() {
        if (hover_) {
            hover_->kill();
            hover_->waitForFinished();
            hover_.reset();
        }
    }

    void TearDown() override {
        stopHovering();
        PldConsoleOnXFixture::TearDown();
    }

private:
    std::unique_ptr<QProcess> hover_;
};

TEST_P(PldConsoleRecorderLossOnXTest, TheProgramOutlivesItsRecorderAndShowsEveryPortsState) {
    const QImage disabled = statusPicture(QStringLiteral("disable.png"));
    ASSERT_FALSE(disabled.isNull());
    ASSERT_NO_FATAL_FAILURE(startAndLogIn());
    ASSERT_TRUE(waitForMovingPictures()) << "the four cameras do not play";
    ASSERT_TRUE(client.clickAt(kRecorderArrow));
    hoverTheTree();

    for (int round = 1; round <= rounds(); ++round) {
        SCOPED_TRACE(round);
        client.stopEmulator(GetParam().end);
        QImage shown;
        const bool away = waitForScreen(
            [&](const QImage& screen) {
                for (int port = 0; port < kWallPorts; ++port) {
                    if (!portShowsPicture(screen, port, disabled)) {
                        return false;
                    }
                }
                return true;
            },
            shown);
        keepScreen(shown,
                   QStringLiteral("recorder-loss-%1-%2-away").arg(QLatin1String(GetParam().name)).arg(round));
        ASSERT_TRUE(client.programRunning()) << "the program ended while its recorder was away";
        ASSERT_TRUE(away) << "the ports do not all show the disabled picture";

        ASSERT_TRUE(client.restartEmulator());
        const bool back = waitForMovingPictures();
        keepScreen(client.screen(),
                   QStringLiteral("recorder-loss-%1-%2-back").arg(QLatin1String(GetParam().name)).arg(round));
        ASSERT_TRUE(client.programRunning()) << "the program ended when its recorder came back";
        ASSERT_TRUE(back) << "the cameras do not play again";
    }

    // The pointer is the operator's again.
    stopHovering();
    ASSERT_NO_FATAL_FAILURE(exitByPower());
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
}

INSTANTIATE_TEST_SUITE_P(Ends, PldConsoleRecorderLossOnXTest,
                         ::testing::Values(RecorderGoing{EmulatorEnd::Kill, "Killed"},
                                           RecorderGoing{EmulatorEnd::Terminate, "Terminated"},
                                           RecorderGoing{EmulatorEnd::Freeze, "Frozen"}),
                         [](const ::testing::TestParamInfo<RecorderGoing>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
