// libFuzzer target over a capability file: the input is the file. Every record of the library is read from it
// with entry tables of exactly the client's capacity, so a write past a table or a field is a finding; every
// list's count stays within its table and every entry and text keeps its terminating zero.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QuorCapability.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

template <size_t width> void requireText(const char (&field)[width]) {
    require(strnlen(field, width) < width);
}

// Tables of `slots` entries linked to the list items of one record, checked after the read.
class LinkedLists {
public:
    explicit LinkedLists(int32_t slots) : slots_(slots) {}

    void link(CapabilityListItem& item) {
        tables_.push_back(std::make_unique<CapabilityListEntry[]>(static_cast<size_t>(slots_)));
        item.listValue.entries = tables_.back().get();
        items_.push_back(&item);
    }

    void check() const {
        for (const CapabilityListItem* item : items_) {
            requireText(item->uitype);
            requireText(item->listName);
            require(item->listValue.count >= 0 && item->listValue.count <= slots_);
            for (int32_t slot = 0; slot < slots_; ++slot) {
                requireText(item->listValue.entries[slot]);
            }
        }
    }

private:
    int32_t slots_;
    std::vector<std::unique_ptr<CapabilityListEntry[]>> tables_;
    std::vector<CapabilityListItem*> items_;
};

template <typename Record, typename Link>
void read(int typeId, const char* path, int32_t slots, Link linkLists) {
    auto record = std::make_unique<Record>();
    LinkedLists lists(slots);
    linkLists(*record, lists);
    kyvReadCapabilityFromFile(typeId, record.get(), path);
    lists.check();
}

constexpr auto noLists = [](auto&, LinkedLists&) {};

void readEveryRecord(const char* path) {
    read<SystemMaximumCapability>(KYVCST_SESSION_SYSTEM_MAXIMUM, path, KYVCST_LIST_SLOTS, noLists);
    read<SystemBasicCapability>(KYVCST_SESSION_SYSTEM_BASIC, path, KYVCST_LIST_SLOTS,
                                [](auto& r, auto& lists) {
                                    lists.link(r.Language);
                                    lists.link(r.TimeZone);
                                    lists.link(r.TimeSyncAt);
                                });
    read<SystemAdvanceCapability>(KYVCST_SESSION_SYSTEM_ADVANCE, path, KYVCST_LIST_SLOTS,
                                  [](auto& r, auto& lists) {
                                      lists.link(r.PlaybackMode);
                                      lists.link(r.DateFormat);
                                  });
    read<DdnsServerListCapability>(KYVCST_SESSION_DDNS_SERVER_LIST, path, KYVCST_LIST_SLOTS,
                                   [](auto& r, auto& lists) { lists.link(r.DDNS_Server_Name); });
    for (int32_t index : {0, 4, 2147483647}) {
        auto server = std::make_unique<DdnsServerCapability>();
        server->serverIndex = index;
        kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER, server.get(), path);
        requireText(server->DomainName.defaultText);
        requireText(server->Password.uitype);
    }
    read<HardwareDeviceCapability>(KYVCST_SESSION_HARDWARE_DEVICE, path, KYVCST_LIST_SLOTS,
                                   [](auto& r, auto& lists) {
                                       lists.link(r.POSProtocol);
                                       lists.link(r.POSLocal);
                                       lists.link(r.POSBaudRate);
                                       lists.link(r.POSRemote);
                                   });
    read<CameraConfigurationCapability>(KYVCST_SESSION_CAMERA_CONFIGURATION, path, KYVCST_LIST_SLOTS,
                                        noLists);
    read<AlarmActionCapability>(KYVCST_SESSION_ALARM_ACTION, path, KYVCST_LIST_SLOTS,
                                [](auto& r, auto& lists) {
                                    lists.link(r.EmailVideoSize);
                                    lists.link(r.FtpVideoClipBeforeAlarm);
                                    lists.link(r.FtpVideoClipAfterAlarm);
                                });
    read<PtzControlCapability>(KYVCST_SESSION_PTZ_CONTROL, path, KYVCST_PTZ_LIST_SLOTS,
                               [](auto& r, auto& lists) {
                                   lists.link(r.MovePreset);
                                   lists.link(r.PTZSpeed);
                                   lists.link(r.AutoPanGroup);
                               });
    read<PtzAnalogSetupCapability>(KYVCST_SESSION_PTZ_ANALOG_SETUP, path, KYVCST_PTZ_LIST_SLOTS,
                                   [](auto& r, auto& lists) {
                                       lists.link(r.connection.ComPort);
                                       lists.link(r.connection.PtzID);
                                       lists.link(r.connection.BaudRate);
                                       lists.link(r.connection.Protocol);
                                       lists.link(r.preset.DwellTime);
                                   });
    read<PtzIpCamSetupCapability>(KYVCST_SESSION_PTZ_IPCAM_SETUP, path, KYVCST_PTZ_LIST_SLOTS,
                                  [](auto& r, auto& lists) { lists.link(r.preset.DwellTime); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int file = memfd_create("capability", MFD_CLOEXEC);
    if (file < 0) {
        return 0;
    }
    if (write(file, data, size) == static_cast<ssize_t>(size)) {
        readEveryRecord(("/proc/self/fd/" + std::to_string(file)).c_str());
    }
    close(file);
    return 0;
}
