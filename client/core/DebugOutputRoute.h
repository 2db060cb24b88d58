#pragma once

#include <QtGlobal>

// Where a program's debug output goes. Asked for (the client's -console switch, or the environment variable
// QUORPLD_TRACE set to anything but "" or "0"), Qt's messages go to standard output through
// ConsoleMessageHandler and the SDK's console traces follow them there. Otherwise debug and info messages go
// nowhere, as a windowed program's debug output does on its desktop, and warnings, critical and fatal
// messages keep Qt's own handling (standard error). Installed once, first thing in main, before any thread.
class DebugOutputRoute {
public:
    static constexpr char kTraceVariable[] = "QUORPLD_TRACE";

    static void install(bool console);
    // The environment asks for the traces.
    static bool tracesAsked();
    // Whether a message of this type gets through while the traces are not asked for.
    static bool keptWhenQuiet(QtMsgType type);

private:
    static void handleQuietly(QtMsgType type, const QMessageLogContext& context, const QString& text);
};
