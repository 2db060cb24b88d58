// CameraPtzCapability over a recorder's PTZ capability file.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "interface/setup/camera/CameraPtzCapability.h"

namespace cameracaptest {

namespace {

const QString kPtzFile = QStringLiteral(CAPABILITY_DATA "/PTZ.xml");

// The copy into a std::string makes EXPECT_EQ compare text. The index is not checked against the
// count, which lets a test look at a slot behind the last filled one.
std::string entryAt(const CapabilityListItem& item, int index) {
    return item.listValue.entries[index];
}

TEST(CameraPtzCapability, ReadsTheThreeRecordsWithTheirLists) {
    auto ptz = std::make_unique<CameraPtzCapability>();
    ptz->setFilePath(kPtzFile);
    EXPECT_EQ(ptz->readPtzControl(), 1);
    EXPECT_EQ(ptz->getPtzControl()->ZoomIn.max, 16);
    // ASSERT rather than EXPECT: with fewer than six entries the test stops before it reads entry
    // 5, the last one.
    ASSERT_EQ(ptz->getPtzControl()->MovePreset.listValue.count, 6);
    EXPECT_EQ(entryAt(ptz->getPtzControl()->MovePreset, 5), "Loading bay");
    EXPECT_EQ(entryAt(ptz->getPtzControl()->AutoPanGroup, 1), "Group 2");

    ptz->readAnalogSetup();
    const PtzAnalogSetupCapability* analog = ptz->getAnalogSetup();
    EXPECT_EQ(analog->general.EnablePTZ.defaultValue, 1);
    EXPECT_EQ(entryAt(analog->connection.ComPort, 1), "RS-232");
    EXPECT_EQ(entryAt(analog->connection.Protocol, 0), "Pelco-D");
    ASSERT_EQ(analog->preset.DwellTime.listValue.count, 3);
    EXPECT_EQ(entryAt(analog->preset.DwellTime, 1), "10 s");

    EXPECT_EQ(ptz->readIpCamSetup(), 1);
    const PtzIpCamSetupCapability* ipCam = ptz->getIpCamSetup();
    EXPECT_EQ(ipCam->connection.Port.max, 65535);
    EXPECT_EQ(entryAt(ipCam->preset.DwellTime, 0), "5 s");
}

// The PTZ control and IP-camera records are filled from a real file first, so the zeros below show
// that a read without a file clears old values.
TEST(CameraPtzCapability, WithoutAFileTheRecordsStayZero) {
    auto ptz = std::make_unique<CameraPtzCapability>();
    ptz->setFilePath(kPtzFile);
    ptz->readPtzControl();
    ptz->readIpCamSetup();
    // "0" stands for no file. The second path starts with a valid one and is 300 characters too
    // long, so it must be refused as a whole.
    for (const QString& path : {QStringLiteral("0"), kPtzFile + QString(300, 'x')}) {
        SCOPED_TRACE(path.size());
        ptz->setFilePath(path);
        EXPECT_EQ(ptz->readIpCamSetup(), 0);
        EXPECT_EQ(ptz->getIpCamSetup()->connection.Port.max, 0);
        ptz->readPtzControl();
        EXPECT_EQ(ptz->getPtzControl()->MovePreset.listValue.count, 0);
        ptz->readAnalogSetup();
        EXPECT_EQ(ptz->getAnalogSetup()->connection.ComPort.listValue.count, 0);
    }

    // reset empties what a read filled.
    ptz->setFilePath(kPtzFile);
    ptz->readPtzControl();
    ptz->reset();
    EXPECT_EQ(ptz->getPtzControl()->MovePreset.listValue.count, 0);
    // The count alone could hide leftovers, so the text of slot 0 must be gone as well.
    EXPECT_EQ(entryAt(ptz->getPtzControl()->MovePreset, 0), "");
}

} // namespace

} // namespace cameracaptest
