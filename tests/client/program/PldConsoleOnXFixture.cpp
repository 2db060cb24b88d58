/*
 * Builds the steps and checks of the window tests from the clicks, keys and screenshots of
 * PldConsoleOnX. SetUp() prepares everything but the program; startAndLogIn() then starts it and
 * fills frame, from which the title bar buttons are placed. Windows are recognised by exact size
 * or by name, and clicks inside them are the window's corner plus a fixed offset. What the ports
 * show is judged by comparing screenshot pixels, and the waits take a new screenshot at each try.
 */
#include "PldConsoleOnXFixture.h"

#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

using namespace std::chrono_literals;

// Integer division drops the half pixel of an odd remainder: a window of 401 x 201 gives (439,
// 259).
QPoint centredOnScreen(QSize size) {
    return {(PldConsoleOnX::kScreen.width() - size.width()) / 2,
            (PldConsoleOnX::kScreen.height() - size.height()) / 2};
}

// Compares every fourth pixel in both directions, exactly and without tolerance, so a change
// between the sampled points goes unseen. Both images must cover the area; callers rule out null
// images first.
bool samePixels(const QImage& a, const QImage& b, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); y += 4) {
        for (int x = area.left(); x <= area.right(); x += 4) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Each channel is judged by itself and the limit is included: with tolerance 6, 100 and 106 are
// near, 100 and 107 are not.
bool nearColour(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The POS lines' green, drawn over whatever the port shows.
bool overlayGreen(QRgb pixel) {
    // (60, 200, 60) counts as overlay; white does not, although its green is high, because red and
    // blue are high too.
    return qGreen(pixel) > 150 && qRed(pixel) < 110 && qBlue(pixel) < 110;
}

} // namespace

const QString PldConsoleOnXFixture::kUser = QStringLiteral("admin");
const QString PldConsoleOnXFixture::kPassword = QStringLiteral("velko");
// The X window name by which waitForFullScreenFrame() finds the main frame.
const QString PldConsoleOnXFixture::kFrameTitle = QStringLiteral("QV7100");

PldConsoleOnXFixture::PldConsoleOnXFixture(std::vector<std::string> emulatorOptions)
    : client(std::move(emulatorOptions)) {}

void PldConsoleOnXFixture::SetUp() {
    const QString failure = client.prepare();
    // A fatal failure in SetUp() makes GoogleTest skip the test body, so a test can take the
    // emulator and the peer as present.
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
}

// Runs after a failed SetUp() too. The client still exists here, so the windows can be listed and
// the output files read before its destructor kills the program.
void PldConsoleOnXFixture::TearDown() {
    if (!HasFailure()) {
        return;
    }
    std::string windows;
    for (const XWindow& window : client.visibleWindows()) {
        windows += QStringLiteral("  \"%1\" %2x%3+%4+%5\n")
                       .arg(window.name)
                       .arg(window.geometry.width())
                       .arg(window.geometry.height())
                       .arg(window.geometry.x())
                       .arg(window.geometry.y())
                       .toStdString();
    }
    std::cout << "windows on the screen:\n"
              << windows << "the program's standard output, last part:\n"
              << client.programOutput().right(6000).toStdString() << "\nits standard error, last part:\n"
              << client.programErrors().right(6000).toStdString() << "\n"
              << client.displayState().toStdString() << std::endl;
}

// Follows the start-up form and then the login panel. The corner is written only when both have
// appeared, so a caller must check for a fatal failure before using it.
void PldConsoleOnXFixture::startToLoginPanel(QPoint* corner) {
    ASSERT_TRUE(client.startProgram());
    const std::optional<XWindow> form = client.waitForWindowOfSize(kStartForm, kStartPatience);
    ASSERT_TRUE(form) << "no start-up form";
    EXPECT_EQ(form->geometry.topLeft(), QPoint(400, 332));

    const std::optional<XWindow> panel = client.waitForWindowOfSize(kLoginPanel, kStartPatience);
    ASSERT_TRUE(panel) << "no login panel";
    EXPECT_EQ(panel->geometry.topLeft(), centredOnScreen(kLoginPanel));
    // Looked at once, without waiting: the form must already be gone when the panel is first seen.
    for (const XWindow& window : client.visibleWindows()) {
        EXPECT_NE(window.geometry.size(), kStartForm) << "the start-up form stays beside the login panel";
    }
    *corner = panel->geometry.topLeft();
}

void PldConsoleOnXFixture::startAndLogIn() {
    QPoint corner;
    // A fatal assertion leaves only the function it stands in. Without this wrapper the login
    // would go on and click from corner (0, 0).
    ASSERT_NO_FATAL_FAILURE(startToLoginPanel(&corner));
    ASSERT_TRUE(client.clickAt(corner + kUserField));
    ASSERT_TRUE(client.typeText(kUser));
    enterPassword(corner);

    frame = waitForFullScreenFrame();
    ASSERT_TRUE(frame) << "no full-screen frame named " << kFrameTitle.toStdString();
}

// Shared by the login and by exitByPower(), so both panels must have their field and button at the
// same offsets.
void PldConsoleOnXFixture::enterPassword(QPoint panelCorner) {
    ASSERT_TRUE(client.clickAt(panelCorner + kPasswordField));
    ASSERT_TRUE(client.typeText(kPassword));
    ASSERT_TRUE(client.clickAt(panelCorner + kApplyButton));
}

std::optional<PldConsoleOnXFixture::XWindow> PldConsoleOnXFixture::waitForFullScreenFrame() {
    std::optional<XWindow> found;
    const bool fullScreen = testsupport::waitUntil(
        [&] {
            found = client.windowNamed(kFrameTitle);
            // Name, mapped state and geometry must hold in the same look, so a frame that is not
            // yet full-screen keeps the wait going.
            return found && found->viewable && found->geometry == QRect(QPoint(0, 0), PldConsoleOnX::kScreen);
        },
        kPatience, 100ms);
    // After a timeout found can still hold a frame of the wrong size, so the wait's own result
    // decides.
    return fullScreen ? found : std::nullopt;
}

// QRect::topRight() is the last column inside the rectangle, x 1279 for a frame 1280 wide at 0.
// Adding 1 gives the edge at 1280, so an offset to the left has a negative x. The frame must have
// been set by startAndLogIn().
QPoint PldConsoleOnXFixture::titleBarButton(QPoint fromTopRight) const {
    return frame->geometry.topRight() + QPoint(1, 0) + fromTopRight;
}

void PldConsoleOnXFixture::exitByPower() {
    ASSERT_TRUE(client.clickAt(titleBarButton(kPowerButton)));
    const std::optional<XWindow> popup = client.waitForWindowOfSize(kPowerPopup, kPatience);
    ASSERT_TRUE(popup) << "no power popup";
    ASSERT_TRUE(client.clickAt(popup->geometry.topLeft() + kExitButton));
    // The password panel has the login panel's size, so the login panel must be gone by now, or
    // this wait would find that one.
    const std::optional<XWindow> password = client.waitForWindowOfSize(kLoginPanel, kPatience);
    ASSERT_TRUE(password) << "no password panel";
    enterPassword(password->geometry.topLeft());
}

// A window that is gone and one that is unmapped both give false, which lets answerWarning() wait
// for the negation.
bool PldConsoleOnXFixture::viewable(const QString& name) const {
    const std::optional<XWindow> window = client.windowNamed(name);
    return window && window->viewable;
}

bool PldConsoleOnXFixture::warningShown(std::chrono::milliseconds patience) const {
    return testsupport::waitUntil([&] { return viewable(QStringLiteral("Warning")); }, patience, 100ms);
}

void PldConsoleOnXFixture::answerWarning() const {
    const std::optional<XWindow> box = client.windowNamed(QStringLiteral("Warning"));
    ASSERT_TRUE(box);
    // No window manager hands the focus to the box, so it is set here; otherwise Return could go
    // to another window.
    ASSERT_TRUE(client.xdotool({QStringLiteral("windowfocus"), QString::number(box->id)}));
    ASSERT_TRUE(client.xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    EXPECT_TRUE(
        testsupport::waitUntil([&] { return !viewable(QStringLiteral("Warning")); }, kPatience, 100ms));
}

void PldConsoleOnXFixture::expectCleanExit(std::chrono::milliseconds patience) {
    const std::optional<int> status = client.waitForExit(patience);
    ASSERT_TRUE(status) << "the program did not end by itself";
    // Not fatal, so that a nonzero status is still followed by the sanitizer check and its report.
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(client.sanitizerReported()) << client.programErrors().right(20000).toStdString();
}

// Ports lie two by two, row by row, and the middle half of one is returned, away from its borders.
// Port 3 of kPage has its corner at (785, 394) and a size of 480 x 311, so its middle starts at
// (905, 471) and is 240 x 155.
QRect PldConsoleOnXFixture::portMiddle(int port, const QRect& page) {
    const int width = page.width() / 2;
    const int height = page.height() / 2;
    const QPoint corner(page.left() + (port % 2) * width, page.top() + (port / 2) * height);
    return {corner + QPoint(width / 4, height / 4), QSize(width / 2, height / 2)};
}

// One port without a sampled difference makes the answer false. A missing screenshot counts as
// unchanged, so a wait simply tries again.
bool PldConsoleOnXFixture::everyPortChangedFrom(const QImage& before, const QRect& page) const {
    const QImage now = client.screen();
    if (now.isNull() || before.isNull()) {
        return false;
    }
    for (int port = 0; port < kWallPorts; ++port) {
        if (samePixels(before, now, portMiddle(port, page))) {
            return false;
        }
    }
    return true;
}

// A loaded machine draws few pictures a second and takes its screens slowly: each port has a while to change.
bool PldConsoleOnXFixture::waitForMovingPictures(const QRect& page) const {
    return testsupport::waitUntil(
        [&] {
            // Each outer round starts from a fresh screenshot and compares against it for up to 10
            // s. All ports must differ from it in one and the same later screenshot.
            const QImage first = client.screen();
            return testsupport::waitUntil([&] { return everyPortChangedFrom(first, page); }, 10s, 200ms);
        },
        kPatience, 500ms);
}

// shown keeps the last screenshot, after a timeout too, so the caller can still look at it. The
// check is handed a null image when the screen could not be taken and must cope with that.
bool PldConsoleOnXFixture::waitForScreen(const std::function<bool(const QImage&)>& check,
                                         QImage& shown) const {
    return testsupport::waitUntil(
        [&] {
            shown = client.screen();
            return check(shown);
        },
        kPatience, 200ms);
}

void PldConsoleOnXFixture::openSearchPanel(QPoint item, const QImage& playback) {
    ASSERT_TRUE(client.clickAt(kSearchButton));
    const std::optional<XWindow> menu = client.waitForWindowOfSize(kSearchMenu, kPatience);
    ASSERT_TRUE(menu) << "no search menu";
    ASSERT_TRUE(client.clickAt(menu->geometry.topLeft() + item));
    // The panel is recognised by a change at its foot, not as a window, so playback must be a
    // screenshot taken before the panel opened. portsAlike() splits the area into four like a
    // page, and a change in the middle of one quarter is enough.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !portsAlike(playback, client.screen(), kLeftPanelFoot); },
                                       kPatience, 200ms))
        << "no search panel";
}

bool PldConsoleOnXFixture::everyRowShowsARecording(const QImage& screen) {
    if (screen.isNull()) {
        return false;
    }
    for (int row = 0; row < kWallPorts; ++row) {
        const int y = kFirstRowY + row * kRowSpacing;
        // The row's white name cell, right of the name.
        if (screen.pixel(kRowsLeft - 10, y) != qRgb(255, 255, 255)) {
            return false;
        }
        bool drawn = false;
        // Scans a single line of pixels and stops at the first yellow one (red and green over 200,
        // blue under 100), so a short recording counts as much as a long one.
        for (int x = kRowsLeft; x <= kRowsRight && !drawn; ++x) {
            const QRgb pixel = screen.pixel(x, y);
            drawn = qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 100;
        }
        if (!drawn) {
            return false;
        }
    }
    return true;
}

// Not the opposite of everyPortChangedFrom(): when one port of four has changed, both give false.
bool PldConsoleOnXFixture::portsAlike(const QImage& a, const QImage& b, const QRect& page) {
    if (a.isNull() || b.isNull()) {
        return false;
    }
    for (int port = 0; port < kWallPorts; ++port) {
        if (!samePixels(a, b, portMiddle(port, page))) {
            return false;
        }
    }
    return true;
}

void PldConsoleOnXFixture::keepScreen(const QImage& screen, const QString& name) {
    // mkpath() also succeeds when the folder is already there.
    QDir().mkpath(QStringLiteral(SCREENS_FOLDER));
    const QString kept = QStringLiteral(SCREENS_FOLDER "/%1.png").arg(name);
    screen.save(kept);
    std::printf("screenshot: %s\n", qPrintable(kept));
}

// A file that cannot be loaded gives a null image, for which portShowsPicture() answers false.
QImage PldConsoleOnXFixture::statusPicture(const QString& name) {
    return QImage(QCoreApplication::applicationDirPath() + QStringLiteral("/images/ViewItem/") + name);
}

// The video area is where the picture's background colour lies, and there the picture's drawing and its
// background are both found.
bool PldConsoleOnXFixture::portShowsPicture(const QImage& screen, int port, const QImage& picture) {
    if (screen.isNull() || picture.isNull()) {
        return false;
    }
    const QRect page = PldConsoleOnX::kPage;
    const QRect portArea(page.left() + (port % 2) * page.width() / 2,
                         page.top() + (port / 2) * page.height() / 2, page.width() / 2, page.height() / 2);
    // Pixel (2, 2) stands for the whole background, so the picture must be plain in that corner.
    const QRgb background = picture.pixel(2, 2);
    QRect area;
    for (int y = portArea.top(); y <= portArea.bottom(); ++y) {
        for (int x = portArea.left(); x <= portArea.right(); ++x) {
            if (nearColour(screen.pixel(x, y), background, 6)) {
                // Uniting with an empty QRect gives the other one, so area grows from the first
                // match to the box around all matching pixels.
                area |= QRect(x, y, 1, 1);
            }
        }
    }
    // A port of 480 x 311 needs a box of at least 360 x 233. With no matching pixel the box is
    // empty and fails here too, before the scaling.
    if (area.width() < portArea.width() * 3 / 4 || area.height() < portArea.height() * 3 / 4) {
        return false;
    }
    // Stretched to the box found, so both images share coordinates; the fast transformation takes
    // existing pixels and blends no new colours.
    const QImage expected = picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    int drawing = 0;
    int drawingAlike = 0;
    int plain = 0;
    int plainAlike = 0;
    for (int y = 0; y < area.height(); y += 2) {
        for (int x = 0; x < area.width(); x += 2) {
            const QRgb shown = screen.pixel(area.left() + x, area.top() + y);
            // Overlay pixels hide the picture, so they count neither for nor against it.
            if (overlayGreen(shown)) {
                continue;
            }
            const QRgb wanted = expected.pixel(x, y);
            const bool alike = nearColour(shown, wanted, 48);
            // Drawing and background are counted apart, because a port filled with the background
            // colour alone could otherwise reach a high share.
            if (nearColour(wanted, background, 16)) {
                ++plain;
                plainAlike += alike ? 1 : 0;
            } else {
                ++drawing;
                drawingAlike += alike ? 1 : 0;
            }
        }
    }
    // Three quarters of the drawing and nine tenths of the background must match: of 400 and 2000
    // pixels, 300 and 1800 are enough. Without the first test a picture with no drawing pixels
    // would pass that part as 0 >= 0.
    return drawing > 0 && drawingAlike * 4 >= drawing * 3 && plainAlike * 10 >= plain * 9;
}
