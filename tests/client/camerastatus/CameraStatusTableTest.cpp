// The camera status page's table, its information panel with Apply, and the capacity and status columns.
#include <QLabel>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cstring>

#include "CameraStatusPageFixture.h"
#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "setup/camera/UiCameraConnectionDialog.h"

namespace camerastatustest {
namespace {

// The tests set the fixture's answers, let the page read them and compare what its table and panel
// show. The page reads them on entering and again in refreshSetting, so a later change needs a
// refresh. Apply turns the panel into a connection request, whose raw bytes blockOf and cameraOf
// decode, or is refused with a message box. The connection tests near the end start from an
// accepted request and pass the page the recorder's status reports.
class CameraStatusTable : public CameraStatusPageFixture {
protected:
    // This runs once for a suite, and the derived fixtures inherit it. The messages compared below
    // are the English ones.
    static void SetUpTestSuite() { loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE)); }

    // Copying avoids reading the struct in place from a byte buffer with no promised alignment.
    // The smaller of the two sizes limits the copy, and fields beyond a short buffer stay zero.
    static CameraConnectionBlock blockOf(const testsupport::SettingCall& call) {
        CameraConnectionBlock block{};
        std::memcpy(&block, call.secondBytes.data(), std::min(sizeof(block), call.secondBytes.size()));
        return block;
    }
    static int32_t cameraOf(const testsupport::SettingCall& call) {
        // With -1 as the start value, a request without camera bytes cannot pass for one of the
        // ids 10 to 17.
        int32_t camera = -1;
        std::memcpy(&camera, call.firstBytes.data(), std::min(sizeof(camera), call.firstBytes.size()));
        return camera;
    }
    QStringList comboTexts(int row) const {
        QStringList texts;
        for (int index = 0; index < typeCombo(row)->count(); ++index) {
            texts.append(typeCombo(row)->itemText(index));
        }
        return texts;
    }
};

TEST_F(CameraStatusTable, ListsTheCameraListsRowsAndHidesCamerasTheUserMayNotSee) {
    ASSERT_NO_FATAL_FAILURE(enterPage());

    ASSERT_EQ(table()->rowCount(), kRows);
    for (int row = 0; row < kRows; ++row) {
        EXPECT_EQ(table()->isRowHidden(row), row == kHiddenCamera) << row;
        // A hidden row reports no height.
        EXPECT_EQ(table()->rowHeight(row), row == kHiddenCamera ? 0 : 28) << row;
        // Hidden rows keep their place in the numbering: the row after the hidden one is row 4 and
        // shows 5.
        EXPECT_EQ(table()->item(row, 0)->data(Qt::DisplayRole).toInt(), row + 1);
        EXPECT_EQ(comboTexts(row), QStringList{"IP"}) << "a recorder without analog inputs";
        // The "cameraType" property is 1 for IP and 0 for analog, and does not follow the position
        // in the combo.
        EXPECT_EQ(typeCombo(row)->property("cameraType").toInt(), 1);
        EXPECT_EQ(table()->item(row, 2)->text(), QStringLiteral("10.1.0.%1").arg(row + 1));
        EXPECT_EQ(table()->item(row, 3)->text(), "P");
        EXPECT_EQ(table()->item(row, 4)->text(), "MA");
    }
    // The hidden camera's number "04" is left out, so from there on a combo index is no longer the
    // number less one: index 3 is "05". The item data holds the plain number.
    EXPECT_EQ(itemTexts("infoCameraIdCombo"), (QStringList{"01", "02", "03", "05", "06", "07", "08"}));
    QComboBox* numbers = child<QComboBox>("infoCameraIdCombo");
    QList<int> data;
    for (int index = 0; index < numbers->count(); ++index) {
        data.append(numbers->itemData(index).toInt());
    }
    EXPECT_EQ(data, (QList<int>{1, 2, 3, 5, 6, 7, 8}));
}

TEST_F(CameraStatusTable, ListsProtocolsSortedWithQuorFirst) {
    ASSERT_NO_FATAL_FAILURE(enterPage());

    // "Quor" is moved to the front of a case-sensitive order, in which capitals come before small
    // letters: "axe" therefore stands last, apart from "Axe".
    EXPECT_EQ(itemTexts("infoProtocolCombo"), (QStringList{"Quor", "Axe", "ONVIF", "P", "axe"}));
    QComboBox* protocols = child<QComboBox>("infoProtocolCombo");
    EXPECT_EQ(protocols->itemData(0).toInt(), 1);
    // The item data is not the position in the combo: "P" stands at index 3 and carries 0.
    EXPECT_EQ(protocols->itemData(3).toInt(), 0);
}

TEST_F(CameraStatusTable, ShowsTheSelectedIpCameraAndItsModelsWithoutAnalogOnes) {
    ASSERT_NO_FATAL_FAILURE(enterPage());
    selectRow(1);

    // getSelectedCamera counts rows from 0 while the number combo counts from 1, so row 1 goes
    // with "02".
    EXPECT_EQ(page->getSelectedCamera(), 1);
    EXPECT_EQ(child<QLineEdit>("infoIpEdit")->text(), "10.1.0.2");
    EXPECT_EQ(child<QLineEdit>("infoNameEdit")->text(), "Cam2");
    EXPECT_EQ(child<QSpinBox>("infoPortSpin")->value(), 8001);
    EXPECT_EQ(child<QComboBox>("infoProtocolCombo")->currentText(), "P");
    EXPECT_EQ(itemTexts("infoModelCombo"), (QStringList{"MA", "MB", "MC"}));
    EXPECT_EQ(child<QComboBox>("infoCameraIdCombo")->currentText(), "02");
}

TEST_F(CameraStatusTable, AnAnalogInputWithoutAnalogModelIsOnlyAnalogAndCannotBeAssigned) {
    analogSupport = 1;
    // Without an analog model the rows checked here offer a single type: camera 3 cannot become
    // IP, and camera 1 cannot become analog.
    analogModel.clear();
    analogCameras = {2};
    ASSERT_NO_FATAL_FAILURE(enterPage());

    EXPECT_EQ(comboTexts(2), QStringList{"Analog"});
    EXPECT_EQ(typeCombo(2)->property("cameraType").toInt(), 0);
    EXPECT_EQ(comboTexts(0), QStringList{"IP"});
    // An input that is only analog is no target for an IP camera, so its number is missing from
    // the choices.
    EXPECT_FALSE(itemTexts("infoCameraIdCombo").contains("03"));
    EXPECT_EQ(table()->item(2, 2)->text(), QString());
    selectRow(2);
    EXPECT_FALSE(child<QGroupBox>("infoGroup")->isEnabled());
}

TEST_F(CameraStatusTable, ApplyInAnalogModeStoresTheRecordersAnalogPlaceholders) {
    analogSupport = 1;
    ASSERT_NO_FATAL_FAILURE(enterPage());
    // analogCameras is empty, so row 2 starts as an IP camera. With an analog model present it
    // offers both types.
    EXPECT_EQ(comboTexts(2), (QStringList{"IP", "Analog"}));
    selectRow(2);
    typeCombo(2)->setCurrentIndex(1);
    EXPECT_EQ(table()->item(2, 2)->text(), QString());
    // The panel shows the channel counted from 1, but the request carries it from 0: 3 here
    // becomes videoChannel 2 below.
    EXPECT_EQ(child<QSpinBox>("infoChannelSpin")->value(), 3);
    chooseCameraNumber(3);
    apply();

    const auto requests = connectRequests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(cameraOf(requests[0]), kFirstCameraId + 2);
    const CameraConnectionBlock block = blockOf(requests[0]);
    EXPECT_EQ(block.connection, 1);
    // The address cell was emptied by the switch to analog, so this address and the port, protocol
    // and channel are what the page fills in for an analog input.
    EXPECT_STREQ(block.ipAddress, "168.254.0.2");
    EXPECT_EQ(block.port, 80);
    EXPECT_STREQ(block.protocolName, "Quor");
    EXPECT_STREQ(block.modelName, "AM");
    EXPECT_EQ(block.videoChannel, 2);
    EXPECT_EQ(block.k139, 0);
    EXPECT_EQ(block.k38t103, 0);
    EXPECT_TRUE(page->getConnectionDialog()->isVisible());
    // An accepted request means only that the recorder has started; the dialog goes on connecting
    // until a status report comes.
    EXPECT_TRUE(page->getConnectionDialog()->isConnecting());
}

TEST_F(CameraStatusTable, ApplyWritesTheChosenCamerasRecordAndSelectsIt) {
    ASSERT_NO_FATAL_FAILURE(enterPage());
    selectRow(2);
    child<QComboBox>("infoModelCombo")->setCurrentIndex(1);
    // Source and target differ on purpose: the panel holds row 2's camera, while number 5 names
    // the record to write, which is id 14 in row 4.
    chooseCameraNumber(5);
    apply();

    const auto requests = connectRequests();
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(cameraOf(requests[0]), kFirstCameraId + 4);
    const CameraConnectionBlock block = blockOf(requests[0]);
    // Address and user name still come from row 2, so choosing another number must not reload the
    // panel from the target camera.
    EXPECT_STREQ(block.ipAddress, "10.1.0.3");
    EXPECT_STREQ(block.userName, "user3");
    EXPECT_STREQ(block.modelName, "MB");
    EXPECT_EQ(block.k139, 1) << "MB is multi-stream";
    EXPECT_EQ(block.k38t103, 1);
    EXPECT_EQ(page->getSelectedCamera(), 4);
}

// The result has a second role: KYVCODE_S_OKAY marks the cases that the page refuses by itself,
// before any request is sent. In the other case the recorder is asked and its answer is the
// reason.
struct RefusedApply {
    const char* name;
    KyvCode result;
    std::function<void(UiCameraStatusForm&)> prepare;
    const char* title;
    const char* text;
};

// GoogleTest finds this overload through the type's namespace and prints the case name; otherwise
// it would print the struct's raw bytes.
void PrintTo(const RefusedApply& refused, std::ostream* out) {
    *out << refused.name;
}

class CameraStatusRefusedApply : public CameraStatusTable, public ::testing::WithParamInterface<RefusedApply> {};

TEST_P(CameraStatusRefusedApply, ShowsWhyAndOpensNoConnectionDialog) {
    const RefusedApply& refused = GetParam();
    connectResult = refused.result;
    ASSERT_NO_FATAL_FAILURE(enterPage());
    selectRow(1);
    // Selecting a row fills the panel, so the case may empty a field only afterwards, or its
    // change would be overwritten.
    refused.prepare(*page);
    // Only requests sent by this Apply should count, so the number seen so far is noted first.
    const size_t before = connectRequests().size();
    ModalBoxAnswerer answerer;
    apply();

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, refused.title);
    EXPECT_EQ(answerer.boxes().front().text, refused.text);
    EXPECT_FALSE(page->getConnectionDialog()->isVisible());
    // The busy recorder was asked; an incomplete panel asks nothing.
    EXPECT_EQ(connectRequests().size(), before + (refused.result == KYVCODE_S_OKAY ? 0U : 1U));
}

// The cases find their widgets by name, because the fixture's own lookup is protected. The last
// lambda makes the case name part of the test name, so names may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraStatusRefusedApply,
    ::testing::Values(
        RefusedApply{"emptyAddress", KYVCODE_S_OKAY,
                     [](UiCameraStatusForm& page) { page.findChild<QLineEdit*>(QStringLiteral("infoIpEdit"))->clear(); },
                     "Message", "IP address is empty!!"},
        RefusedApply{"noCamera", KYVCODE_S_OKAY,
                     [](UiCameraStatusForm& page) {
                         // Index -1 leaves the combo without a choice, although it still has
                         // entries.
                         page.findChild<QComboBox*>(QStringLiteral("infoCameraIdCombo"))->setCurrentIndex(-1);
                     },
                     "Message", "You have not chosen any camera!! Please select a camera!!"},
        RefusedApply{"busy", static_cast<KyvCode>(4001503), [](UiCameraStatusForm&) {}, "Caution",
                     "Server is busy, please wait and apply the configuration again."}),
    [](const ::testing::TestParamInfo<RefusedApply>& info) { return std::string(info.param.name); });

TEST_F(CameraStatusTable, CapacityShowsMegapixelsAndKeepsTheRoomWhenMoreIsUsedThanTaken) {
    usedPixels = 1500000;
    totalPixels = 4000000;
    ASSERT_NO_FATAL_FAILURE(enterPage());
    // A million pixels count as 1.00: 1500000 used gives "1.50", and 4000000 less 1500000 leaves
    // "2.50".
    EXPECT_EQ(child<QLineEdit>("ipStatusUsedEdit")->text(), "1.50");
    EXPECT_EQ(child<QLineEdit>("ipStatusAvailableEdit")->text(), "2.50");

    usedPixels = 5000000;
    page->refreshSetting();
    EXPECT_EQ(child<QLineEdit>("ipStatusUsedEdit")->text(), "5.00");
    // 5000000 used out of 4000000 would leave a negative room, so the field keeps the "2.50" of
    // the reading before.
    EXPECT_EQ(child<QLineEdit>("ipStatusAvailableEdit")->text(), "2.50");

    // This is 3000000000, which as int32_t reads -1294967296. The page has to take the bits as
    // unsigned to show 3000.00.
    usedPixels = static_cast<int32_t>(0xB2D05E00U);
    page->refreshSetting();
    EXPECT_EQ(child<QLineEdit>("ipStatusUsedEdit")->text(), "3000.00");
}

TEST_F(CameraStatusTable, StatusColumnsAndOneOverResolutionWarning) {
    statuses.resize(kRows);
    for (int row = 0; row < kRows; ++row) {
        // Despite its name the field holds the camera id, 10 for row 0, not the number shown in
        // the table.
        statuses[row].cameraNumber = kFirstCameraId + row;
    }
    statuses[1].connectionState = 1;
    statuses[1].frameRate = 25;
    statuses[1].bitRate = 4096;
    // Two cameras raise the same flag, rows 0 and 5, so the single box below shows that the
    // warning comes once for the reading and not per camera.
    statuses[0].k142 = 1;
    statuses[5].k142 = 1;
    // The warning already comes up while the page is being entered, so the answerer has to be in
    // place before that.
    ModalBoxAnswerer answerer;
    ASSERT_NO_FATAL_FAILURE(enterPage());

    ASSERT_EQ(answerer.boxes().size(), 1);
    EXPECT_EQ(answerer.boxes().front().title, QString());
    EXPECT_EQ(answerer.boxes().front().text, "over resolution");
    EXPECT_EQ(table()->item(1, 5)->text(), "Connected");
    EXPECT_EQ(table()->item(1, 6)->data(Qt::DisplayRole).toInt(), 25);
    EXPECT_EQ(table()->item(1, 7)->data(Qt::DisplayRole).toInt(), 4096);
    EXPECT_EQ(table()->item(2, 5)->text(), "Fail");
    EXPECT_TRUE(page->isStatusTimerActive());
    // The interval is in milliseconds, so the status is asked for every ten seconds.
    EXPECT_EQ(page->statusTimerInterval(), 10000);
}

} // namespace
} // namespace camerastatustest

namespace camerastatustest {
namespace {

constexpr int kCameraService = 5;
constexpr int kConnectStatusEvent = 4070001;

// Each test begins with a connection under way for camera 3. Answers that a test sets afterwards
// are unknown to the page, so they appear in its fields only if it reads the settings again.
class CameraStatusConnection : public CameraStatusTable {
protected:
    void SetUp() override {
        CameraStatusTable::SetUp();
        ASSERT_NO_FATAL_FAILURE(enterPage());
        selectRow(2);
        chooseCameraNumber(3);
        apply();
        ASSERT_TRUE(page->getConnectionDialog()->isConnecting());
    }

    void reportStatus(int32_t status) {
        // The status is passed as the address of this function's parameter, which stays valid
        // until the events below have run.
        page->onNotifciationReceived(recorder.dvrId, kCameraService, static_cast<KyvCode>(kConnectStatusEvent), &status,
                                     nullptr);
        // Work that the page has queued is done here, so the tests can check right after the
        // report.
        QCoreApplication::processEvents();
    }
    QString dialogText() const {
        return page->getConnectionDialog()->findChild<QLabel*>(QStringLiteral("label"))->text();
    }
};

TEST_F(CameraStatusConnection, AConnectedCameraReloadsThePageAndEndsTheDialog) {
    usedPixels = 2500000;
    totalPixels = 8000000;
    // 1000001 is the report for a camera that connected.
    reportStatus(1000001);

    EXPECT_EQ(dialogText(), "connection success");
    EXPECT_FALSE(page->getConnectionDialog()->isConnecting());
    EXPECT_EQ(child<QLineEdit>("ipStatusUsedEdit")->text(), "2.50") << "the page was read again";
    // 8000000 less 2500000 leaves 5.50, so both capacity values were read anew.
    EXPECT_EQ(child<QLineEdit>("ipStatusAvailableEdit")->text(), "5.50");
    // Reading the page again must not lose the selection, which is still row 2.
    EXPECT_EQ(page->getSelectedCamera(), 2);
}

TEST_F(CameraStatusConnection, ABusyRecorderOnlyEndsTheDialog) {
    usedPixels = 2500000;
    totalPixels = 8000000;
    // This is the code that refuses Apply in the "busy" case. Arriving as a report, it is shown in
    // the connection dialog's label.
    reportStatus(4001503);

    EXPECT_EQ(dialogText(), "Server is busy, please wait and apply the configuration again.");
    // "0.00" comes from the fixture's initial usedPixels of 0, read when the page was entered.
    EXPECT_EQ(child<QLineEdit>("ipStatusUsedEdit")->text(), "0.00") << "the page was not read again";
}

} // namespace
} // namespace camerastatustest
