/*
 * Reads the records of an advanced camera's capability file and resolves them into the view of one
 * stream. Each reader clears its record, sets the inputs the library looks up by, and then reads;
 * without a file the record keeps just those inputs. Many values are reached through references:
 * one record names the section or item that the next one reads, so the chained readers call each
 * other in that order. The records are members that the next read overwrites, which is why
 * resolveStreamView copies its results into the view's own tables as it goes.
 */
#include "interface/setup/camera/IfCameraIpCamAdvCapability.h"

#include <QtDebug>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace {

constexpr int kNtsc = 2;
constexpr int kSlots = KYVCST_LIST_SLOTS;

// Names the list members of a record. A list's position here is also the index of its table, and
// clearLinked accepts only a table array of the same length.
template <typename Record, std::size_t N> using ListsOf = std::array<CapabilityListItem Record::*, N>;

constexpr ListsOf<AdvSmartStreamCapability, 2> kSmartStreamLists = {
    &AdvSmartStreamCapability::SmartStream_Codec, &AdvSmartStreamCapability::SmartStream};
constexpr ListsOf<AdvSmartStreamRegionCapability, 1> kSmartStreamQualityLists = {
    &AdvSmartStreamRegionCapability::regionQuality};
constexpr ListsOf<AdvBitrateModeCapability, 2> kBitrateModeLists = {&AdvBitrateModeCapability::Bitrate,
                                                                    &AdvBitrateModeCapability::Quality};
constexpr ListsOf<AdvCodecListCapability, 1> kCodecListLists = {&AdvCodecListCapability::codecList};
constexpr ListsOf<AdvPreferenceCapability, 9> kPreferenceLists = {
    &AdvPreferenceCapability::WBMode,
    &AdvPreferenceCapability::CSColor,
    &AdvPreferenceCapability::CSBWNight,
    &AdvPreferenceCapability::ADVAEProfile,
    &AdvPreferenceCapability::ADVFlicker,
    &AdvPreferenceCapability::ADVWDR,
    &AdvPreferenceCapability::ADVDenoise,
    &AdvPreferenceCapability::ADVIRCutFilter,
    &AdvPreferenceCapability::ADVNightModePriority};
constexpr ListsOf<AdvSensorCapability, 1> kSensorLists = {&AdvSensorCapability::Sensor};
constexpr ListsOf<AdvNamedListCapability, 1> kNamedLists = {&AdvNamedListCapability::namedList};
constexpr ListsOf<AdvExposureCapability, 6> kExposureLists = {
    &AdvExposureCapability::ExposureArea,        &AdvExposureCapability::ExposureMode,
    &AdvExposureCapability::ExposureLevel,       &AdvExposureCapability::Flicker,
    &AdvExposureCapability::Flicker1_MaxShutter, &AdvExposureCapability::Flicker2_MaxShutter};
constexpr ListsOf<AdvIvaCapability, 6> kIvaLists = {&AdvIvaCapability::IVAMode,
                                                    &AdvIvaCapability::CDDisplayMode,
                                                    &AdvIvaCapability::MODetectionDuration,
                                                    &AdvIvaCapability::MOAlarmDuration,
                                                    &AdvIvaCapability::SODetectionDuration,
                                                    &AdvIvaCapability::SOAlarmDuration};

// Zeroes the record and the tables of its lists and links each list to its table again.
template <typename Record, std::size_t N>
void clearLinked(Record& record, const ListsOf<Record, N>& lists,
                 std::array<EntryTable<KYVCST_LIST_SLOTS>, N>& tables) {
    // The fresh record has lost its table pointers, so the linking has to come after this and
    // before the library fills the lists.
    record = Record{};
    for (std::size_t list = 0; list < N; ++list) {
        clearAndLink(record.*lists[list], tables[list]);
    }
}

// Copies a text into a zeroed field, leaving its terminating zero.
template <std::size_t N> void copyText(char (&field)[N], const char* text) {
    // At most N - 1 bytes are copied and no terminator is written, so the field has to be zeroed
    // beforehand; a 32-byte field takes 31 bytes of a longer text. A null text leaves the field as
    // it was.
    if (text != nullptr) {
        std::memcpy(field, text, strnlen(text, N - 1));
    }
}

int textWidth(const char* text, std::size_t width) {
    // Serves as the precision of "%.*s", so that a field filled to its last byte, without a
    // terminating zero, is not read past its end.
    return static_cast<int>(strnlen(text, width));
}

template <std::size_t N> int textWidth(const char (&field)[N]) {
    return textWidth(field, N);
}

// A list's count as far as its table reaches.
int entriesWithin(const CapabilityListItem& item) {
    // The count comes out of the record as read and may exceed the table; a negative one becomes
    // 0.
    return std::clamp(item.listValue.count, 0, kSlots);
}

int32_t narrowed(int64_t value) {
    // Values outside the 32-bit range stop at its ends instead of wrapping to an unrelated number.
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// `to` becomes `from` with `count` of its entries from `first` (0-based) on, held in `to`'s own table.
void copyEntries(CapabilityListItem& to, const CapabilityListItem& from, int first, int count) {
    // `to` must already be linked to a table of kSlots entries. Its pointer is saved because the
    // assignment below also copies the pointer of `from`; without restoring it both lists would
    // share one table, and the next read would change the copy.
    CapabilityListEntry* table = to.listValue.entries;
    std::memset(table, 0, sizeof(CapabilityListEntry) * kSlots);
    to = from;
    to.listValue.entries = table;
    to.listValue.count = count;
    if (count > 0) {
        // The caller keeps first + count within kSlots, since nothing is checked here.
        std::memcpy(table, from.listValue.entries + first, sizeof(CapabilityListEntry) * count);
    }
}

// `to` becomes a copy of `from` with its whole table.
void copyList(CapabilityListItem& to, const CapabilityListItem& from) {
    // All slots are copied, whatever the count says, and the count that copyEntries sets to kSlots
    // is then replaced by the clamped one.
    copyEntries(to, from, 0, kSlots);
    to.listValue.count = entriesWithin(from);
}

// The resolution numbers (from 1) that a reference offers of its list: min to max as the file gives them,
// the whole list without a min; within the list's entries and its table.
struct ResolutionRange {
    int first = 1;
    int count = 0;
};

ResolutionRange resolutionRange(const AdvSensorRefCapability& reference, const CapabilityListItem& list) {
    const int listed = entriesWithin(list);
    // A missing min reads as 0 from the cleared record, so max is ignored as well in that case.
    if (reference.min < 1) {
        return {1, listed};
    }
    // With min 3, max 6 and 5 listed entries, last is 5 and the count 3; with min 7 the difference
    // is negative and the count becomes 0. The 64-bit type keeps extreme numbers from the file
    // from overflowing the subtraction.
    const int64_t last = std::min<int64_t>(reference.max, listed);
    return {reference.min, narrowed(std::max<int64_t>(last - reference.min + 1, 0))};
}

} // namespace

IfCameraIpCamAdvCapability::IfCameraIpCamAdvCapability() {
    // Linking every list up front means that the lists are empty but have valid tables before the
    // first read.
    clearLinked(smartStream, kSmartStreamLists, smartStreamTables);
    clearLinked(smartStreamQuality, kSmartStreamQualityLists, smartStreamQualityTables);
    clearLinked(bitrateModes, kBitrateModeLists, bitrateModeTables);
    clearLinked(codecList, kCodecListLists, codecListTables);
    clearLinked(preference, kPreferenceLists, preferenceTables);
    clearLinked(sensorList, kSensorLists, sensorListTables);
    clearLinked(referencedList, kNamedLists, referencedListTables);
    clearLinked(exposure, kExposureLists, exposureTables);
    clearLinked(iva, kIvaLists, ivaTables);
}

int IfCameraIpCamAdvCapability::getSensorNumber() {
    return hasNoFile() ? kNoFileCount : readIoCounts(KYVCST_SESSION_IPCAM_ADVANCED_IO).SensorNum;
}

int IfCameraIpCamAdvCapability::getRelayNumber() {
    return hasNoFile() ? kNoFileCount : readIoCounts(KYVCST_SESSION_IPCAM_ADVANCED_IO).RelayNum;
}

int IfCameraIpCamAdvCapability::getStreamNumber() {
    // The qualified name is needed because this class's own readStreamCount() hides the base's
    // function of that name. A missing file is told apart from a count of 0 by kNoFileCount.
    return hasNoFile()
               ? kNoFileCount
               : IfCameraIpCamBaseCapability::readStreamCount(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_COUNT);
}

void IfCameraIpCamAdvCapability::readFromFile(int typeId, void* record) const {
    // Without a file nothing is written, so the callers clear the record first and are left with
    // an empty one instead of the previous camera's values.
    if (!hasNoFile()) {
        readRecord(typeId, record);
    }
}

void IfCameraIpCamAdvCapability::readStreamCount() {
    streamCount = IpCamStreamCountCapability{};
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_COUNT, &streamCount);
}

void IfCameraIpCamAdvCapability::readPrivacyMask() {
    // No list of this record is linked to a table here, so a plain reset is enough.
    privacyMask = AdvPrivacyMaskCapability{};
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_PRIVACY_MASK, &privacyMask);
}

void IfCameraIpCamAdvCapability::readMotionDetection() {
    motionDetection = AdvMotionDetectionCapability{};
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_MOTION_DETECTION, &motionDetection);
}

void IfCameraIpCamAdvCapability::readSmartStream() {
    clearLinked(smartStream, kSmartStreamLists, smartStreamTables);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM, &smartStream);
}

void IfCameraIpCamAdvCapability::readSmartStreamQuality(int streamNumber, int regionNumber) {
    clearLinked(smartStreamQuality, kSmartStreamQualityLists, smartStreamQualityTables);
    // The stream and region numbers select what is read; they have to follow the clearing, which
    // would wipe them.
    smartStreamQuality.streamNumber = streamNumber;
    smartStreamQuality.regionNumber = regionNumber;
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_SMART_STREAM_REGION, &smartStreamQuality);
}

void IfCameraIpCamAdvCapability::readCodecReference(int streamIndex) {
    // The lookup needs the file's stream count beside the index, so the count is read afresh
    // first.
    readStreamCount();
    codecReference = AdvCodecRefCapability{};
    codecReference.streamIndex = streamIndex;
    codecReference.streamCount = streamCount.NumofStream;
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_REFERENCE, &codecReference);
}

void IfCameraIpCamAdvCapability::readCodecList(int streamIndex) {
    // Two steps: the reference record tells which codec list the stream uses, and its name, index
    // and count then become the inputs of the list read. Reading the list alone would use the
    // reference of an earlier stream.
    readCodecReference(streamIndex);
    clearLinked(codecList, kCodecListLists, codecListTables);
    codecList.streamIndex = codecReference.streamIndex;
    codecList.streamCount = codecReference.streamCount;
    copyText(codecList.codecRef, codecReference.codecRef);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_CODEC_LIST, &codecList);
}

void IfCameraIpCamAdvCapability::readPreference() {
    clearLinked(preference, kPreferenceLists, preferenceTables);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_PREFERENCE, &preference);
}

void IfCameraIpCamAdvCapability::readStreamReferences(const char* standard, const char* codec,
                                                      int streamIndex) {
    readStreamCount();
    streamReferences = AdvStreamRefCapability{};
    // The video standard goes in as the prefix and the codec as the suffix of the lookup, with the
    // stream count and index between them.
    copyText(streamReferences.prefix, standard);
    streamReferences.streamCount = streamCount.NumofStream;
    streamReferences.streamIndex = streamIndex;
    copyText(streamReferences.suffix, codec);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_STREAM_REFERENCE, &streamReferences);
}

void IfCameraIpCamAdvCapability::readSensorList(const char* standard, const char* codec, int streamIndex) {
    readStreamReferences(standard, codec, streamIndex);
    clearLinked(sensorList, kSensorLists, sensorListTables);
    // The section of the sensor list is the CameraAbilityRef just read; streamReferences stays
    // filled afterwards, and resolveStreamView goes on using it.
    copyText(sensorList.sessionName, streamReferences.CameraAbilityRef);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_SENSOR, &sensorList);
}

void IfCameraIpCamAdvCapability::readReference(const char* section, int sensor, int roi, int resolution) {
    // `section` must not point into this record, because it would be cleared before the text is
    // copied.
    reference = AdvSensorRefCapability{};
    copyText(reference.sessionName, section);
    reference.sensorNumber = sensor;
    reference.roiNumber = roi;
    reference.resolutionNumber = resolution;
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_SENSOR_REFERENCE, &reference);
}

void IfCameraIpCamAdvCapability::readReferencedList(const char* section, int sensor, int roi,
                                                    int resolution) {
    // The reference for this sensor, region and resolution gives the name of an item, and the list
    // is then read from that item of the same section. Both `reference` and `referencedList` are
    // overwritten by each call, so a caller has to copy what it needs before the next one.
    readReference(section, sensor, roi, resolution);
    clearLinked(referencedList, kNamedLists, referencedListTables);
    copyText(referencedList.sessionName, reference.sessionName);
    copyText(referencedList.itemName, reference.refText);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_NAMED_LIST, &referencedList);
}

void IfCameraIpCamAdvCapability::readExposure() {
    clearLinked(exposure, kExposureLists, exposureTables);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_EXPOSURE, &exposure);
}

void IfCameraIpCamAdvCapability::readBitrateModeReference(const char* codec) {
    bitrateModeReference = AdvBitrateModeRefCapability{};
    copyText(bitrateModeReference.mode, codec);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE_REFERENCE, &bitrateModeReference);
    printBitrateModeReference();
}

void IfCameraIpCamAdvCapability::readBitrateModes(const char* codec) {
    // The codec's reference names the section that holds its bitrate modes, so it has to be read
    // before the modes.
    readBitrateModeReference(codec);
    clearLinked(bitrateModes, kBitrateModeLists, bitrateModeTables);
    copyText(bitrateModes.sessionName, bitrateModeReference.BitrateModeRef);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE, &bitrateModes);
    printBitrateModes();
}

void IfCameraIpCamAdvCapability::printBitrateModeReference() const {
    const AdvBitrateModeRefCapability& read = bitrateModeReference;
    qDebug("===KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE_REFERENCE===");
    qDebug("codec = %.*s", textWidth(read.mode), read.mode);
    qDebug("reference = %.*s", textWidth(read.BitrateModeRef), read.BitrateModeRef);
}

void IfCameraIpCamAdvCapability::printBitrateModes() const {
    qDebug("===KYVCST_SESSION_IPCAM_ADVANCED_BITRATE_MODE===");
    qDebug("reference = %.*s", textWidth(bitrateModes.sessionName), bitrateModes.sessionName);
    for (const auto& [kind, list] :
         {std::pair{"bitrateType", &bitrateModes.Bitrate}, std::pair{"qualityType", &bitrateModes.Quality}}) {
        const CapabilityListEntry* entries = list->listValue.entries;
        // The clamped count keeps the loop inside the table even when the file announces more
        // entries than were stored.
        for (int entry = 0; entry < entriesWithin(*list); ++entry) {
            qDebug("%s %d = %.*s", kind, entry, textWidth(entries[entry], KYVCST_LIST_ENTRY_SIZE), entries[entry]);
        }
    }
}

void IfCameraIpCamAdvCapability::readPtz() {
    ptz = IpCamPtzCapability{};
    readFromFile(KYVCST_SESSION_IPCAM_PTZ, &ptz);
}

void IfCameraIpCamAdvCapability::readMfz() {
    mfz = AdvMfzCapability{};
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_MFZ, &mfz);
}

void IfCameraIpCamAdvCapability::readIva() {
    clearLinked(iva, kIvaLists, ivaTables);
    readFromFile(KYVCST_SESSION_IPCAM_ADVANCED_IVA, &iva);
}

void IfCameraIpCamAdvCapability::resolveStreamView(int sensor, int resolution, int roi) {
    // The view is input and output at once: videoStandard, codecName and streamIndex have to be
    // set by the caller before this runs, and the lists are filled in below.
    StreamProfileCapability& out = *view.get();
    // Any standard other than kNtsc is looked up as PAL. Besides the sensor list this fills
    // streamReferences, from which the section name is taken next.
    readSensorList(out.videoStandard == kNtsc ? "NTSC" : "PAL", out.codecName, out.streamIndex);
    // Points into streamReferences, which the reads below leave untouched, so the text stays valid
    // to the end of the method.
    const char* section = streamReferences.CameraAbilityRef;

    // Resolution number 0 asks for the resolution list itself; the second call below, with a real
    // number, gets the frame rates.
    readReferencedList(section, sensor, roi, 0);
    const ResolutionRange range = resolutionRange(reference, referencedList.namedList);
    out.resolutionIndex = range.first;
    // The list is cut to the range the reference offers: first 3 and count 3 copy the entries at
    // 2, 3 and 4 to the front of the view's table. This must precede the next readReferencedList,
    // which overwrites the source.
    copyEntries(out.ResolutionType, referencedList.namedList, range.first - 1, range.count);

    // The lookup counts resolutions from the start of the offered range, so with first 3 the
    // resolution 5 is asked for as 3. The sum is made in 64 bits and then limited to 32.
    readReferencedList(section, sensor, roi, narrowed(int64_t{resolution} - range.first + 1));
    copyList(out.frameRateList, referencedList.namedList);

    // The bitrate modes depend on the codec alone, not on the sensor, region or resolution.
    readBitrateModes(out.codecName);
    out.BitrateMode = bitrateModes.BitrateMode;
    copyList(out.BitrateType, bitrateModes.Bitrate);
    copyList(out.QualityType, bitrateModes.Quality);
}
