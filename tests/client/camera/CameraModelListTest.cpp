// The model list of an IP-camera protocol read from a capability file, and which cameras count as analog.
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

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

TEST(CameraModelList, TheCameraKindDecidesWithoutAModelList) {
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
