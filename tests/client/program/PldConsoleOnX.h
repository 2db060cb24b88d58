#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LocalChannelHost.h"
#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "VirtualDisplay.h"

// PLDConsole as an operator meets it: started from the program folder on an X display of its own of
// 1280 x 720, with a recorder emulator of four cameras in a fresh data folder, the local channel's host and
// another program on the channel (socat, kind 2) whose received bytes the test reads. No window manager
// runs: windows are found with xdotool and xwininfo and driven with xdotool.
class PldConsoleOnX {
public:
    // A window as xwininfo describes it.
    struct XWindow {
        unsigned long id = 0;
        QString name;
        QRect geometry;
        bool viewable = false;
    };

    static constexpr QSize kScreen{1280, 720};
    // The page of ports on the full-screen frame, as the frame lays it out on this screen.
    static constexpr QRect kPage{305, 83, 960, 622};
    // The same page in playback, above the playback bar.
    static constexpr QRect kPlaybackPage{305, 88, 960, 448};

    // More options of the emulator beside the cameras, the account and the request record.
    explicit PldConsoleOnX(std::vector<std::string> emulatorOptions = {});
    ~PldConsoleOnX();
    PldConsoleOnX(const PldConsoleOnX&) = delete;
    PldConsoleOnX& operator=(const PldConsoleOnX&) = delete;

    // Everything but the program; empty when it all came up, else what did not.
    QString prepare();
    // PLDConsole from the program folder with these arguments.
    bool startProgram(const QStringList& arguments = {});

    // The environment of the program and of the X tools: the display, the data folder, the channel's folder.
    const QProcessEnvironment& environment() const { return environment_; }

    // The mapped windows that have a name.
    std::vector<XWindow> visibleWindows() const;
    // The first mapped window of that size, waiting for it; nothing after the patience.
    std::optional<XWindow> waitForWindowOfSize(QSize size, std::chrono::milliseconds patience) const;
    // xwininfo of the window with that name (e.g. "QV7100").
    std::optional<XWindow> windowNamed(const QString& name) const;

    // The window that has the X input focus, where typed keys go; 0 when it could not be asked.
    unsigned long focusedWindow() const;
    bool xdotool(const QStringList& arguments) const;
    // xdotool running on with these arguments (a chain of commands) until it ends or the process goes.
    std::unique_ptr<QProcess> startXdotool(const QStringList& arguments) const;
    bool clickAt(QPoint point) const;
    bool typeText(const QString& text) const;

    // What the other program has received so far.
    QByteArray received();
    bool peerReceives(const QByteArray& command, std::chrono::milliseconds patience);
    // Until it has received the command that many times.
    bool peerReceives(const QByteArray& command, int times, std::chrono::milliseconds patience);
    // What the other program has received by the end of that time.
    QByteArray receivedWithin(std::chrono::milliseconds time);
    // The other program sends a command to the channel; "to others" reaches the client.
    void sendFromPeer(const QByteArray& command);

    // How many requests with this path emulator A has received.
    int requestsTo(const std::string& path) const;
    // How many requests emulator A has received whose request line starts so (e.g. "GET /Quor/PB/").
    int requestsStartingWith(const std::string& start) const;
    bool waitForRequest(const std::string& path, std::chrono::milliseconds patience) const;
    // The request lines of emulator A's requests, in the order received.
    std::vector<std::string> requestLines() const;

    // Whether the program still runs (an end it has had is noticed here, without the event loop).
    bool programRunning();
    // The program's exit status once it ended by itself within the patience; nothing otherwise (it is then
    // killed).
    std::optional<int> waitForExit(std::chrono::milliseconds patience);
    // What the program wrote to standard error, and to standard output.
    QByteArray programErrors() const;
    // The X server's state and messages.
    QString displayState() const { return display_.describe(); }
    QByteArray programOutput() const;
    // True when a sanitizer reported in the program's standard error.
    bool sanitizerReported() const;

    // The whole screen now; a null image when it could not be taken.
    QImage screen() const;
    // Emulator A, for its control requests.
    const testsupport::RecorderEmulatorProcess& emulator() const { return *emulator_; }
    // How emulator A goes away: as a recorder that loses its power (SIGKILL), is shut down (SIGTERM) or
    // hangs (SIGSTOP).
    enum class EmulatorEnd { Kill, Terminate, Freeze };
    void stopEmulator(EmulatorEnd end);
    // Emulator A again, on its port with its options; false when it did not come back.
    bool restartEmulator();

    // "<data folder>/QuorPld/<name>".
    QString dataFile(const QString& name) const;

private:
    bool seedDataFolder(QByteArray& errors);
    QByteArray programFile(const QString& name) const;

    const std::vector<std::string> emulatorOptions_;
    // Every option emulator A runs with.
    std::vector<std::string> emulatorRunOptions_;
    testsupport::VirtualDisplay display_{QStringLiteral("1280x720x24")};
    testsupport::ScopedDataFolder dataFolder_;
    LocalChannelHost host_;
    std::unique_ptr<testsupport::RecorderEmulatorProcess> emulator_;
    QProcessEnvironment environment_;
    LocalChannelPeer* peer_ = nullptr;
    QByteArray received_;
    QProcess program_;
};
