#pragma once

#include <QString>

namespace mainwindowtest {

// Adds a user with the live-view right, and the playback right as asked, to the client user table of the
// data folder; the table also holds the built-in administrator.
void storeClientUser(const QString& name, const QString& password, bool playback);

} // namespace mainwindowtest
