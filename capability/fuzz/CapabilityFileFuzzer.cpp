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

// Aborts rather than using assert, so the check also holds in builds with NDEBUG, and libFuzzer
// reports the abort as a crash and keeps the input.
void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// Takes the field by array reference so its width comes from the type; a plain pointer does not
// compile here. strnlen stops at the width, so an unterminated field is never read past its end:
// four chars "abcd" give 4 < 4 and abort, while "abc" with its zero gives 3 and passes.
template <size_t width> void requireText(const char (&field)[width]) {
    require(strnlen(field, width) < width);
}

// Tables of `slots` entries linked to the list items of one record, checked after the read.
class LinkedLists {
public:
    // The slot count must be the capacity the library assumes for the record type being read. A
    // larger one would let a write past the real limit land in owned memory unnoticed.
    explicit LinkedLists(int32_t slots) : slots_(slots) {}

    // Must run before the read, which needs somewhere to put the entries. make_unique zeroes the
    // table, so slots the read leaves alone still pass as empty texts. The item is kept by
    // address, so the record must stay in place until check() is done. Growth of tables_ moves
    // only the owning pointers, so entry pointers already handed out stay valid.
    void link(CapabilityListItem& item) {
        tables_.push_back(std::make_unique<CapabilityListEntry[]>(static_cast<size_t>(slots_)));
        item.listValue.entries = tables_.back().get();
        items_.push_back(&item);
    }

    void check() const {
        for (const CapabilityListItem* item : items_) {
            requireText(item->uitype);
            requireText(item->listName);
            // The upper bound is inclusive because a full table is legal: with 8 slots, counts 0
            // to 8 pass and 9 or -1 abort.
            require(item->listValue.count >= 0 && item->listValue.count <= slots_);
            // Walks the whole table, not just the first count entries, so a stray unterminated
            // text beyond the count is caught too.
            for (int32_t slot = 0; slot < slots_; ++slot) {
                requireText(item->listValue.entries[slot]);
            }
        }
    }

private:
    int32_t slots_;
    // Owns the tables; the items hold borrowed pointers into them, so those pointers are good only
    // while this object lives.
    std::vector<std::unique_ptr<CapabilityListEntry[]>> tables_;
    // Borrowed addresses of members inside the caller's record.
    std::vector<CapabilityListItem*> items_;
};

// Runs one record type through link, read and check, in that order. The record starts zeroed in a
// heap block of its own size, which lets a memory checker see writes past its end. linkLists runs
// before the read, so callers also use it to fill in request fields such as a stream number. The
// checks follow whatever the read did, so a rejected file must leave well-formed lists as well.
template <typename Record, typename Link>
void read(int typeId, const char* path, int32_t slots, Link linkLists) {
    auto record = std::make_unique<Record>();
    LinkedLists lists(slots);
    linkLists(*record, lists);
    kyvReadCapabilityFromFile(typeId, record.get(), path);
    lists.check();
}

// For records to which no table is linked: check() then has nothing to walk, and only the memory
// of the record itself is put to the test.
constexpr auto noLists = [](auto&, LinkedLists&) {};

// The model list and its three columns, read in turn into one record; the columns hold the list's rows.
void readModelList(const char* path) {
    auto record = std::make_unique<IpCamModelListCapability>();
    LinkedLists lists(KYVCST_IPCAM_LIST_SLOTS);
    lists.link(record->MODEL);
    std::vector<std::unique_ptr<CapabilityListEntry[]>> columns;
    // The columns are bare entry pointers rather than list items, so LinkedLists cannot take them;
    // they get their own tables here and their own check at the end.
    for (CapabilityListEntry** column :
         {&record->multiStreamColumn, &record->advSettingColumn, &record->analogColumn}) {
        columns.push_back(std::make_unique<CapabilityListEntry[]>(KYVCST_IPCAM_LIST_SLOTS));
        *column = columns.back().get();
    }
    // All four reads share one record, so each column read starts from what the reads before it
    // left there, the model list first. A fresh record per type would lose that state.
    for (int typeId : {KYVCST_SESSION_IPCAM_MODEL_LIST, KYVCST_SESSION_IPCAM_MULTI_STREAM,
                       KYVCST_SESSION_IPCAM_ADV_SETTING, KYVCST_SESSION_IPCAM_ANALOG}) {
        kyvReadCapabilityFromFile(typeId, record.get(), path);
    }
    lists.check();
    for (const auto& column : columns) {
        // Unwritten slots are still zero from make_unique, so every slot can be checked without
        // knowing how many rows were filled.
        for (int32_t slot = 0; slot < KYVCST_IPCAM_LIST_SLOTS; ++slot) {
            requireText(column[slot]);
        }
    }
}

// Kept apart from the read because the request fields change from one pass to the next while the
// linked lists stay the same.
constexpr auto streamProfileLists = [](auto& r, auto& lists) {
    lists.link(r.ResolutionType);
    lists.link(r.frameRateList);
    lists.link(r.QualityType);
    lists.link(r.BitrateType);
};

// Makes six reads, three stream indexes by two bitrate controls, each with a new record and new
// tables so nothing carries over from one combination to the next. It serves both the IP camera
// and the ONVIF type, which share this record.
void readStreamProfiles(int typeId, const char* path) {
    // Covers a negative index, the first one and a later one.
    for (int32_t stream : {-1, 0, 2}) {
        for (int32_t control : {0, 1}) {
            auto record = std::make_unique<StreamProfileCapability>();
            record->streamIndex = stream;
            // Stream 0 asks with standard 1, streams -1 and 2 with standard 2, so both values are
            // tried without another loop.
            record->videoStandard = stream == 0 ? 1 : 2;
            std::strcpy(record->codecName, "H264");
            record->bitrateControl = control;
            LinkedLists lists(KYVCST_LIST_SLOTS);
            streamProfileLists(*record, lists);
            kyvReadCapabilityFromFile(typeId, record.get(), path);
            lists.check();
        }
    }
}

void readIpCamRecords(const char* path) {
    read<IpCamModuleCapability>(KYVCST_SESSION_IPCAM_MODULE, path, KYVCST_LIST_SLOTS, noLists);
    // The slot constant differs from that of its neighbours: it has to follow the record type,
    // since the table is allocated to exactly that size.
    read<IpCamProtocolListCapability>(KYVCST_SESSION_IPCAM_PROTOCOL_LIST, path, KYVCST_IPCAM_LIST_SLOTS,
                                      [](auto& r, auto& lists) { lists.link(r.IP_CAMERA); });
    readModelList(path);
    read<IpCamModelCapability>(KYVCST_SESSION_IPCAM_MODEL, path, KYVCST_LIST_SLOTS, noLists);
    read<IpCamStreamCodecCapability>(KYVCST_SESSION_IPCAM_STREAM_CODEC, path, KYVCST_LIST_SLOTS, noLists);
    readStreamProfiles(KYVCST_SESSION_IPCAM_STREAM_PROFILE, path);
    read<IpCamStandardCapability>(KYVCST_SESSION_IPCAM_STANDARD, path, KYVCST_LIST_SLOTS, noLists);
}

void readOnvifRecords(const char* path) {
    // The two ProfileType lists sit in separate sub-records, and each gets a table of its own.
    read<OnvifCapability>(KYVCST_SESSION_ONVIF, path, KYVCST_LIST_SLOTS, [](auto& r, auto& lists) {
        lists.link(r.profileNumber.ProfileType);
        lists.link(r.profileMapping.ProfileType);
    });
    read<OnvifLiveProfileCapability>(KYVCST_SESSION_ONVIF_LIVE_PROFILE, path, KYVCST_LIST_SLOTS, noLists);
    read<OnvifCodecTypeCapability>(KYVCST_SESSION_ONVIF_CODEC_TYPE, path, KYVCST_LIST_SLOTS,
                                   [](auto& r, auto& lists) { lists.link(r.CodecType); });
    readStreamProfiles(KYVCST_SESSION_ONVIF_STREAM_PROFILE, path);
    read<OnvifVideoSourceCapability>(KYVCST_SESSION_ONVIF_VIDEO_SOURCE, path, KYVCST_LIST_SLOTS,
                                     [](auto& r, auto& lists) { lists.link(r.VideoSourceType); });
    read<VideoAdjustCapability>(KYVCST_SESSION_ONVIF_VIDEO_ADJUST, path, KYVCST_LIST_SLOTS, noLists);
}

void readAdvancedRecords(const char* path) {
    read<AdvPreferenceCapability>(
        KYVCST_SESSION_IPCAM_ADVANCED_PREFERENCE, path, KYVCST_LIST_SLOTS, [](auto& r, auto& lists) {
            // Loops over addresses so that link() sets the pointer in the record's own item; a
            // list of values would link copies.
            for (CapabilityListItem* item :
                 {&r.WBMode, &r.CSColor, &r.CSBWNight, &r.ADVAEProfile, &r.ADVFlicker, &r.ADVWDR,
                  &r.ADVDenoise, &r.ADVIRCutFilter, &r.ADVNightModePriority}) {
                lists.link(*item);
            }
        });
    read<AdvExposureCapability>(
        KYVCST_SESSION_IPCAM_ADVANCED_EXPOSURE, path, KYVCST_LIST_SLOTS, [](auto& r, auto& lists) {
            for (CapabilityListItem* item : {&r.ExposureArea, &r.ExposureMode, &r.ExposureLevel, &r.Flicker,
                                             &r.Flicker1_MaxShutter, &r.Flicker2_MaxShutter}) {
                lists.link(*item);
            }
        });
    read<AdvIvaCapability>(KYVCST_SESSION_IPCAM_ADVANCED_IVA, path, KYVCST_LIST_SLOTS,
                           [](auto& r, auto& lists) {
                               for (CapabilityListItem* item :
                                    {&r.IVAMode, &r.CDDisplayMode, &r.MODetectionDuration, &r.MOAlarmDuration,
                                     &r.SODetectionDuration, &r.SOAlarmDuration}) {
                                   lists.link(*item);
                               }
                           });
    read<AdvSmartStreamCapability>(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM, path, KYVCST_LIST_SLOTS,
                                   [](auto& r, auto& lists) {
                                       lists.link(r.SmartStream_Codec);
                                       lists.link(r.SmartStream);
                                   });
    read<AdvMotionDetectionCapability>(KYVCST_SESSION_IPCAM_ADVANCED_MOTION_DETECTION, path,
                                       KYVCST_LIST_SLOTS, noLists);
    // The reference chains, each fed with what the read before it gave.
    auto codecRef = std::make_unique<AdvCodecRefCapability>();
    // Request field, set before the read. This record bypasses read() because its result has to
    // outlive the call and feed the codec list below.
    codecRef->streamCount = 2;
    kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_REFERENCE, codecRef.get(), path);
    requireText(codecRef->codecRef);
    read<AdvCodecListCapability>(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_LIST, path, KYVCST_LIST_SLOTS,
                                 [&](auto& r, auto& lists) {
                                     r.streamCount = 2;
                                     // Copies the full width of the target, so the source field
                                     // must be at least as wide. The requireText above has already
                                     // shown that the source is terminated.
                                     std::memcpy(r.codecRef, codecRef->codecRef, sizeof r.codecRef);
                                     lists.link(r.codecList);
                                 });
    auto streamRef = std::make_unique<AdvStreamRefCapability>();
    // Prefix and suffix are inputs to the read; the two references that come back supply the
    // session names for the sensor, bitrate mode and sensor reference reads.
    std::strcpy(streamRef->prefix, "NTSC");
    std::strcpy(streamRef->suffix, "H264");
    kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_REFERENCE, streamRef.get(), path);
    requireText(streamRef->CameraAbilityRef);
    requireText(streamRef->BitrateModeRef);
    read<AdvSensorCapability>(
        KYVCST_SESSION_IPCAM_ADVANCED_SENSOR, path, KYVCST_LIST_SLOTS, [&](auto& r, auto& lists) {
            // The name to look up is thus chosen by the fuzzed file itself, which reaches lookups
            // that a fixed name would seldom hit.
            std::memcpy(r.sessionName, streamRef->CameraAbilityRef, sizeof r.sessionName);
            lists.link(r.Sensor);
        });
    read<AdvBitrateModeCapability>(
        KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE, path, KYVCST_LIST_SLOTS, [&](auto& r, auto& lists) {
            std::memcpy(r.sessionName, streamRef->BitrateModeRef, sizeof r.sessionName);
            lists.link(r.Bitrate);
            lists.link(r.Quality);
        });
    auto sensorRef = std::make_unique<AdvSensorRefCapability>();
    // Uses the same session name as the sensor read, then hands it on: the named list below gets
    // this name plus the refText found here as its item name. Moving any of these reads ahead of
    // its source would feed it empty names.
    std::memcpy(sensorRef->sessionName, streamRef->CameraAbilityRef, sizeof sensorRef->sessionName);
    sensorRef->sensorNumber = 1;
    kyvReadCapabilityFromFile(KYVCST_SESSION_IPCAM_ADVANCED_SENSOR_REFERENCE, sensorRef.get(), path);
    requireText(sensorRef->refText);
    read<AdvNamedListCapability>(KYVCST_SESSION_IPCAM_ADVANCED_NAMED_LIST, path, KYVCST_LIST_SLOTS,
                                 [&](auto& r, auto& lists) {
                                     std::memcpy(r.sessionName, sensorRef->sessionName, sizeof r.sessionName);
                                     std::memcpy(r.itemName, sensorRef->refText, sizeof r.itemName);
                                     lists.link(r.namedList);
                                 });
    read<AdvSmartStreamRegionCapability>(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM_REGION, path,
                                         KYVCST_LIST_SLOTS, [](auto& r, auto& lists) {
                                             // Both numbers are request fields and must be set in
                                             // the linker, the only hook that runs before the
                                             // read.
                                             r.streamNumber = 1;
                                             r.regionNumber = 1;
                                             lists.link(r.regionQuality);
                                         });
}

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
    // Tries the first index, a later one and the largest int32_t, where any index + 1 in signed
    // 32-bit arithmetic would overflow.
    for (int32_t index : {0, 4, 2147483647}) {
        auto server = std::make_unique<DdnsServerCapability>();
        server->serverIndex = index;
        kyvReadCapabilityFromFile(KYVCST_SESSION_DDNS_SERVER, server.get(), path);
        // No lists are linked here, so two texts from different items are checked directly.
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
    // The PTZ records use their own slot constant for their tables.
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
    readIpCamRecords(path);
    readOnvifRecords(path);
    readAdvancedRecords(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An anonymous memory file gives the library a path to open without touching the disk, and
    // parallel fuzzing processes cannot collide on a name.
    const int file = memfd_create("capability", MFD_CLOEXEC);
    // Failure to get a descriptor says nothing about the input, so the run is skipped rather than
    // reported.
    if (file < 0) {
        return 0;
    }
    // A short or failed write would test something other than the input, so it is skipped. An
    // empty input writes 0 of 0 bytes and is still read, as an empty file.
    if (write(file, data, size) == static_cast<ssize_t>(size)) {
        // Opening the /proc path gives a new file offset at 0, so no rewind is needed after the
        // write. The temporary string lives until the call returns, which keeps c_str() valid
        // throughout.
        readEveryRecord(("/proc/self/fd/" + std::to_string(file)).c_str());
    }
    // Only after the last read, as the path names this descriptor; without the close, each input
    // would leak one until memfd_create fails.
    close(file);
    return 0;
}
