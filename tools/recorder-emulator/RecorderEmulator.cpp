/*
 * Builds the recorder's parts, brings them up in a fixed order and then holds the calling thread
 * until it is time to stop. The constructor fills one route table, which the server answers from,
 * and hands the route objects the same device state. The run prepares the record file, pictures
 * and UPnP, listens, starts the media and then the server, and waits. A failure up to and
 * including listening on the port ends it with exit code 1; a failure to publish a self-written
 * description only warns.
 */
#include "RecorderEmulator.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace emulator {

namespace {

// The recorder's name in its settings (its general settings' Item 69).
constexpr int kRecorderNameGroup = 1200001;
constexpr int kRecorderNameItem = 69;

} // namespace

// Members are built in the order the header declares them, whatever the order here, so an object
// that another one uses while being built has to be declared before it. The options are kept by
// reference and must outlive the emulator.
RecorderEmulator::RecorderEmulator(const EmulatorOptions& options)
    : options_(options), state_(options.users), deviceRoutes_(options, state_, streams_),
      builtInDownloads_(options, RECORDER_EMULATOR_FILES), mediaRoutes_(options, state_, clips_),
      recordingRoutes_(options, state_, clips_, squareClips_),
      controlRoutes_(streams_, state_, recorder_, mediaRoutes_, recordingRoutes_),
      settingRoutes_(options, state_, streams_), searchRoutes_(state_, streams_, options.searchStores),
      toolRoutes_(options.tool, state_, streams_, builtInDownloads_),
      twoWayAudioRoutes_(options.tool, state_),
      backupRoutes_(options, state_, recordingRoutes_, searchRoutes_),
      eventIndexRoutes_(options, state_, recordingRoutes_),
      recordedMediaRoutes_(options, state_, recordingRoutes_),
      server_(routes_, options.faults, recorder_, stopper_) {
    // The state is built before the setting routes that own the store, so the store can only be
    // handed over here.
    state_.setAccountStore(&settingRoutes_.settingStore());
    deviceRoutes_.install(routes_);
    mediaRoutes_.install(routes_);
    recordingRoutes_.install(routes_);
    controlRoutes_.install(routes_);
    settingRoutes_.install(routes_);
    searchRoutes_.install(routes_);
    toolRoutes_.install(routes_);
    twoWayAudioRoutes_.install(routes_);
    backupRoutes_.install(routes_);
    eventIndexRoutes_.install(routes_);
    recordedMediaRoutes_.install(routes_);
}

int RecorderEmulator::run() {
    if (!options_.recordPath.empty() && !recorder_.open(options_.recordPath)) {
        std::perror(("recorder-emulator: " + options_.recordPath).c_str());
        return 1;
    }
    if (!clips_.encode(options_.cameras, options_.video, options_.cameraCodecs) ||
        !squareClips_.encode(options_.movingSquares, options_.video, options_.cameraCodecs)) {
        std::fprintf(stderr, "recorder-emulator: the cameras' pictures could not be encoded\n");
        return 1;
    }
    if (!options_.upnpDescription.empty() && !startUpnp())
        return 1;
    if (!server_.listen(options_.port)) {
        std::perror("recorder-emulator: listen");
        return 1;
    }
    // Comes after listening because the description names the port the server really has.
    if (options_.upnpDescription.empty() && !options_.upnpAddress.empty())
        publishSelfDescribed();
    // The recording start is settled here, before the server is started, so that requests find it
    // set.
    mediaRoutes_.start();
    recordingRoutes_.start();
    server_.start();
    std::printf("port %u\n", static_cast<unsigned>(server_.port()));
    // Output to a pipe is buffered, so without the flush a process waiting for the port line would
    // not see it while the emulator runs.
    std::fflush(stdout);
    waitForEnd();
    upnp_.stop();
    ownDescription_.remove();
    stopper_.requestStop();
    server_.stop();
    return 0;
}

bool RecorderEmulator::startUpnp() {
    // This text stays in place when the address is empty, because the condition below then skips
    // the start that could replace it.
    std::string error = "no --upnp-address";
    if (!options_.upnpAddress.empty() && upnp_.start(options_.upnpAddress, options_.upnpDescription, error))
        return true;
    std::fprintf(stderr, "recorder-emulator: UPnP: %s\n", error.c_str());
    return false;
}

void RecorderEmulator::publishSelfDescribed() {
    std::string error;
    const std::vector<SettingRecord> names =
        settingRoutes_.settingStore().items(kRecorderNameGroup, -1, kRecorderNameItem);
    const std::string path =
        ownDescription_.write(options_.upnpAddress, server_.port(),
                              names.empty() ? "recorder-emulator" : names.front().text, error);
    // A client that finds the recorder connects to the address it was found at.
    if (!server_.alsoListenOn(options_.upnpAddress))
        error = "listen on " + options_.upnpAddress + ": " + std::strerror(errno);
    else if (!path.empty())
        upnp_.start(options_.upnpAddress, path, error);
    // The emulator goes on serving its ordinary port after this warning.
    if (!error.empty())
        std::fprintf(stderr, "recorder-emulator: not published for the LAN search: %s\n", error.c_str());
}

void RecorderEmulator::waitForEnd() const {
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the lifetime right when the system's time is changed during the run.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(options_.lifetimeSeconds);
    // An orphan is adopted by another process: its parent's id changes.
    const bool watchParent = options_.parentPid != 0;
    constexpr long kParentCheckNs = 500000000;
    for (;;) {
        if (watchParent && getppid() != options_.parentPid)
            return;
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - Clock::now()).count();
        if (left <= 0)
            return;
        // Waiting at most half a second at a time bounds how long a vanished parent goes
        // unnoticed; the lifetime is reckoned anew in each round.
        if (watchParent)
            left = std::min(left, kParentCheckNs);
        // With 2500000000 ns left and no parent to watch, the wait is 2 s and 500000000 ns.
        timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        if (sigtimedwait(&endSignals, nullptr, &wait) >= 0)
            return;
        // EAGAIN means the wait ran out and EINTR that another signal's handler broke it; both
        // lead to another round, while a different error would repeat at once and spin.
        if (errno != EINTR && errno != EAGAIN)
            return;
    }
}

} // namespace emulator
