#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The recorder emulator of the build's program folder, run as a child process on a free port.
// The constructor waits for its "port N" line; the destructor ends and reaps it.
class RecorderEmulatorProcess {
public:
    using Timeout = std::chrono::milliseconds;

    // `options` are the emulator's command-line options; "--port 0" is added when no port is given.
    explicit RecorderEmulatorProcess(std::vector<std::string> options = {});
    ~RecorderEmulatorProcess();
    RecorderEmulatorProcess(const RecorderEmulatorProcess&) = delete;
    RecorderEmulatorProcess& operator=(const RecorderEmulatorProcess&) = delete;

    // True once the emulator has announced its port.
    bool started() const { return port_ != 0; }
    uint16_t port() const { return port_; }

    // Ends the emulator with SIGTERM (SIGKILL when it does not end in time) and returns its exit
    // status, or -1 when it ended by a signal. Later calls return the same value.
    int stop();
    // Ends the emulator at once with SIGKILL, as a crash would: its connections are cut without a word.
    void kill();
    // Freezes the emulator (SIGSTOP) and lets it go on (SIGCONT): while frozen it answers nothing and
    // sends nothing, so a request in progress cannot end.
    void suspend();
    void resume();
    // Waits for the emulator to end by itself; its exit status, or nothing when it still runs.
    std::optional<int> waitForExit(Timeout timeout);

    // Control requests of the emulator: the answer's status (0 when there was no answer) and body.
    int control(const std::string& method, const std::string& path, const std::string& body,
                std::string* answerBody = nullptr) const;
    // The settings store's items, one a line as "GET /emulator/settings" lists them; empty when unreadable.
    std::vector<std::string> settingStoreLines() const;
    // Pushes one notify part to every open notify stream; true when at least one took it.
    bool pushNotify(const std::string& text) const;
    // A counter of "/emulator/state" ("streams", "sessions", "heartbeats", "requests"), -1 when unreadable.
    long stateValue(const std::string& name) const;
    // Wait until a counter is at least, or exactly, `value`.
    bool waitForStateAtLeast(const std::string& name, long value, Timeout timeout = Timeout(30000)) const;
    bool waitForStateExactly(const std::string& name, long value, Timeout timeout = Timeout(30000)) const;

    // The emulator binary: $QUOR_RECORDER_EMULATOR, else "recorder-emulator" beside this program.
    static std::string programPath();
    // The exact requests in a file written with "--record", split by their heads' lengths.
    static std::vector<std::string> readRecord(const std::string& path);
    // The bodies of the POST requests to `target` in such a file, oldest first.
    static std::vector<std::string> postedBodies(const std::string& recordPath, const std::string& target);
    // How many live video requests (playlists and segments) of each of cameras 0 to cameras - 1 such a file
    // holds.
    static std::vector<int> liveVideoRequests(const std::string& recordPath, int cameras);

private:
    bool readPortLine(Timeout timeout);
    template <typename Accept>
    bool waitForState(const std::string& name, Accept accept, Timeout timeout) const;
    std::optional<int> reap(bool wait);

    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    uint16_t port_ = 0;
    std::optional<int> exitStatus_;
};

} // namespace testsupport
