// The information tab: the camera's connection by model kind and the recorder's IP-camera capacity.
#include <QLineEdit>

#include <cstring>

#include "CameraTabFixture.h"
#include "setup/camera/UiCameraInformationForm.h"

namespace cameratabstest {
namespace {

// Shows that the information form fills its read-only fields from the camera's connection and from
// a capacity reply. SetUp puts the connection in place before a test enters the form, and the
// reader passed to enter() decides between the analog and the IP view. The capacity answer can be
// replaced between two readings, which lets one test watch the fields change.
constexpr int kCapacityAction = 84;

class InformationTab : public CameraTabFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CameraTabFixture::SetUp());
        form = std::make_unique<UiCameraInformationForm>(nullptr);
        CameraConnectionBlock& connection = camera().connection;
        std::strcpy(connection.channelName, "Gate");
        std::strcpy(connection.ipAddress, "10.1.2.3");
        connection.port = 8080;
        std::strcpy(connection.userName, "viewer");
        std::strcpy(connection.password, "pw1");
        // Counted from 0: an analog camera shows 3 + 1 = 4, while an IP camera shows 1 whatever is
        // stored here.
        connection.videoChannel = 3;
        std::strcpy(connection.modelName, "Dome 4");
    }

    // The recorder's reply to the capacity request: used and total pixels.
    void capacity(int32_t used, int32_t total) {
        // This reply goes into the first of the two pointers. The values are captured by copy
        // because the answer runs after capacity() has returned.
        answerCamera(SettingExport::Action, kCapacityAction, 1, [=](void* record, void*) {
            auto* reply = static_cast<CameraCapacityRecord*>(record);
            reply->usedPixels[0] = used;
            reply->totalPixels[0] = total;
        });
    }

    QString text(const char* name) const { return setuptest::namedChild<QLineEdit>(*form, name)->text(); }

    std::unique_ptr<UiCameraInformationForm> form;
};

TEST_F(InformationTab, AnAnalogModelShowsItsVideoChannelAndNoConnection) {
    enter(*form, reader(1, QStringLiteral("0"), true));

    EXPECT_EQ(text("infoNameEdit"), "Gate");
    EXPECT_EQ(text("infoProtocolEdit"), "P");
    EXPECT_EQ(text("infoChannelEdit"), "4");
    // SetUp filled these connection values, so the empty fields show that the form withholds them
    // for an analog model.
    for (const char* empty : {"infoModelEdit", "infoIpEdit", "infoPortEdit", "infoUserNameEdit", "infoPasswordEdit"}) {
        EXPECT_EQ(text(empty), "") << empty;
    }
    EXPECT_FALSE(form->isModified());
}

TEST_F(InformationTab, AnIpCameraShowsChannelOneAndItsConnection) {
    enter(*form, reader(3, QStringLiteral("0")));

    EXPECT_EQ(text("infoChannelEdit"), "1");
    EXPECT_EQ(text("infoModelEdit"), "Dome 4");
    EXPECT_EQ(text("infoIpEdit"), "10.1.2.3");
    EXPECT_EQ(text("infoPortEdit"), "8080");
    EXPECT_EQ(text("infoUserNameEdit"), "viewer");
    auto* password = setuptest::namedChild<QLineEdit>(*form, "infoPasswordEdit");
    EXPECT_EQ(password->text(), "pw1");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    }
    form->onApplyButtonClicked();
    EXPECT_FALSE(form->isModified());
}

TEST_F(InformationTab, CapacityShowsUsedAndAvailableMegapixelsAndKeepsAvailableWhenOverUsed) {
    // 3,500,000 / 1,000,000 gives 3.50 used, and 10,000,000 - 3,500,000 leaves 6.50 available.
    capacity(3500000, 10000000);
    enter(*form, reader(3, QStringLiteral("0")));
    EXPECT_EQ(text("ipStatusUsedEdit"), "3.50");
    EXPECT_EQ(text("ipStatusAvailableEdit"), "6.50");

    // 10,000,000 - 12,000,000 would be negative, so the available field keeps the 6.50 of the
    // first reading while the used field moves on to 12.00.
    capacity(12000000, 10000000);
    form->refresh();

    EXPECT_EQ(text("ipStatusUsedEdit"), "12.00");
    EXPECT_EQ(text("ipStatusAvailableEdit"), "6.50");
}

} // namespace
} // namespace cameratabstest
