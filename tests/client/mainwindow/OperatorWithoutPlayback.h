#pragma once

namespace mainwindowtest {

// Adds "op" (password "pw"), a client user with the live-preview right and without the playback and setup
// rights, to the client user table beside the built-in administrator.
void addOperatorWithoutPlayback();

} // namespace mainwindowtest
