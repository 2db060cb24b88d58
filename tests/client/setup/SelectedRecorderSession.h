#pragma once

#include <QString>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <optional>

class DVRConnectManager;

namespace setuptest {

// The connection manager with one stored recorder — the emulator at a port — logged in and selected in the
// setup tree: what the request classes need to run end to end.
class SelectedRecorderSession {
public:
    // Logs in as "ops" unless an account is given. Fails the running test when the recorder does not connect;
    // wrap the call in ASSERT_NO_FATAL_FAILURE.
    void open(int port, const QString& user = QStringLiteral("ops"),
              const QString& password = QStringLiteral("s3cret"));
    // Deselects the recorder and ends the manager.
    void close();

    QUuid recorder;
    DVRConnectManager* manager = nullptr;
    // Set before open: the device time-out the manager logs the recorder in with, in place of its own.
    std::optional<std::chrono::seconds> deviceTimeout;

private:
    std::atomic<bool> connected{false};
};

} // namespace setuptest
