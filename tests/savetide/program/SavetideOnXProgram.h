#pragma once

#include <QProcessEnvironment>
#include <QString>

#include "VirtualDisplay.h"

// What the tests that run Savetide whole on an X display of their own share: the client's side of the local
// channel and the environment the program starts in.
namespace savetideonx {

// How long the program may take to start, to end, or a helper program to run.
inline constexpr int kProgramPatienceMs = 60000;
// The kind the client's stand-in announces on the local channel.
inline constexpr int kClientKind = 1;
// What the client sends to end Savetide.
inline constexpr char kCloseToSavetide[] = "<?xml version=\"1.0\"?>\n<CMD type=\"5\" id=\"1005\"></CMD>\n";

// The display's environment for the program, with a system bus address that leads nowhere; the test program
// defines OUTSIDE_LEAKS_FILE.
inline QProcessEnvironment programEnvironment(const testsupport::VirtualDisplay& display) {
    QProcessEnvironment environment = display.environment(QStringLiteral(OUTSIDE_LEAKS_FILE));
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=/nonexistent/bus"));
    return environment;
}

} // namespace savetideonx
