#pragma once

#include <QString>

#include <cstdint>

#include "QuorCapability.h"
#include "interface/setup/camera/CapabilityFilePath.h"

// The common part of a camera's capability readers: the path of the camera's capability file ("0" for none),
// the profile kind of that file (0 ONVIF, 1 advanced, 2 multi-stream, 3 standard) and whether the model is
// analog, both set by the reader's owner. The base answers 0 sensors, 0 relays and 1 stream whatever the
// path; the derived readers read their counts from the file. Plain logic, no requests; one thread at a time.
class IfCameraIpCamBaseCapability {
public:
    IfCameraIpCamBaseCapability();

    virtual int getSensorNumber();
    virtual int getRelayNumber();
    virtual int getStreamNumber();
    // Readers are held through this class: a derived reader must be destroyed whole.
    virtual ~IfCameraIpCamBaseCapability() = default;

    // A path of 256 bytes or more is refused and leaves "0".
    void setFilePath(const QString& path);
    QString getFilePath() const;

    int32_t profileKind = 0;
    bool analogModel = false;

protected:
    // The derived readers' counts without a file.
    static constexpr int kNoFileCount = -1;

    bool hasNoFile() const { return filePath.namesNoFile(); }
    // Reads one record of that id from the file; what the library answers.
    int readRecord(int typeId, void* record) const;
    // NumofStream of that stream-count id, or 1 when the file gives 0 or none.
    int readStreamCount(int typeId) const;
    // SensorNum and RelayNum of that input/output id, zero when the file gives none.
    IpCamIoCapability readIoCounts(int typeId) const;

private:
    CapabilityFilePath filePath;
};
