#pragma once

// A window program's recorder: the emulator at `port`, stored for "ops" in the data folder the environment
// names, connected by the connection manager this call starts and selected in the setup tree. False, with a
// line on standard error, when it could not be stored or did not connect in time.
namespace setuptest {

bool selectOpsRecorderInWindow(int port);

} // namespace setuptest
