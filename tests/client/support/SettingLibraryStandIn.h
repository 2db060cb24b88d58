#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "QuorSetting.h"

namespace testsupport {

// The settings library's three exports.
enum class SettingExport { Get, Set, Action };

// What the stand-in does for one export, handle and id.
struct SettingScript {
    KyvCode result = KYVCODE_S_OKAY;
    // Copied over the start of the first and the second parameter (when not null) before returning.
    std::vector<uint8_t> firstReply;
    std::vector<uint8_t> secondReply;
    // Bytes of the first and the second parameter that the record of the call keeps (0: none).
    size_t firstCopySize = 0;
    size_t secondCopySize = 0;
    // Throws std::runtime_error in place of an answer, after recording the call.
    bool throws = false;
    // Called with both parameters after the replies are written, for records reached through a pointer.
    std::function<void(void* first, void* second)> fill;

    static SettingScript answering(KyvCode result) {
        SettingScript script;
        script.result = result;
        return script;
    }
    static SettingScript throwing() {
        SettingScript script;
        script.throws = true;
        return script;
    }
};

// One call as it reached the stand-in; the copies show the parameters before any reply was written.
struct SettingCall {
    SettingExport function = SettingExport::Get;
    KyvHandle handle = nullptr;
    int id = 0;
    void* first = nullptr;
    void* second = nullptr;
    std::vector<uint8_t> firstBytes;
    std::vector<uint8_t> secondBytes;
};

// A recording stand-in of the settings library for the client's unit tests, linked in place of QuorSetting.
// While it lives, kyvGetSettingInfo, kyvSetSettingInfo and kyvControlSettingAction record every call and
// answer as scripted per export, handle and id; an unscripted call returns 0 and writes nothing, as does
// every call while no stand-in lives. One at a time per process; any thread may call the exports.
class SettingLibraryStandIn {
public:
    SettingLibraryStandIn();
    ~SettingLibraryStandIn();
    SettingLibraryStandIn(const SettingLibraryStandIn&) = delete;
    SettingLibraryStandIn& operator=(const SettingLibraryStandIn&) = delete;

    void script(SettingExport function, KyvHandle handle, int id, SettingScript script);
    // The answer for every handle that has no script of its own, for services the test cannot name.
    void scriptAnyHandle(SettingExport function, int id, SettingScript script);
    std::vector<SettingCall> calls() const;

    // What the exports do while a stand-in lives.
    static int serve(SettingExport function, KyvHandle handle, int id, void* first, void* second);

private:
    using Key = std::tuple<SettingExport, KyvHandle, int>;

    int answer(SettingExport function, KyvHandle handle, int id, void* first, void* second);

    mutable std::mutex mutex_;
    std::map<Key, SettingScript> scripts_;
    std::vector<SettingCall> calls_;
};

} // namespace testsupport
