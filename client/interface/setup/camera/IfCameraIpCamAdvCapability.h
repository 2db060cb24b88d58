#pragma once

#include <array>
#include <cstddef>

#include "QuorCapability.h"
#include "interface/setup/camera/EntryTable.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/camera/LinkedStreamProfile.h"

// The reader of an advanced IP-camera model's capability file (profile kind 1): one record per capability
// id, each cleared with its entry tables and read again on every call, and the chain of references by which
// the file describes one video stream (codec, stream references, sensor, region of interest, resolution,
// frame rate; codec, bitrate modes) resolved into a stream view for the stream tab. Without a file (the path
// "0") the reads leave their records zeroed and the counts are -1. Every record and table lives inside the
// reader (more than 500 KB): its owner keeps it on the heap or inside a long-lived object, and no read
// allocates. One thread at a time (the GUI thread).
class IfCameraIpCamAdvCapability : public IfCameraIpCamBaseCapability {
public:
    IfCameraIpCamAdvCapability();
    IfCameraIpCamAdvCapability(const IfCameraIpCamAdvCapability&) = delete;
    IfCameraIpCamAdvCapability& operator=(const IfCameraIpCamAdvCapability&) = delete;

    int getSensorNumber() override;
    int getRelayNumber() override;
    // NumofStream, or 1 when the file gives 0 or none.
    int getStreamNumber() override;

    void readStreamCount();
    void readPrivacyMask();
    void readMotionDetection();
    void readSmartStream();
    // The quality list of a smart stream's region, both numbers from 1.
    void readSmartStreamQuality(int streamNumber, int regionNumber);
    // The codec reference of a stream (0-based) within the stream count of the file.
    void readCodecReference(int streamIndex);
    void readCodecList(int streamIndex);
    void readPreference();
    // `standard` is "NTSC" or "PAL", `codec` a codec name of the stream's list; texts are cut to their fields
    // and must not lie inside this reader's records.
    void readStreamReferences(const char* standard, const char* codec, int streamIndex);
    void readSensorList(const char* standard, const char* codec, int streamIndex);
    // The item "Sensor<sensor>.ROIRef" (ROI below 1), "Sensor<sensor>.ROI<roi>.ResRef" (resolution below 1)
    // or "Sensor<sensor>.ROI<roi>.Res<resolution>.FpsRef" of that section: its text, max and min.
    void readReference(const char* section, int sensor, int roi, int resolution);
    // The list that readReference's text names in the same section.
    void readReferencedList(const char* section, int sensor, int roi, int resolution);
    void readExposure();
    // Both print what they read to standard output.
    void readBitrateModeReference(const char* codec);
    void readBitrateModes(const char* codec);
    void readPtz();
    void readMfz();
    void readIva();

    IpCamStreamCountCapability* streamCountRecord() { return &streamCount; }
    AdvPrivacyMaskCapability* privacyMaskRecord() { return &privacyMask; }
    AdvMotionDetectionCapability* motionDetectionRecord() { return &motionDetection; }
    AdvSmartStreamCapability* smartStreamRecord() { return &smartStream; }
    AdvSmartStreamRegionCapability* smartStreamQualityRecord() { return &smartStreamQuality; }
    AdvCodecRefCapability* codecReferenceRecord() { return &codecReference; }
    AdvCodecListCapability* codecListRecord() { return &codecList; }
    AdvPreferenceCapability* preferenceRecord() { return &preference; }
    AdvStreamRefCapability* streamReferenceRecord() { return &streamReferences; }
    AdvSensorCapability* sensorListRecord() { return &sensorList; }
    AdvSensorRefCapability* referenceRecord() { return &reference; }
    AdvNamedListCapability* referencedListRecord() { return &referencedList; }
    AdvExposureCapability* exposureRecord() { return &exposure; }
    AdvBitrateModeRefCapability* bitrateModeReferenceRecord() { return &bitrateModeReference; }
    AdvBitrateModeCapability* bitrateModeRecord() { return &bitrateModes; }
    IpCamPtzCapability* ptzRecord() { return &ptz; }
    AdvMfzCapability* mfzRecord() { return &mfz; }
    AdvIvaCapability* ivaRecord() { return &iva; }

    // The stream view: the caller sets its stream index (-1 for a single stream), video standard (2 NTSC)
    // and codec name before resolveStreamView; valid until the next clearStreamView.
    StreamProfileCapability* streamView() { return view.get(); }
    void clearStreamView() { view.clear(); }
    // Fills the view's resolution list (the referenced entries of the ROI's resolution reference, within the
    // table), its first resolution number, the frame rates of `resolution` and the codec's bitrate modes.
    void resolveStreamView(int sensor, int resolution, int roi);

private:
    template <std::size_t N> using Tables = std::array<EntryTable<KYVCST_LIST_SLOTS>, N>;

    // Reads the record unless the path is "0".
    void readFromFile(int typeId, void* record) const;
    void printBitrateModeReference() const;
    void printBitrateModes() const;

    LinkedStreamProfile view;

    IpCamStreamCountCapability streamCount{};
    AdvPrivacyMaskCapability privacyMask{};
    AdvMotionDetectionCapability motionDetection{};
    AdvSmartStreamCapability smartStream{};
    AdvSmartStreamRegionCapability smartStreamQuality{};
    AdvCodecRefCapability codecReference{};
    AdvBitrateModeCapability bitrateModes{};
    AdvCodecListCapability codecList{};
    AdvPreferenceCapability preference{};
    AdvStreamRefCapability streamReferences{};
    AdvSensorCapability sensorList{};
    AdvSensorRefCapability reference{};
    AdvNamedListCapability referencedList{};
    AdvExposureCapability exposure{};
    AdvBitrateModeRefCapability bitrateModeReference{};
    IpCamPtzCapability ptz{};
    AdvMfzCapability mfz{};
    AdvIvaCapability iva{};

    Tables<2> smartStreamTables{};
    Tables<1> smartStreamQualityTables{};
    Tables<2> bitrateModeTables{};
    Tables<1> codecListTables{};
    Tables<9> preferenceTables{};
    Tables<1> sensorListTables{};
    Tables<1> referencedListTables{};
    Tables<6> exposureTables{};
    Tables<6> ivaTables{};
};
