// IfCameraSensorRelayNumberCapability: the choice of a camera's capability file from the protocol's model
// list, and the counts read from that file.

#include <gtest/gtest.h>

#include <QDir>

#include <filesystem>

#include "CameraCapabilityFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/setup/camera/IfCameraSensorRelayNumberCapability.h"
#include "interface/shell/UiGlobalHolder.h"

namespace cameracaptest {

namespace {

using SensorRelayNumberTest = CameraCapabilityFixture;

// The kind and the file go together: 1 takes the "_ADV" file, 2 the "_MS" file and 3 the plain
// model file. Model MB, for example, must end with kind 1 and P_MB_ADV.xml.
TEST_F(SensorRelayNumberTest, ModelListColumnsChooseTheProfileAndFile) {
    connectRecorder();
    const struct {
        const char* model;
        int kind;
        const char* file;
    } rows[] = {
        {"MA", 1, "P_MA_ADV.xml"},
        // Marked under both columns: the advanced file wins.
        {"MB", 1, "P_MB_ADV.xml"},
        {"MC", 2, "P_MC_MS.xml"},
        {"MD", 3, "P_MD.xml"},
        // Only an upper-case "YES" counts.
        {"ME", 3, "P_ME.xml"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        // A new reader for each row, so no kind or path of an earlier model can make a row pass.
        IfCameraSensorRelayNumberCapability reader;
        reader.selectCapabilityFile(recorder.dvrId, "P", row.model);
        EXPECT_EQ(reader.profileKind, row.kind);
        EXPECT_EQ(reader.getFilePath().toStdString(), cached(row.file));
    }
    // connectRecorder put the model list and all five model files into the cache, so the choice
    // needs no request to the recorder.
    EXPECT_EQ(capabilityDownloads(), 0);
}

TEST_F(SensorRelayNumberTest, OnvifSetsOnlyTheKindAndDownloadsNothing) {
    connectRecorder();
    IfCameraSensorRelayNumberCapability reader;
    // Kind and path get values that ONVIF would not produce, so that a change to either can be
    // seen. Model MA is in the list of protocol "P", but for ONVIF no file is chosen from it.
    reader.profileKind = 3;
    reader.setFilePath("/kept/path.xml");
    reader.selectCapabilityFile(recorder.dvrId, "ONVIF", "MA");
    EXPECT_EQ(reader.profileKind, 0);
    EXPECT_EQ(reader.getFilePath(), "/kept/path.xml");

    // A reader that has no path yet: no sensors, one stream.
    IfCameraSensorRelayNumberCapability fresh;
    EXPECT_EQ(fresh.readSensorNumber(recorder.dvrId, "ONVIF", "Dome", 1), 0);
    EXPECT_EQ(fresh.readRelayNumber(recorder.dvrId, "ONVIF", "Dome", 1), 0);
    EXPECT_EQ(fresh.readStreamNumber(recorder.dvrId, "ONVIF", "Dome", 1), 1);
    EXPECT_EQ(capabilityDownloads(), 0);
}

TEST_F(SensorRelayNumberTest, CountsComeFromTheChosenFile) {
    connectRecorder();
    const struct {
        const char* model;
        int sensors;
        int relays;
        int streams;
        int presets;
    } rows[] = {
        {"MA", 4, 2, 3, 0},
        {"MC", 2, 1, 2, 64},
        // The file says NumofStream 0: one stream.
        {"MD", 1, 3, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.model);
        // One reader serves all four calls. Each call gets the protocol and model again, and the
        // answers must not depend on the calls before it.
        IfCameraSensorRelayNumberCapability reader;
        EXPECT_EQ(reader.readSensorNumber(recorder.dvrId, "P", row.model, 0), row.sensors);
        EXPECT_EQ(reader.readRelayNumber(recorder.dvrId, "P", row.model, 0), row.relays);
        EXPECT_EQ(reader.readStreamNumber(recorder.dvrId, "P", row.model, 0), row.streams);
        EXPECT_EQ(reader.readPtzPresetNumber(recorder.dvrId, "P", row.model, 0), row.presets);
    }
}

TEST_F(SensorRelayNumberTest, NullRecorderIsTheOneSelectedInTheSetupTree) {
    connectRecorder();
    // A null id stands for the device selected in the setup tree, so the selection has to be made
    // before the read.
    setCurrentSetupDevice(recorder.dvrId);
    IfCameraSensorRelayNumberCapability reader;
    // 2 is the sensor count of MC, and the path below confirms that the read itself chose and
    // stored the file.
    EXPECT_EQ(reader.readSensorNumber(QUuid(), "P", "MC", 0), 2);
    EXPECT_EQ(reader.getFilePath().toStdString(), cached("P_MC_MS.xml"));
}

TEST_F(SensorRelayNumberTest, WithoutAFileEveryCountIsZero) {
    connectRecorder();
    // An unknown recorder has no model list and no model file: the path "0".
    IfCameraSensorRelayNumberCapability reader;
    // A random id belongs to no connected recorder. With no model list to consult, the kind falls
    // back to 3 and the path to "0".
    EXPECT_EQ(reader.readStreamNumber(QUuid::createUuid(), "P", "MD", 0), 0);
    EXPECT_EQ(reader.getFilePath(), "0");
    EXPECT_EQ(reader.profileKind, 3);
    // The get methods take no recorder or model; they answer from the path and kind already
    // stored.
    EXPECT_EQ(reader.getSensorNumber(), 0);
    EXPECT_EQ(reader.getRelayNumber(), 0);
    EXPECT_EQ(reader.getPtzPresetNumber(), 0);

    // A path of 300 bytes would be cut into another file's name: it is refused.
    IfCameraSensorRelayNumberCapability overLong;
    overLong.setFilePath(QString::fromStdString(fixture("MultiStream.xml")) + QString(300, 'x'));
    EXPECT_EQ(overLong.getFilePath(), "0");
    // setFilePath is called directly, without selectCapabilityFile, so the test sets the kind
    // itself.
    overLong.profileKind = 2;
    EXPECT_EQ(overLong.getSensorNumber(), 0);
    EXPECT_EQ(overLong.getStreamNumber(), 0);

    // A missing file behind a real path: the zeroed defaults.
    IfCameraSensorRelayNumberCapability missing;
    missing.setFilePath(QString::fromStdString(cached("Missing.xml")));
    missing.profileKind = 3;
    EXPECT_EQ(missing.getSensorNumber(), 0);
    // One stream here against 0 for the path "0": a real path whose file is missing still gets the
    // default of one stream.
    EXPECT_EQ(missing.getStreamNumber(), 1);
    EXPECT_EQ(missing.getPtzPresetNumber(), 0);
}

TEST_F(SensorRelayNumberTest, EmptyProtocolOrModelTouchesNothing) {
    // The cache stays unfilled, so a lookup would leave a trace: a capability folder or a download
    // request.
    connectRecorder(false);
    IfCameraSensorRelayNumberCapability reader;
    reader.setFilePath(QString::fromStdString(fixture("MultiStream.xml")));
    reader.profileKind = 2;
    // The stored file would give 2 sensors for kind 2. The answer 0 shows that an empty protocol
    // or model ends the call before the stored file is used.
    EXPECT_EQ(reader.readSensorNumber(recorder.dvrId, "", "MC", 0), 0);
    EXPECT_EQ(reader.readRelayNumber(recorder.dvrId, "P", "", 0), 0);
    EXPECT_EQ(reader.readStreamNumber(recorder.dvrId, "", "", 0), 0);
    EXPECT_EQ(reader.readPtzPresetNumber(recorder.dvrId, "P", "", 0), 0);
    EXPECT_EQ(reader.getFilePath().toStdString(), fixture("MultiStream.xml"));
    EXPECT_EQ(reader.profileKind, 2);
    EXPECT_FALSE(std::filesystem::exists(dataFolder.dataFile("capability")));
    EXPECT_EQ(capabilityDownloads(), 0);
}

TEST_F(SensorRelayNumberTest, WithoutAMainWindowNothingIsChosen) {
    connectRecorder();
    // Undoes what SetUp did. Without a main window the choice of a file is skipped, but counting
    // goes on.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
    IfCameraSensorRelayNumberCapability reader;
    reader.setFilePath(QString::fromStdString(fixture("MultiStream.xml")));
    reader.profileKind = 2;
    // The file already stored answers.
    EXPECT_EQ(reader.readSensorNumber(recorder.dvrId, "P", "MA", 0), 2);
    // ONVIF would otherwise set the kind to 0, so even this choice, which needs no file, is
    // skipped without a window.
    reader.selectCapabilityFile(recorder.dvrId, "ONVIF", "MA");
    EXPECT_EQ(reader.profileKind, 2);
    EXPECT_EQ(reader.getFilePath().toStdString(), fixture("MultiStream.xml"));
}

} // namespace

} // namespace cameracaptest
