#include "SettingLibraryStandIn.h"

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {

std::atomic<SettingLibraryStandIn*> current{nullptr};

// A null parameter gives an empty copy, as does size 0. Otherwise the parameter must have at least
// `size` readable bytes.
std::vector<uint8_t> copyOf(const void* parameter, size_t size) {
    if (parameter == nullptr) {
        return {};
    }
    const auto* bytes = static_cast<const uint8_t*>(parameter);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// The caller's buffer must hold the whole reply; bytes past the reply's end stay as they were.
void writeReply(void* parameter, const std::vector<uint8_t>& reply) {
    if (parameter != nullptr && !reply.empty()) {
        std::memcpy(parameter, reply.data(), reply.size());
    }
}

} // namespace

SettingLibraryStandIn::SettingLibraryStandIn() {
    current.store(this);
}

SettingLibraryStandIn::~SettingLibraryStandIn() {
    current.store(nullptr);
}

// Scripting the same export, handle and id again replaces the earlier script.
void SettingLibraryStandIn::script(SettingExport function, KyvHandle handle, int id, SettingScript script) {
    std::lock_guard lock(mutex_);
    scripts_[Key(function, handle, id)] = std::move(script);
}

// The null handle is the key for "any", so script() with a null handle sets the same entry.
void SettingLibraryStandIn::scriptAnyHandle(SettingExport function, int id, SettingScript script) {
    this->script(function, nullptr, id, std::move(script));
}

std::vector<SettingCall> SettingLibraryStandIn::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int SettingLibraryStandIn::serve(SettingExport function, KyvHandle handle, int id, void* first, void* second) {
    SettingLibraryStandIn* standIn = current.load();
    return standIn == nullptr ? 0 : standIn->answer(function, handle, id, first, second);
}

int SettingLibraryStandIn::answer(SettingExport function, KyvHandle handle, int id, void* first, void* second) {
    SettingScript script;
    {
        std::lock_guard lock(mutex_);
        // A script for the exact handle wins over the one for any handle, which answers only the
        // handles without their own.
        auto found = scripts_.find(Key(function, handle, id));
        if (found == scripts_.end()) {
            found = scripts_.find(Key(function, nullptr, id));
        }
        if (found != scripts_.end()) {
            script = found->second;
        } else {
            // A fresh SettingScript would answer KYVCODE_S_OKAY, so the result for an unscripted
            // call is set here.
            script.result = 0;
        }
        // Recorded before the throw and the replies below, so failed calls are listed too and the
        // copies show what the caller passed in.
        calls_.push_back({function, handle, id, first, second, copyOf(first, script.firstCopySize),
                          copyOf(second, script.secondCopySize)});
    }
    // From here on the lock is released and a copy of the script is used, so `fill` may call
    // script() or calls() without blocking on the mutex.
    if (script.throws) {
        throw std::runtime_error("scripted failure of the settings library");
    }
    writeReply(first, script.firstReply);
    writeReply(second, script.secondReply);
    // Runs after the replies, so it can change or extend what they wrote.
    if (script.fill) {
        script.fill(first, second);
    }
    return script.result;
}

} // namespace testsupport

extern "C" {

int kyvGetSettingInfo(KyvHandle service, int settingId, int* index, void* record) {
    return testsupport::SettingLibraryStandIn::serve(testsupport::SettingExport::Get, service, settingId, index,
                                                     record);
}

int kyvSetSettingInfo(KyvHandle service, int settingId, int* index, void* record) {
    return testsupport::SettingLibraryStandIn::serve(testsupport::SettingExport::Set, service, settingId, index,
                                                     record);
}

int kyvControlSettingAction(KyvHandle service, int action, void* in, void* out) {
    return testsupport::SettingLibraryStandIn::serve(testsupport::SettingExport::Action, service, action, in, out);
}

} // extern "C"
