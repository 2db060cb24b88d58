// A small program that drives the device SDK the way a client does and prints every result code.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "KyvCodeName.h"
#include "LivePreview.h"
#include "RecordedPlayback.h"
#include "QuorSDK.h"

namespace {

// A code without a name that lies 1 to 999 above KYVCODE_E_NETWORK_HTTP_ERROR carries an HTTP
// status as the difference: the base plus 401 prints as HTTP 401. A code that has a name is
// printed with it even inside that range.
void report(const char* call, int code) {
    const char* name = kyvCodeName(code);
    if (*name == '\0' && code > KYVCODE_E_NETWORK_HTTP_ERROR && code < KYVCODE_E_NETWORK_HTTP_ERROR + 1000)
        std::printf("%-20s -> %d (KYVCODE_E_NETWORK_HTTP_ERROR + HTTP %d)\n", call, code,
                    code - KYVCODE_E_NETWORK_HTTP_ERROR);
    else
        std::printf("%-20s -> %d %s\n", call, code, name);
}

// Device events arrive on the library's threads.
int32_t onDeviceEvent(KyvHandle, KyvHandle, int32_t event, void* data, int32_t code) {
    // data is taken as text for this event, and null is printed as the notify channel; other
    // events pass without output.
    if (event == KYVCODE_M_NETWORK_ERROR)
        std::printf("event %d %s: %s, cause %d %s\n", event, kyvCodeName(event),
                    data ? static_cast<const char*>(data) : "notify channel", code, kyvCodeName(code));
    return 0;
}

const char* timeFormName(int32_t form) {
    switch (form) {
    case KYV_TIME_LINUX:
        return "LINUX";
    case KYV_TIME_WINDOWS:
        return "WINDOWS";
    case KYV_TIME_IOS:
        return "IOS";
    default:
        return "UNKNOWN";
    }
}

void printDeviceInfo(KyvHandle device) {
    // Each call stores a pointer to the value: text for the version, a 32-bit integer for the
    // other two. Starting from null lets a value that was not delivered be left out below.
    void* version = nullptr;
    void* serverOs = nullptr;
    void* is64Bit = nullptr;
    report("kyvGetDeviceInfo 7", kyvGetDeviceInfo(&version, device, KYV_DEVICE_INFO_VERSION));
    report("kyvGetDeviceInfo 9", kyvGetDeviceInfo(&serverOs, device, KYV_DEVICE_INFO_SERVER_OS));
    report("kyvGetDeviceInfo 10", kyvGetDeviceInfo(&is64Bit, device, KYV_DEVICE_INFO_IS_64BIT_SERVER));
    if (version)
        std::printf("  version text:   \"%s\"\n", static_cast<const char*>(version));
    if (serverOs) {
        int32_t form = *static_cast<const int32_t*>(serverOs);
        std::printf("  server form:    %d (%s)\n", form, timeFormName(form));
    }
    if (is64Bit)
        std::printf("  64-bit server:  %d\n", *static_cast<const int32_t*>(is64Bit));
}

// Seconds of live preview.
constexpr int kPreviewSeconds = 10;
// Seconds of recording played back, and how long before now that recording ended.
constexpr int kPlaybackSeconds = 5;
// main adds the 5 played seconds to this, since run counts back to the period's beginning: it
// begins 65 seconds ago and ends 60 seconds ago.
constexpr int kPlaybackEndedAgo = 60;

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s <recorder address> <port> [user] [password] [cameras] [picture folder]\n"
            "With cameras N, cameras 0 to N-1 are previewed for %d seconds and one picture of each is\n"
            "written to the picture folder (default: the current folder) as camera-N.png; then %d seconds\n"
            "of camera 0's recording are played back and one picture is written as playback-camera-0.png.\n",
            argv[0], kPreviewSeconds, kPlaybackSeconds);
        return 2;
    }
    const char* ip = argv[1];
    int port = std::atoi(argv[2]);
    const char* user = argc > 3 ? argv[3] : "admin";
    const char* pass = argc > 4 ? argv[4] : "admin";
    // atoi gives 0 for text that is no number, and 0 cameras skips both preview and playback, so
    // the exit code then depends on the login alone.
    const int cameras = argc > 5 ? std::atoi(argv[5]) : 0;
    const std::string pictureFolder = argc > 6 ? argv[6] : ".";
    const int timeoutSeconds = 5;
    bool previewed = true;

    report("kyvInitialize", kyvInitialize());
    // The result is just printed; the login below is tried whatever it is.
    report("kyvCheckDevice", kyvCheckDevice(ip, port, nullptr, nullptr, timeoutSeconds, 0));
    KyvHandle device = nullptr;
    int login = kyvInitializeDevice(&device, ip, port, user, pass, 1, timeoutSeconds, onDeviceEvent);
    report("kyvInitializeDevice", login);
    if (login == KYVCODE_S_OKAY) {
        printDeviceInfo(device);
        report("kyvControl 1 alive", kyvControl(device, 1, 0, 0));
        if (cameras > 0) {
            previewed = LivePreview(device, cameras).run(kPreviewSeconds, pictureFolder);
            // run stands left of && so that the playback takes place even after a failed preview,
            // while that failure still reaches the exit code.
            previewed = RecordedPlayback(device, 0).run(kPlaybackSeconds, kPlaybackEndedAgo + kPlaybackSeconds,
                                                        pictureFolder) &&
                        previewed;
        }
        // The preview and playback objects above are temporaries that hold this handle, and they
        // are gone before it is released.
        report("kyvReleaseDevice", kyvReleaseDevice(device));
    }
    report("kyvRelease", kyvRelease());
    return login == KYVCODE_S_OKAY && previewed ? 0 : 1;
}
