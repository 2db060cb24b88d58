#pragma once

namespace Quor {

// The console traces of the transport and the media streams: a line for each socket step, packet and frame,
// as the SDK's developers read them in a console. They reach standard output only when asked for: the
// environment variable QUORPLD_TRACE set to anything but "" or "0" when the first trace is written (a
// program's -console switch sets it). Otherwise they go nowhere, as a windowed program's console output
// does. The SDK's log (SdkLog), with its levels and targets, is apart from them. Any thread.
class ConsoleTrace {
public:
    static constexpr char kVariable[] = "QUORPLD_TRACE";

    static bool enabled();
    // Overrides the environment from now on (tests).
    static void setEnabled(bool enabled);
    static void print(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace Quor
