// The hard disk calculator end to end: the real settings library over the real SDK, logged into the recorder
// emulator through the connection manager; the emulator's scripted action replies are the recorder's answers
// and its record file holds what was sent.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QXmlStreamReader>

#include <memory>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "setup/system/UiHdCalculatorDialog.h"

namespace {

// The texts of the items of every Request of this name in a settings request body.
QStringList requestItems(const std::string& body, const QString& requestName) {
    QStringList items;
    QXmlStreamReader reader(QByteArray::fromStdString(body));
    bool inRequest = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("Request")) {
            inRequest = reader.attributes().value("name") == requestName;
        } else if (reader.isEndElement() && reader.name() == QLatin1String("Request")) {
            inRequest = false;
        } else if (inRequest && reader.isStartElement() && reader.name() == QLatin1String("Item")) {
            items.append(reader.readElementText());
        }
    }
    return items;
}

class StorageCalculatorAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
    }
    void TearDown() override {
        dialog.reset();
        session.close();
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    std::string recordPath = scratch.file("requests.record");
    // The total recording days (Request 8, action 77) and the days of a size (Request 67, action 74).
    testsupport::RecorderEmulatorProcess emulator{{"--user", "ops:s3cret", "--port", "0", "--record", recordPath,
                                                   "--setting-reply", "8=0/-1/54:120", "--setting-reply",
                                                   "67=0/-1/54:1000"}};
    setuptest::SelectedRecorderSession session;
    std::unique_ptr<UiHdCalculatorDialog> dialog;
};

TEST_F(StorageCalculatorAgainstEmulator, ShowsTheRecordersDaysAndSendsTheSizeThatWasTyped) {
    dialog = std::make_unique<UiHdCalculatorDialog>(nullptr);
    dialog->setModal(true);
    dialog->show();
    dialog->resetCalculator();
    EXPECT_EQ(dialog->findChild<QLineEdit*>("lineEdit")->text(), "120");

    QTest::keyClicks(dialog->findChild<QLineEdit*>("lineEdit_2"), "500");
    QTest::mouseClick(dialog->findChild<QPushButton*>("calculatorPushButton"), Qt::LeftButton);

    EXPECT_EQ(dialog->findChild<QLineEdit*>("lineEdit_3")->text(), "1000");
    std::vector<QStringList> sizeRequests;
    for (const std::string& body :
         testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService")) {
        const QStringList items = requestItems(body, "67");
        if (!items.isEmpty()) {
            sizeRequests.push_back(items);
        }
    }
    ASSERT_EQ(sizeRequests.size(), 1u);
    EXPECT_TRUE(sizeRequests.front().contains("500")) << sizeRequests.front().join(',').toStdString();
}

} // namespace
