#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "PldConsoleOnX.h"

// A test of PLDConsole on an X display of its own: the program started without arguments and logged in as an
// operator would, up to its full-screen frame, and the ways out of it.
class PldConsoleOnXFixture : public ::testing::Test {
public:
    // The emulator's option that files its runs of recording under key 1, which the playback time line draws
    // yellow: the colour everyRowShowsARecording looks for.
    static inline const std::vector<std::string> kYellowRecordings{"--recording-key", "1"};

protected:
    using XWindow = PldConsoleOnX::XWindow;

    // Room for a machine twice as loaded as a busy one; the waits end as soon as their state is there.
    static constexpr std::chrono::seconds kStartPatience{120};
    static constexpr std::chrono::seconds kPatience{60};

    static constexpr QSize kStartForm{480, 55};
    static constexpr QSize kLoginPanel{392, 187};
    static constexpr QSize kPowerPopup{382, 156};
    // Where the parts of the login panel and of the power popup lie from their top-left corner, as their
    // forms lay them out; and the title bar's buttons from the frame's top-right corner.
    static constexpr QPoint kUserField{239, 53};
    static constexpr QPoint kPasswordField{239, 85};
    static constexpr QPoint kApplyButton{275, 163};
    static constexpr QPoint kExitButton{52, 133};
    static constexpr QPoint kMinimizeButton{-58, 20};
    static constexpr QPoint kPowerButton{-20, 20};
    // The title frame's Setup button, at the frame's top-left corner.
    static constexpr QPoint kSetupButton{55, 20};
    static constexpr int kWallPorts = 4;
    // The main window's page buttons on the full-screen frame.
    static constexpr QPoint kLiveViewButton{71, 60};
    static constexpr QPoint kPlaybackButton{183, 60};
    // The playback bar's buttons, as the bar lays them out on this screen.
    static constexpr QPoint kPauseButton{894, 550};
    static constexpr QPoint kPlayButton{925, 550};
    static constexpr QPoint kZoomInButton{1156, 550};
    // The playback bar's time scale and the rows of its time line, one a camera.
    static constexpr int kScaleY = 585;
    static constexpr int kFirstRowY = 608;
    static constexpr int kRowSpacing = 26;
    static constexpr int kRowsLeft = 462;
    static constexpr int kRowsRight = 1257;
    // The playback tool bar's search button in the left panel, its menu (items of 41 pixels: event, visual
    // and intelligent search), and the left panel below its tool buttons, empty until a search panel comes.
    static constexpr QPoint kSearchButton{104, 316};
    static constexpr QSize kSearchMenu{57, 123};
    static constexpr QRect kLeftPanelFoot{15, 335, 289, 220};
    // Another program's command on the local channel that closes the program.
    static inline const QByteArray kCloseCommand = "<CMD type=\"2\" id=\"2\"></CMD>";

    explicit PldConsoleOnXFixture(std::vector<std::string> emulatorOptions = {});

    void SetUp() override;
    // After a failure: what the program printed last and the windows on the screen, to tell why.
    void TearDown() override;

    // The program without arguments up to the login panel, centred on the screen, with the start-up form
    // gone; the panel's top-left corner.
    void startToLoginPanel(QPoint* corner);
    // Up to the frame: the login panel filled in and applied.
    void startAndLogIn();
    void enterPassword(QPoint panelCorner);
    std::optional<XWindow> waitForFullScreenFrame();
    QPoint titleBarButton(QPoint fromTopRight) const;
    // Power, Exit and the password: the program asked to end.
    void exitByPower();
    // The middle of a port of the 2 x 2 wall on that page, away from its title bar and the camera's number in
    // its corner.
    static QRect portMiddle(int port, const QRect& page = PldConsoleOnX::kPage);
    // Every port's middle differs from the image before: each shows another frame, or another picture.
    bool everyPortChangedFrom(const QImage& before, const QRect& page = PldConsoleOnX::kPage) const;
    // Two screens a moment apart differ in every port.
    bool waitForMovingPictures(const QRect& page = PldConsoleOnX::kPage) const;
    // Waits until a screen meets `check`; `shown` keeps the last screen looked at, met or not.
    bool waitForScreen(const std::function<bool(const QImage&)>& check, QImage& shown) const;
    // On the playback page shown as `playback`, with a port selected: the search button, then that item of
    // its menu, up to the left panel's foot showing the search's panel.
    void openSearchPanel(QPoint item, const QImage& playback);
    // Each of the wall's rows of the playback time line draws a recorded period (yellow).
    static bool everyRowShowsARecording(const QImage& screen);
    // Every port's middle is alike in the two screens.
    static bool portsAlike(const QImage& a, const QImage& b, const QRect& page);
    // A status picture of the ports, "<program folder>/images/ViewItem/<name>".
    static QImage statusPicture(const QString& name);
    // Whether the port of the 2 x 2 wall shows the status picture stretched over its video area, the POS
    // lines drawn over it aside.
    static bool portShowsPicture(const QImage& screen, int port, const QImage& picture);
    // The screen saved as "<program folder>/screens/<name>.png" for a look after the run.
    static void keepScreen(const QImage& screen, const QString& name);
    // A window of that name is mapped.
    bool viewable(const QString& name) const;
    // The client's warning box comes up within the patience.
    bool warningShown(std::chrono::milliseconds patience) const;
    // The warning answered with its OK button, which has the focus.
    void answerWarning() const;
    // The program ends by itself within the patience with status 0 and no sanitizer report.
    void expectCleanExit(std::chrono::milliseconds patience = std::chrono::seconds(60));

    static const QString kUser;
    static const QString kPassword;
    static const QString kFrameTitle;

    PldConsoleOnX client;
    std::optional<XWindow> frame;
};
