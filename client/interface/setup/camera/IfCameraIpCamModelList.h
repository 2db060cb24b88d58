#pragma once

#include <QByteArray>
#include <QString>

#include <array>

#include "QuorCapability.h"
#include "interface/setup/camera/CapabilityFilePath.h"

// The model list of one IP-camera protocol from its capability file: the model names and, per model, the
// multi-stream, advanced-setting and analog columns. A path of "0" stands for no file and reads nothing.
class IfCameraIpCamModelList {
public:
    static constexpr int kRows = KYVCST_IPCAM_LIST_SLOTS;

    IfCameraIpCamModelList();
    IfCameraIpCamModelList(const IfCameraIpCamModelList&) = delete;
    IfCameraIpCamModelList& operator=(const IfCameraIpCamModelList&) = delete;

    void setFilePath(const QString& path);
    // Clears the lists, then reads the model list and its three columns.
    void read();
    // Whether the entry, read up to its first zero byte or its full width, is exactly the text.
    static bool entryEquals(const CapabilityListEntry& entry, const QByteArray& text);
    // Whether a row of exactly that name has "YES" in its analog column.
    bool isAnalogModel(const QString& name) const;

    const IpCamModelListCapability* getData() const { return record; }

private:
    using Table = std::array<CapabilityListEntry, kRows>;

    IpCamModelListCapability* record = nullptr;
    IpCamModelListCapability capability{};
    Table models{};
    Table multiStream{};
    Table advSetting{};
    Table analog{};
    CapabilityFilePath filePath;
};
