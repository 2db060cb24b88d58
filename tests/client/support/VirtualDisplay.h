#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryFile>

namespace testsupport {

// An X server of its own on a free display while it lives, and the environment in which a Qt program under
// the sanitizers draws on it.
class VirtualDisplay {
public:
    // The session bus of programs on the display: none. Without an address the bus library would look for
    // one through the X server, which can stall the program's first window for minutes on a loaded machine.
    static constexpr const char* kNoSessionBus = "unix:path=/nonexistent/quor-no-session-bus";

    // size as Xvfb takes it, e.g. "1280x720x24"
    explicit VirtualDisplay(const QString& size);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // False when the server did not start.
    bool isRunning() const { return !name_.isEmpty(); }
    // ":<number>"
    const QString& name() const { return name_; }
    // The caller's environment with DISPLAY set, the X platform chosen, and the sanitizers told about the
    // X and D-Bus libraries (leaksFile: LeakSanitizer suppressions, may be empty).
    QProcessEnvironment environment(const QString& leaksFile) const;
    // After a failure: whether the server still runs, and what it printed.
    QString describe() const;

private:
    // The server on that display, up to the moment it is ready; false when it could not take the display.
    bool startOn(int display, const QString& size);

    QProcess server_;
    QTemporaryFile errors_;
    QString name_;
};

} // namespace testsupport
