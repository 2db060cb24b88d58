// The model list of an IP-camera protocol read from a capability file, and which cameras count as analog.
#include <QFile>
#include <QTemporaryDir>

#include <QDir>

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SetupRequestFixture.h"
#include "interface/setup/camera/IfCameraIpCamModelList.h"
#include "interface/setup/common/IfCameraSetting.h"

namespace {

// A model list with CamA (analog "YES"), CamB (analog "yes") and CamC (analog "NO").
QString writeModelList(const QTemporaryDir& folder) {
    const QString path = folder.filePath("Models.xml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<Capability name="test">
<Session name="MODEL"><Item name="MODEL" uitype="ComboBox" status="1" listvalue="Models" default="0"/></Session>
<ListValue name="Models" number="3" length="512">
  <Item name="Models1" index="1">CamA</Item>
  <Item name="Models2" index="2">CamB</Item>
  <Item name="Models3" index="3">CamC</Item>
</ListValue>
<Session name="ANALOG"><Item name="CamA">YES</Item><Item name="CamB">yes</Item><Item name="CamC">NO</Item></Session>
</Capability>
)");
    return path;
}

TEST(CameraModelList, OnlyAnExactModelWithAnUpperCaseYesIsAnalog) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto models = std::make_unique<IfCameraIpCamModelList>();
    models->setFilePath(writeModelList(folder));
    models->read();

    EXPECT_EQ(models->getData()->MODEL.listValue.count, 3);
    EXPECT_TRUE(models->isAnalogModel("CamA"));
    EXPECT_FALSE(models->isAnalogModel("CamB"));
    EXPECT_FALSE(models->isAnalogModel("CamC"));
    EXPECT_FALSE(models->isAnalogModel("cama"));
    EXPECT_FALSE(models->isAnalogModel("CamD"));

    // "0" stands for no file: the lists are cleared and nothing is read.
    models->setFilePath("0");
    models->read();
    EXPECT_EQ(models->getData()->MODEL.listValue.count, 0);
    EXPECT_FALSE(models->isAnalogModel("CamA"));
}

TEST(CameraModelList, AnOverLongPathKeepsItsFirst255Bytes) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString written = writeModelList(folder);
    const QString prefix = folder.path() + "/";
    ASSERT_LT(prefix.toUtf8().size(), 200);
    // A file whose path is exactly 255 bytes, named by a 300-byte text that starts with that path.
    const QString kept = prefix + QString(255 - prefix.toUtf8().size(), 'm');
    ASSERT_TRUE(QFile::copy(written, kept));
    auto models = std::make_unique<IfCameraIpCamModelList>();

    models->setFilePath(kept + QString(45, 'x'));
    models->read();

    EXPECT_EQ(models->getData()->MODEL.listValue.count, 3);
    EXPECT_TRUE(models->isAnalogModel("CamA"));
}

constexpr int kDeviceInformationAction = 78;
constexpr int kVersionId = 1000001;

// The protocol "Proto" lists the model "CamX" twice, and its "ANALOG" Session names it twice, first "NO".
std::string twiceListedModel(const char* secondAnalogEntry) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<Capability name="Proto">
<Session name="MODEL"><Item name="MODEL" uitype="ComboBox" status="1" listvalue="Models" default="0"/></Session>
<ListValue name="Models" number="2" length="512">
  <Item name="Models1" index="1">CamX</Item>
  <Item name="Models2" index="2">CamX</Item>
</ListValue>
<Session name="ANALOG"><Item name="CamX">NO</Item><Item name="CamX">)") +
           secondAnalogEntry + "</Item></Session>\n</Capability>\n";
}

void copyField(char* field, size_t width, const char* text) {
    std::strncpy(field, text, width - 1);
}

// Recorder A with the device texts and IP-camera module version that name its IP-camera capability folder,
// "T2IP_T0_M1_4.5.6", in which the test places the model lists so that no download runs.
class CachedModelList : public setuptest::SetupRequestFixture {
protected:
    void SetUp() override {
        setuptest::SettingScript information = setuptest::SettingScript::answering(KYVCODE_S_OKAY);
        information.fill = [](void* first, void*) {
            auto* record = static_cast<DeviceInformationRecord*>(first);
            copyField(record->k147, sizeof(record->k147), "T0");
            copyField(record->k146, sizeof(record->k146), "M1");
            copyField(record->k148, sizeof(record->k148), "T2");
        };
        settings.scriptAnyHandle(setuptest::SettingExport::Action, kDeviceInformationAction, information);
        setuptest::SettingScript versions = setuptest::SettingScript::answering(KYVCODE_S_OKAY);
        versions.fill = [](void*, void* second) {
            auto* record = static_cast<VersionRecord*>(second);
            copyField(record->firmwareVersion, sizeof(record->firmwareVersion), "1.2.3");
            copyField(record->ipCameraModuleVersion, sizeof(record->ipCameraModuleVersion), "4.5.6");
        };
        settings.scriptAnyHandle(setuptest::SettingExport::Get, kVersionId, versions);
        SetupRequestFixture::SetUp();
    }

    void cache(const std::string& fileName, const std::string& content) {
        const QString folder = QString::fromStdString(dataFolder.dataFile("capability/T2IP_T0_M1_4.5.6"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + "/" + QString::fromStdString(fileName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content.data(), static_cast<qint64>(content.size()));
    }
};

TEST_F(CachedModelList, AnIpCameraIsAnalogWhenARowOfItsModelSaysUpperCaseYes) {
    auto camera = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = &camera->getRecord()->records[0];
    record->connection.connection = 1;
    copyField(record->connection.protocolName, sizeof(record->connection.protocolName), "Proto");
    copyField(record->connection.modelName, sizeof(record->connection.modelName), "CamX");
    const struct {
        const char* secondEntry;
        bool analog;
    } rows[] = {{"YES", true}, {"yes", false}, {"NO", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.secondEntry);
        cache("Proto_List.xml", twiceListedModel(row.secondEntry));
        EXPECT_EQ(camera->isAnalogModel(record, a.dvrId), row.analog);
    }
    for (const std::string& request : testsupport::RecorderEmulatorProcess::readRecord(recordPath("a"))) {
        EXPECT_NE(request.rfind("GET /Download/", 0), 0u) << "a download ran";
    }
}

// A camera kind other than IP camera decides alone: no model list is looked up.
TEST_F(CachedModelList, TheCameraKindDecidesWithoutAModelList) {
    auto camera = std::make_unique<IfCameraSetting>();
    CameraSettingRecord* record = &camera->getRecord()->records[0];
    const struct {
        int32_t kind;
        bool analog;
    } rows[] = {{0, true}, {2, false}, {-1, false}};
    for (const auto& row : rows) {
        record->connection.connection = row.kind;
        EXPECT_EQ(camera->isAnalogModel(record), row.analog) << row.kind;
    }
    EXPECT_FALSE(camera->isAnalogModel(nullptr));
}

} // namespace
