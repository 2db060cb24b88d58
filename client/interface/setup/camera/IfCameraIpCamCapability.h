#pragma once

#include "QuorCapability.h"
#include "interface/setup/camera/IfCameraIpCamBaseCapability.h"
#include "interface/setup/camera/LinkedStreamProfile.h"

// The reader of a standard or multi-stream IP-camera model's capability file: the standard record, one
// stream's codecs and one stream's profile. Without a file (the path "0") the reads leave their records
// zeroed and the counts are -1. Large (its list tables): the owner keeps it on the heap. One thread at a time.
class IfCameraIpCamCapability : public IfCameraIpCamBaseCapability {
public:
    IfCameraIpCamCapability() = default;
    IfCameraIpCamCapability(const IfCameraIpCamCapability&) = delete;
    IfCameraIpCamCapability& operator=(const IfCameraIpCamCapability&) = delete;

    int getSensorNumber() override;
    int getRelayNumber() override;
    // NumofStream, or 1 when the file gives 0 or none.
    int getStreamNumber() override;

    void readStandardCapability();
    // The codecs of that stream (0, 1 or 2); the record is zeroed first.
    void readStreamCodec(int streamIndex = 0);
    // Reads with the inputs the caller has set after clearStreamProfile.
    void readStreamProfile();
    void clearStreamProfile() { streamProfile.clear(); }
    void clearStreamCodec() { streamCodec = IpCamStreamCodecCapability{}; }

    IpCamStandardCapability* getStandardCapability() { return &standardCapability; }
    StreamProfileCapability* getStreamProfile() { return streamProfile.get(); }
    IpCamStreamCodecCapability* getStreamCodec() { return &streamCodec; }

private:
    IpCamStandardCapability standardCapability{};
    LinkedStreamProfile streamProfile;
    IpCamStreamCodecCapability streamCodec{};
};
