/*
 * Reads three PTZ records from a capability file. Each read first replaces its record and links
 * the lists to the tables held here, because a fresh record has lost its table pointers. The path
 * has to be set before the reads, as the constructor leaves it empty.
 */
#include "interface/setup/camera/CameraPtzCapability.h"

CameraPtzCapability::CameraPtzCapability() {
    // An empty path is not "0", so namesNoFile() stays false and readIpCamSetup would still call
    // the library.
    filePath.clear();
    reset();
}

void CameraPtzCapability::reset() {
    clearIpCamSetup();
    clearAnalogSetup();
    clearPtzControl();
}

void CameraPtzCapability::setFilePath(const QString& path) {
    filePath.setWhole(path);
}

int CameraPtzCapability::readIpCamSetup() {
    clearIpCamSetup();
    if (filePath.namesNoFile()) {
        return 0;
    }
    return kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_IPCAM_SETUP, &ipCamSetup, filePath.text());
}

void CameraPtzCapability::readAnalogSetup() {
    clearAnalogSetup();
    kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_ANALOG_SETUP, &analogSetup, filePath.text());
}

int CameraPtzCapability::readPtzControl() {
    clearPtzControl();
    return kyvReadCapabilityFromFile(KYVCST_SESSION_PTZ_CONTROL, &ptzControl, filePath.text());
}

void CameraPtzCapability::clearIpCamSetup() {
    ipCamSetup = PtzIpCamSetupCapability{};
    // The analog record's dwell-time list points at this same table: its entries become empty here
    // while its count stays as last read.
    clearAndLink(ipCamSetup.preset.DwellTime, dwellTimes);
}

void CameraPtzCapability::clearAnalogSetup() {
    analogSetup = PtzAnalogSetupCapability{};
    clearAndLink(analogSetup.connection.ComPort, comPorts);
    clearAndLink(analogSetup.connection.PtzID, ptzIds);
    clearAndLink(analogSetup.connection.BaudRate, baudRates);
    clearAndLink(analogSetup.connection.Protocol, protocols);
    clearAndLink(analogSetup.preset.DwellTime, dwellTimes);
}

void CameraPtzCapability::clearPtzControl() {
    ptzControl = PtzControlCapability{};
    clearAndLink(ptzControl.MovePreset, movePresets);
    clearAndLink(ptzControl.PTZSpeed, ptzSpeeds);
    clearAndLink(ptzControl.AutoPanGroup, autoPanGroups);
}
