/*
 * Runs a private PulseAudio daemon whose only output is a null sink, so sound can be played and
 * recorded without a device. The constructor first points the environment at its own folder and
 * socket, then starts the daemon and polls it with pactl until it answers. The variables stay set
 * for the whole process, so both the client library in the test and the tools started here reach
 * this daemon. playingFormats() and recordMonitor() look at the sink from outside, through pactl
 * and parec.
 */
#include "PulseNullSink.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <sstream>

#include "WaitUntil.h"

namespace testsupport {

namespace {

const std::string kSinkName = "quor_test_null";

// The last argument makes setenv replace a value the user's session has already set.
void setVariable(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

} // namespace

PulseNullSink::PulseNullSink() {
    const std::string runtime = folder_.file("runtime");
    const std::string socket = runtime + "/pulse/native";
    ::mkdir(runtime.c_str(), 0700);
    ::mkdir((runtime + "/pulse").c_str(), 0700);
    // Empty configurations: nothing of the system's, and no client starts a daemon of its own.
    setVariable("PULSE_CONFIG", folder_.write("daemon.conf", std::string()));
    setVariable("PULSE_CLIENTCONFIG", folder_.write("client.conf", std::string("autospawn = no\n")));
    setVariable("PULSE_COOKIE", folder_.file("cookie"));
    setVariable("PULSE_STATE_PATH", folder_.file("state"));
    setVariable("PULSE_RUNTIME_PATH", runtime + "/pulse");
    setVariable("PULSE_SERVER", "unix:" + socket);
    setVariable("XDG_RUNTIME_DIR", runtime);
    setVariable("XDG_CONFIG_HOME", folder_.file("config"));
    // Started after the variables are set, because the child gets the environment as it is now.
    // "--daemonize=no" keeps the daemon in the spawned process, so ending that process id ends the
    // daemon, and the idle time of -1 keeps it from leaving between tests.
    daemon_ = std::make_unique<ChildProgram>(
        std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                                 "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", "--log-level=info",
                                 "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                                 "--load=module-null-sink sink_name=" + kSinkName},
        folder_.file("daemon.out"), folder_.file("daemon.log"));
    started_ = daemon_->started() && waitUntilAnswering();
}

// The daemon is ended before any member is destroyed, so its log and socket folder outlast it.
PulseNullSink::~PulseNullSink() { daemon_->end(); }

bool PulseNullSink::waitUntilAnswering() const {
    return waitUntil(
        [this] {
            return runProgram({"pactl", "info"}, folder_.file("info.out"), folder_.file("info.err")) == 0;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(50));
}

std::string PulseNullSink::log() const { return readWholeFile(folder_.file("daemon.log")); }

std::vector<std::string> PulseNullSink::playingFormats() const {
    const std::string listing = folder_.file("sink-inputs.out");
    // A failed listing looks the same to the caller as a sink with nothing playing.
    if (runProgram({"pactl", "list", "short", "sink-inputs"}, listing, folder_.file("sink-inputs.err")) != 0) {
        return {};
    }
    // Lines of "index, sink, client, driver, sample format", tab-separated.
    std::vector<std::string> formats;
    std::istringstream lines(readWholeFile(listing));
    for (std::string line; std::getline(lines, line);) {
        const size_t lastTab = line.rfind('\t');
        if (lastTab != std::string::npos) {
            // From "0, 1, 2, driver, s16le 1ch 8000Hz" this keeps "s16le 1ch 8000Hz", whatever the
            // fields before it hold.
            formats.push_back(line.substr(lastTab + 1));
        }
    }
    return formats;
}

// Returns while the recorder is still running; it writes to `path` until the caller ends or
// destroys it.
std::unique_ptr<ChildProgram> PulseNullSink::recordMonitor(const std::string& path, int rate, int channels) const {
    return std::make_unique<ChildProgram>(
        std::vector<std::string>{"parec", "--device=" + kSinkName + ".monitor", "--format=s16le",
                                 "--rate=" + std::to_string(rate), "--channels=" + std::to_string(channels),
                                 "--raw",
                                 // Short fragments: an ended recorder leaves no buffered sound unwritten.
                                 "--latency-msec=20"},
        path, folder_.file("parec.log"));
}

} // namespace testsupport
