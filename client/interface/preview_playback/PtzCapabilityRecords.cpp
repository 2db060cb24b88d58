/*
 * Fills a set of capability records from files that the SDK library or the model list parses. The
 * constructor ties the list fields to this object's own tables, so it has to run before anything
 * is read. The PTZ readers share read(), which turns the path into a file path and leaves the
 * record untouched when that names no file. A record therefore still shows the previous camera's
 * values after a skipped read.
 */
#include "interface/preview_playback/PtzCapabilityRecords.h"

#include <algorithm>

#include "interface/setup/camera/CapabilityFilePath.h"

namespace {

const QByteArray kYes = QByteArrayLiteral("YES");

// "0" for no path and for one too long to pass whole: a cut path would name another file.
CapabilityFilePath wholePath(const QString& path) {
    CapabilityFilePath filePath;
    filePath.setWhole(path.isEmpty() ? QStringLiteral("0") : path);
    return filePath;
}

} // namespace

PtzCapabilityRecords::PtzCapabilityRecords() {
    clearAndLink(ptzControl.MovePreset, movePresets);
    clearAndLink(ptzControl.PTZSpeed, ptzSpeeds);
    clearAndLink(ptzControl.AutoPanGroup, autoPanGroups);
    clearAndLink(presetSetup.DwellTime, dwellTimes);
    clearAndLink(analogConnection.ComPort, comPorts);
    clearAndLink(analogConnection.PtzID, ptzIds);
    clearAndLink(analogConnection.BaudRate, baudRates);
    clearAndLink(analogConnection.Protocol, protocols);
}

void PtzCapabilityRecords::readPtzControl(const QString& path) {
    read(KYVCST_SESSION_PTZ_CONTROL, &ptzControl, path);
}

void PtzCapabilityRecords::readAnalogConnection(const QString& path) {
    read(KYVCST_SESSION_PTZ_ANALOG_CONNECTION, &analogConnection, path);
}

void PtzCapabilityRecords::readPresetSetup(int typeId, const QString& path) {
    read(typeId, &presetSetup, path);
}

void PtzCapabilityRecords::readIpCamPtz(const QString& path) {
    read(KYVCST_SESSION_IPCAM_PTZ, &ipCamPtz, path);
}

void PtzCapabilityRecords::readModelList(const QString& path) {
    // The path goes to the model list even when it became "0"; the check in read() is not applied
    // on this way.
    modelList.setFilePath(wholePath(path).text());
    modelList.read();
}

void PtzCapabilityRecords::read(int typeId, void* record, const QString& path) {
    const CapabilityFilePath filePath = wholePath(path);
    if (!filePath.namesNoFile()) {
        kyvReadCapabilityFromFile(typeId, record, filePath.text());
    }
}

QString PtzCapabilityRecords::modelFileSuffix(const IpCamModelListCapability& list, const QString& model) {
    const QByteArray name = model.toUtf8();
    // The count comes from the record, so it is held between 0 and the row capacity before it
    // indexes the entries and both columns.
    const int rows = std::clamp<int>(list.MODEL.listValue.count, 0, IfCameraIpCamModelList::kRows);
    QString suffix;
    for (int row = 0; row < rows; ++row) {
        if (!IfCameraIpCamModelList::entryEquals(list.MODEL.listValue.entries[row], name)) {
            continue;
        }
        // The advanced mark wins within one row, but the suffix grows with each matching row: a
        // model listed twice, first marked advanced and then multi-stream, yields "_ADV_MS".
        if (IfCameraIpCamModelList::entryEquals(list.advSettingColumn[row], kYes)) {
            suffix += "_ADV";
        } else if (IfCameraIpCamModelList::entryEquals(list.multiStreamColumn[row], kYes)) {
            suffix += "_MS";
        }
    }
    return suffix;
}
