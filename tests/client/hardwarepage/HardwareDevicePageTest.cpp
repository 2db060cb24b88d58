// The hardware device page and its POS device dialog driven as an operator drives them, against scripted
// device lists of the settings library's stand-in behind the real command gate and connection manager.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ModalBoxAnswerer.h"
#include "QuietOutput.h"
#include "ShownDialog.h"
#include "SystemPageFixture.h"
#include "interface/setup/common/IfSystemHardwareDevice.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/IfSystemCapability.h"
#include "setup/system/UiSystemHardwareDeviceDialog.h"
#include "setup/system/UiSystemHardwareDeviceForm.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// A list read asks for the count under 1410001 before the records under 1410000. Comparing whole
// vectors makes that order part of the expectation.
const Names kPosListReads = {"get 1410001", "get 1410000"};

// The record starts zeroed, so fields not set here, such as the channels and k42, are 0, and both
// strings stay terminated because strncpy copies at most one byte less than the field holds.
PosDeviceRecord posDevice(int32_t id, const char* name, int32_t port, int32_t remote = 0) {
    PosDeviceRecord device{};
    device.id = id;
    std::strncpy(device.name, name, sizeof(device.name) - 1);
    std::strncpy(device.protocol, "P-B", sizeof(device.protocol) - 1);
    device.port = port;
    device.remote = remote;
    // A remote device gets choice 2, so that a save of an untouched remote device can be seen to
    // keep it.
    device.remotePortChoice = remote != 0 ? 2 : 0;
    device.baudRate = 19200;
    // 36 differs from the 16 that a save with 16 cameras must store, which shows that the stored
    // count comes from the boxes on screen and not from the record read.
    device.channelCount = 36;
    device.filterCount = 8;
    return device;
}

// Rebuilds the record from the bytes kept of a call. The size check uses EXPECT because a function
// that returns a value cannot use ASSERT. The minimum then keeps memcpy inside both buffers, and a
// short copy leaves the rest of the record zero.
PosDeviceRecord recordOf(const SettingCall& call) {
    PosDeviceRecord record{};
    EXPECT_EQ(call.firstBytes.size(), sizeof(record));
    std::memcpy(&record, call.firstBytes.data(), std::min(call.firstBytes.size(), sizeof(record)));
    return record;
}

// The page of the recorder selected in the setup tree; its capability file, once placed, is the page's own.
class HardwareDevicePageTest : public SystemPageFixture {
protected:
    void SetUp() override {
        SystemPageFixture::SetUp();
        // 63 adds a device and 64 deletes one. Both answers must keep a full record of the bytes
        // handed in, since recordOf() expects exactly that size.
        for (int action : {63, 64}) {
            SettingScript recorded = SettingScript::answering(KYVCODE_S_OKAY);
            recorded.firstCopySize = sizeof(PosDeviceRecord);
            answer(SettingExport::Action, action, recorded);
        }
        SettingScript stored = SettingScript::answering(KYVCODE_S_OKAY);
        stored.firstCopySize = sizeof(PosDeviceRecord);
        // 1410002 stores a changed device, so its bytes are kept in the same way as those of the
        // two actions.
        answer(SettingExport::Set, 1410002, stored);
        // This pointer is for the dialog tests, which hand it to the dialog themselves. Tests of
        // the page place a capability file instead and let refreshSetting() take it up.
        capability = capabilityReader.readHardwareDevice(QStringLiteral(POS_CAPABILITY_FILE));
        page = std::make_unique<UiSystemHardwareDeviceForm>();
        page->show();
    }
    // The page goes before the base fixture is torn down, the reverse of the order in SetUp().
    void TearDown() override {
        page.reset();
        SystemPageFixture::TearDown();
    }

    // Scripts the two reads of one device list. The lambdas run long after this call has returned,
    // so they capture the count and the devices by value and not by reference.
    void script(const std::vector<PosDeviceRecord>& devices) {
        answer(SettingExport::Get, 1410001, 1, [count = int32_t(devices.size())](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = count;
        });
        answer(SettingExport::Get, 1410000, 1, [devices](void*, void* record) {
            auto* list = static_cast<SettingListHeader*>(record);
            for (size_t index = 0; index < devices.size(); ++index) {
                // The records go into the buffer the caller supplies in entries, which must have
                // room for the count told by the first read. Both answers therefore have to come
                // from the same vector.
                static_cast<PosDeviceRecord*>(list->entries)[index] = devices[index];
            }
        });
    }

    // The mark is set after the refresh, so callsSinceRefresh() lists what the test itself causes,
    // while callNames() still includes the two list reads.
    void refreshWith(const std::vector<PosDeviceRecord>& devices) {
        script(devices);
        page->refreshList();
        markCalls();
    }

    Names callsSinceRefresh() const { return callNamesSinceMark(); }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*page, name); }
    QTableView* view() const { return child<QTableView>("tableView"); }
    QPushButton* deleteButton() const { return child<QPushButton>("vaziDeletePushButton"); }

    // Clicks the name in column 2, away from the setting button in column 6. visualRect() is in
    // viewport coordinates, so the click has to go to the viewport; sent to the view it would be
    // off by the header.
    void clickRow(int row) {
        const QModelIndex cell = view()->model()->index(row, 2);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(cell).center());
    }

    IfSystemCapability capabilityReader;
    HardwareDeviceCapability* capability = nullptr;
    std::unique_ptr<UiSystemHardwareDeviceForm> page;
};

// The types must be registered before a page can be made by its name. The widget checks look at
// the fixture's own page, which by then has been made and shown without a single call to the
// library.
TEST_F(HardwareDevicePageTest, ThePageRegistryMakesThisPageWithItsToolsSetUp) {
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiSystemHardwareDeviceForm"));
    EXPECT_NE(dynamic_cast<UiSystemHardwareDeviceForm*>(made.get()), nullptr);

    EXPECT_TRUE(callNames().empty());
    EXPECT_TRUE(child<QPushButton>("vaziModifyPushButton")->isHidden());
    EXPECT_TRUE(child<QPushButton>("backToRootPushButton_2")->isHidden());
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_TRUE(view()->verticalHeader()->isHidden());
    EXPECT_EQ(view()->selectionMode(), QAbstractItemView::SingleSelection);
}

// Only the list is refreshed here and no capability file is placed, yet Add is enabled. In the
// same state refreshSetting() refuses Add, as AFailedReadTellsNoMaximumAndAllowsNoAdd shows.
TEST_F(HardwareDevicePageTest, AnEmptyListShowsNoRowsAndAllowsAdd) {
    refreshWith({});

    EXPECT_EQ(callNames(), kPosListReads);
    EXPECT_EQ(view()->model()->rowCount(), 0);
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_TRUE(child<QPushButton>("vaziAddPushButton")->isEnabled());
    EXPECT_TRUE(child<QLabel>("label")->isHidden());
}

TEST_F(HardwareDevicePageTest, EachRowGetsASettingButtonCarryingItsRow) {
    // Two devices share the name POS1, so a button could not find its device by name. It carries
    // the row number in its index property instead.
    refreshWith({posDevice(5, "POS1", 0), posDevice(6, "POS1", 1), posDevice(9, "Remote1", 7, 1)});

    ASSERT_EQ(view()->model()->rowCount(), 3);
    EXPECT_EQ(view()->model()->index(1, 2).data().toString(), "POS1");
    for (int row = 0; row < 3; ++row) {
        auto* cell = qobject_cast<UiSetupButtonWidget*>(view()->indexWidget(view()->model()->index(row, 6)));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->getButton()->text(), "Setting");
        EXPECT_EQ(cell->getButton()->property("index").toInt(), row);
    }
}

// The third click matters as much as the second: after a row is unselected, the page must not
// still take it for the selected one, or clicking it again would leave Delete disabled.
TEST_F(HardwareDevicePageTest, ASecondClickOnTheSelectedRowUnselectsIt) {
    refreshWith({posDevice(5, "POS1", 0), posDevice(6, "POS2", 1)});

    clickRow(1);
    EXPECT_TRUE(deleteButton()->isEnabled());
    clickRow(1);
    EXPECT_FALSE(deleteButton()->isEnabled());
    EXPECT_TRUE(view()->selectionModel()->selectedRows().isEmpty());
    clickRow(1);
    EXPECT_TRUE(deleteButton()->isEnabled());
}

TEST_F(HardwareDevicePageTest, DeleteSendsTheSelectedDeviceOnceThenReadsTheList) {
    // The ids differ from the row numbers, so sending row 1 in place of id 6 would be noticed.
    refreshWith({posDevice(5, "POS1", 0), posDevice(6, "POS2", 1), posDevice(7, "POS3", 2)});
    clickRow(1);

    QTest::mouseClick(deleteButton(), Qt::LeftButton);

    EXPECT_EQ(callsSinceRefresh(), (Names{"action 64", "get 1410001", "get 1410000"}));
    EXPECT_EQ(recordOf(onlyCall(SettingExport::Action, 64)).id, 6);
    // The scripted list still holds three devices when it is read again, so Delete is disabled
    // because the selection was dropped and not because the rows are gone.
    EXPECT_FALSE(deleteButton()->isEnabled());
}

TEST_F(HardwareDevicePageTest, DeleteWithoutASelectionSendsNothing) {
    refreshWith({posDevice(5, "POS1", 0)});

    // The slot is called directly because the button is disabled without a selection and would
    // swallow a mouse click.
    page->on_vaziDeletePushButton_clicked();

    EXPECT_TRUE(callsSinceRefresh().empty());
}

// The maximum count follows the local ports of the capability the setup tree gives.
struct MaximumCountCase {
    const char* capabilityFile;
    int devices;
    bool addEnabled;
    // The text of the label, empty where Add is allowed.
    const char* label;
};

class HardwarePageMaximumCount : public HardwareDevicePageTest,
                                 public ::testing::WithParamInterface<MaximumCountCase> {};

// refreshSetting() takes up the capability as well as the list, so both the file and the scripted
// answers must be in place before it runs. Each device made here is local and takes the next port,
// counting from 0.
TEST_P(HardwarePageMaximumCount, AddIsAllowedBelowTheNumberOfLocalPorts) {
    placeSystemCapability(QString::fromUtf8(GetParam().capabilityFile));
    std::vector<PosDeviceRecord> devices;
    for (int index = 0; index < GetParam().devices; ++index) {
        devices.push_back(posDevice(index + 1, "POS", index));
    }
    script(devices);

    page->refreshSetting();

    auto* label = child<QLabel>("label");
    EXPECT_EQ(view()->model()->rowCount(), GetParam().devices);
    EXPECT_EQ(child<QPushButton>("vaziAddPushButton")->isEnabled(), GetParam().addEnabled);
    EXPECT_EQ(label->isHidden(), GetParam().addEnabled);
    EXPECT_EQ(label->text().toStdString(), GetParam().label);
    // The colour matters only while the label is shown, which is when Add is refused.
    if (!GetParam().addEnabled) {
        EXPECT_TRUE(label->styleSheet().contains("rgb(255,0,0)"));
    }
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const MaximumCountCase& value, std::ostream* out) {
    *out << value.devices << "-devices-" << (value.addEnabled ? "add-allowed" : "add-refused");
}

// With four local ports, 4 devices are not below 4 and Add is refused, while 3 are and it is
// allowed. With no local ports even an empty list is refused, since 0 is not below 0.
INSTANTIATE_TEST_SUITE_P(
    LocalPorts, HardwarePageMaximumCount,
    ::testing::Values(MaximumCountCase{POS_CAPABILITY_FILE, 4, false, "Max vAZI number is 4 !"},
                      MaximumCountCase{POS_CAPABILITY_FILE, 3, true, ""},
                      MaximumCountCase{POS_CAPABILITY_FILE, 0, true, ""},
                      MaximumCountCase{NO_LOCAL_PORTS_CAPABILITY_FILE, 0, false, "Max vAZI number is 0 !"}));

// What the recorder did not give is no limit of its own: a capability file that could not be fetched (a slow
// recorder) tells no maximum of 0, and a device list that failed shows no rows and allows no Add.
TEST_F(HardwareDevicePageTest, AFailedReadTellsNoMaximumAndAllowsNoAdd) {
    auto* label = child<QLabel>("label");
    auto* add = child<QPushButton>("vaziAddPushButton");
    // The list read succeeds and is empty, so the absent capability file is the sole reason for
    // refusing Add in this half of the test.
    script({});
    page->refreshSetting();
    EXPECT_FALSE(add->isEnabled()) << "no capability file";
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), QString());

    placeSystemCapability(QStringLiteral(POS_CAPABILITY_FILE));
    script({posDevice(5, "POS1", 0)});
    // This replaces the answer script() has just given, so it must come after it. The count read
    // still tells one device, and the page must show no row for a record it never received.
    answer(SettingExport::Get, 1410000, SettingScript::answering(KYVCODE_E_FAILURE));
    page->refreshSetting();
    EXPECT_EQ(view()->model()->rowCount(), 0);
    EXPECT_FALSE(add->isEnabled()) << "a list that failed";
    EXPECT_TRUE(label->isHidden());
}

// The third device is remote and uses protocol P-B, unlike the local, P-A proposal for a new
// device, so a dialog opened on no device or on another row would fail these checks.
TEST_F(HardwareDevicePageTest, TheSettingButtonOfRowThreeOpensTheDialogOnDeviceThree) {
    placeSystemCapability(QStringLiteral(POS_CAPABILITY_FILE));
    script({posDevice(5, "POS1", 0), posDevice(6, "POS2", 1), posDevice(9, "Remote1", 3, 1)});
    page->refreshSetting();

    auto* cell = qobject_cast<UiSetupButtonWidget*>(view()->indexWidget(view()->model()->index(2, 6)));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->getButton(), Qt::LeftButton);

    // The click returns while the dialog is still open, so the test can look the dialog up and
    // examine it without a nested event loop.
    UiSystemHardwareDeviceDialog* dialog = testsupport::shownDialog<UiSystemHardwareDeviceDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(namedChild<QLineEdit>(*dialog, "posNameLineEdit")->text(), "Remote1");
    EXPECT_TRUE(namedChild<QRadioButton>(*dialog, "posRemoteRadioButton")->isChecked());
    EXPECT_EQ(namedChild<QComboBox>(*dialog, "protocloComboBox")->currentText(), "P-B");
    dialog->reject();
}

TEST_F(HardwareDevicePageTest, AddFromThePageProposesTheNextDeviceAndOkStoresIt) {
    placeSystemCapability(QStringLiteral(POS_CAPABILITY_FILE));
    script({posDevice(5, "POS1", 0), posDevice(6, "POS2", 1), posDevice(9, "Remote1", 3, 1)});
    page->refreshSetting();

    QTest::mouseClick(child<QPushButton>("vaziAddPushButton"), Qt::LeftButton);

    UiSystemHardwareDeviceDialog* dialog = testsupport::shownDialog<UiSystemHardwareDeviceDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    // POS3 is not in use, but the proposed number follows the length of the list: three devices
    // give POS4. Port index 2 is the first one that no local device holds.
    EXPECT_EQ(namedChild<QLineEdit>(*dialog, "posNameLineEdit")->text(), "POS4");
    EXPECT_EQ(namedChild<QComboBox>(*dialog, "localPortComboBox")->currentIndex(), 2);
    EXPECT_EQ(namedChild<QComboBox>(*dialog, "baudRateComboBox")->currentText(), "9600");
    // Opening the dialog read the camera list on a service of its own.
    const size_t opened = newCalls().size();

    dialog->accept();

    std::vector<int> ids;
    // The loop starts at the number of calls made up to the opening, which leaves out the reads of
    // the page and of the dialog and keeps those caused by accept().
    for (size_t index = opened; index < newCalls().size(); ++index) {
        ids.push_back(newCalls()[index].id);
    }
    EXPECT_EQ(ids, (std::vector<int>{63, 1410001, 1410000}));
    const PosDeviceRecord added = recordOf(onlyCall(SettingExport::Action, 63));
    // A device that is not yet stored is sent with id -1.
    EXPECT_EQ(added.id, -1);
    EXPECT_EQ(added.port, 2);
    EXPECT_STREQ(added.name, "POS4");
    EXPECT_STREQ(added.protocol, "P-A");
    EXPECT_EQ(testsupport::shownDialog<UiSystemHardwareDeviceDialog>(), nullptr);
}

// The dialog on a list of three: local devices on ports 0 and 1 (channels 1 and 2), one remote.
class PosDeviceDialogTest : public HardwareDevicePageTest {
protected:
    void SetUp() override {
        HardwareDevicePageTest::SetUp();
        devices = {posDevice(5, "POS1", 0), posDevice(6, "POS2", 1), posDevice(9, "Remote1", 3, 1)};
        // The channel array counts from 0 and the check boxes from 1, so channels[0] is box 1 and
        // channels[1] is box 2.
        devices[0].channels[0] = 1;
        devices[1].channels[1] = 1;
        // This is the colour of button 4, so opening the second device must show that button as
        // chosen.
        devices[1].k42 = static_cast<int32_t>(0xFFFF0000u);
        // A colour that none of the ten buttons has.
        devices[2].k42 = 0x12345678;
        std::strncpy(devices[2].remoteAddress, "10.0.0.9", sizeof(devices[2].remoteAddress) - 1);
        script(devices);
        // The dialog works on this object, its capability and its owner page through plain
        // pointers, so the three are handed over before open() is called.
        hardwareDevice = std::make_unique<IfSystemHardwareDevice>();
        dialog = std::make_unique<UiSystemHardwareDeviceDialog>();
        dialog->setHardwareDevice(hardwareDevice.get());
        dialog->setCapability(capability);
        dialog->setOwnerPage(page.get());
    }
    // The dialog goes first because it holds plain pointers to the hardware device object and to
    // the page, which the base TearDown() destroys last.
    void TearDown() override {
        dialog.reset();
        hardwareDevice.reset();
        HardwareDevicePageTest::TearDown();
    }

    // Opens the dialog on the device at the given index, or on a new device for -1. Camera count
    // and index are set before reloadDevice() fills the widgets from them. The list is read during
    // this call, so a test that alters devices must script them again beforehand. The mark at the
    // end leaves those reads out of callsSinceRefresh().
    void open(int index, int cameras = 16) {
        dialog->setCameraCount(cameras);
        dialog->setDeviceIndex(index);
        dialog->reloadDevice();
        dialog->show();
        markCalls();
    }

    template <typename T> T* part(const char* name) const {
        T* found = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Boxes are named in blocks of 16, the second and third block with a suffix. Channel 17 is
    // block 1, position 1, so checkBox1_2; channel 36 is block 2, position 4, so checkBox4_3. The
    // three suffixes allow numbers from 1 to 48.
    QCheckBox* channel(int number) const {
        static const char* const suffixes[] = {"", "_2", "_3"};
        const int block = (number - 1) / 16;
        const std::string name = "checkBox" + std::to_string((number - 1) % 16 + 1) + suffixes[block];
        return part<QCheckBox>(name.c_str());
    }
    QPushButton* colour(int index) const {
        return part<QPushButton>(("colorPushButton" + std::to_string(index)).c_str());
    }
    void clickOk() { dialog->accept(); }
    PosDeviceRecord sent(SettingExport function, int id) const { return recordOf(onlyCall(function, id)); }

    std::vector<PosDeviceRecord> devices;
    // Made after the connection manager of the fixture is up.
    std::unique_ptr<IfSystemHardwareDevice> hardwareDevice;
    std::unique_ptr<UiSystemHardwareDeviceDialog> dialog;
};

TEST_F(PosDeviceDialogTest, ANewDeviceIsProposedOnTheFirstFreeLocalPort) {
    open(-1);

    EXPECT_EQ(dialog->windowTitle().isEmpty(), false);
    EXPECT_EQ(part<QLineEdit>("posNameLineEdit")->text(), "POS4");
    EXPECT_EQ(part<QComboBox>("protocloComboBox")->currentText(), "P-A");
    EXPECT_EQ(part<QComboBox>("baudRateComboBox")->currentText(), "9600");
    EXPECT_TRUE(part<QRadioButton>("posLocalRadioButton")->isChecked());
    auto* ports = part<QComboBox>("localPortComboBox");
    EXPECT_EQ(ports->currentIndex(), 2);
    const auto* items = qobject_cast<QStandardItemModel*>(ports->model());
    for (int port = 0; port < 4; ++port) {
        // Ports 0 and 1 belong to the local devices. The remote device has port 3 too, but that is
        // a port at its remote address, so local port 3 stays free.
        EXPECT_EQ(items->item(port)->isEnabled(), port >= 2) << port;
    }
    EXPECT_EQ(items->item(0)->background().color(), QColor(Qt::lightGray));
    // Channels 1 and 2 are recorded by the first two devices, and a channel taken by another
    // device cannot be chosen here.
    EXPECT_FALSE(channel(1)->isEnabled());
    EXPECT_FALSE(channel(2)->isEnabled());
    EXPECT_TRUE(channel(3)->isEnabled());
    for (int number = 1; number <= 16; ++number) {
        EXPECT_FALSE(channel(number)->isChecked()) << number;
    }
    // A chosen colour button is shown by disabling it, so ten enabled buttons mean that a new
    // device starts without a colour.
    for (int index = 0; index < 10; ++index) {
        EXPECT_TRUE(colour(index)->isEnabled()) << index;
    }
    EXPECT_EQ(part<QSpinBox>("skipFirstSpinBox")->value(), 0);
}

// The dialog sends just the add. The two reads after it come from the owner page, which renews its
// rows once the device is stored.
TEST_F(PosDeviceDialogTest, OkAddsTheNewDeviceThenThePageReadsTheList) {
    open(-1);

    clickOk();

    EXPECT_EQ(callsSinceRefresh(), (Names{"action 63", "get 1410001", "get 1410000"}));
    const PosDeviceRecord added = sent(SettingExport::Action, 63);
    EXPECT_EQ(added.id, -1);
    EXPECT_EQ(added.filterCount, 8);
    // The number of boxes shown for the 16 cameras that open() sets by default, not the number of
    // channels checked, which is none here.
    EXPECT_EQ(added.channelCount, 16);
    EXPECT_EQ(added.port, 2);
    EXPECT_EQ(added.remote, 0);
    EXPECT_EQ(added.remotePortChoice, 0);
    EXPECT_EQ(added.baudRate, 9600);
    EXPECT_STREQ(added.protocol, "P-A");
    EXPECT_STREQ(added.name, "POS4");
    EXPECT_FALSE(dialog->isVisible());
}

// Without -console the dialog's traces go nowhere: storing a device writes nothing to standard output.
TEST_F(PosDeviceDialogTest, WithoutConsoleOkWritesNoTrace) {
    open(-1);
    // The capture starts after the dialog is open, so it covers the change of protocol and the
    // storing but not the output of opening.
    testsupport::QuietOutput quiet;

    part<QComboBox>("protocloComboBox")->setCurrentIndex(0);
    clickOk();

    quiet.finish();
    EXPECT_EQ(callsSinceRefresh(), (Names{"action 63", "get 1410001", "get 1410000"}));
    EXPECT_EQ(quiet.output, "");
    // Other text on standard error is tolerated. The search word is spelled as it is in the trace,
    // so it must not be corrected on its own.
    EXPECT_EQ(quiet.errors.find("potocol"), std::string::npos) << quiet.errors;
}

TEST_F(PosDeviceDialogTest, ARefusedAddShowsTheCautionAndKeepsTheDialogOpen) {
    SettingScript refused = SettingScript::answering(4001503);
    refused.firstCopySize = sizeof(PosDeviceRecord);
    // Takes the place of the success that SetUp() scripted for action 63, and still keeps the
    // bytes of the record.
    answer(SettingExport::Action, 63, refused);
    open(-1);
    part<QLineEdit>("posNameLineEdit")->setText(QStringLiteral("Till"));
    // This must exist before OK is pressed, because the caution opens and is answered inside
    // accept().
    ModalBoxAnswerer boxes;

    clickOk();

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Caution");
    EXPECT_FALSE(boxes.boxes()[0].text.isEmpty());
    // A refused add is not followed by a list read. Reloading would also put the proposed name
    // back over the one the operator typed.
    EXPECT_EQ(callsSinceRefresh(), (Names{"action 63"}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(part<QLineEdit>("posNameLineEdit")->text(), "Till");
}

// The first device has no colour of its own, so the red that is sent can only come from the click.
TEST_F(PosDeviceDialogTest, ColourButtonFourStoresRedAndReloadsSelected) {
    open(0);
    QTest::mouseClick(colour(4), Qt::LeftButton);
    EXPECT_FALSE(colour(4)->isEnabled());

    clickOk();

    // The field is a signed integer. The comparison is made unsigned so that the opaque red
    // 0xFFFF0000 does not turn into a negative number.
    EXPECT_EQ(static_cast<uint32_t>(sent(SettingExport::Set, 1410002).k42), 0xFFFF0000u);
    // The second device carries the same colour in the scripted list, which shows that the
    // selection is taken from the record read and not from the last click.
    open(1);
    EXPECT_FALSE(colour(4)->isEnabled());
    EXPECT_TRUE(colour(0)->isEnabled());
}

TEST_F(PosDeviceDialogTest, AColourMatchingNoButtonIsSavedAsNone) {
    open(2);
    for (int index = 0; index < 10; ++index) {
        EXPECT_TRUE(colour(index)->isEnabled()) << index;
    }

    clickOk();

    // Saving takes the colour from the chosen button. With no button chosen 0 is sent, so the
    // 0x12345678 of the record is not carried over even though nothing was edited.
    EXPECT_EQ(sent(SettingExport::Set, 1410002).k42, 0);
}

TEST_F(PosDeviceDialogTest, AFifthChannelIsRefusedUntilOneIsUnchecked) {
    open(-1);
    // Channels 1 and 2 belong to other devices and are disabled, so the four allowed choices start
    // at 3.
    for (int number : {3, 4, 5, 6}) {
        QTest::mouseClick(channel(number), Qt::LeftButton);
    }
    // The fifth check is taken back at once: the box ends up unchecked and the label gives the
    // reason.
    QTest::mouseClick(channel(7), Qt::LeftButton);
    auto* warning = part<QLabel>("warningLabel");
    EXPECT_EQ(warning->text(), "Select too much!!");
    EXPECT_TRUE(warning->styleSheet().contains("rgb(255,0,0)"));
    EXPECT_FALSE(channel(7)->isChecked());

    // Unchecking channel 3 leaves three choices, so channel 7 becomes the fourth and is accepted,
    // and the warning disappears.
    QTest::mouseClick(channel(3), Qt::LeftButton);
    QTest::mouseClick(channel(7), Qt::LeftButton);
    EXPECT_TRUE(warning->text().isEmpty());
    EXPECT_TRUE(channel(7)->isChecked());
}

struct CameraCase {
    int cameras;
    int shown;
};

class PosDeviceChannelBoxes : public PosDeviceDialogTest, public ::testing::WithParamInterface<CameraCase> {};

TEST_P(PosDeviceChannelBoxes, ShowAsManyBoxesAsCamerasUpTo36) {
    // channels[20] is box 21. With 16 cameras that box is hidden and the channel is stored as 0
    // although the record had it set; with 64 cameras 36 boxes are shown and it stays 1.
    devices[0].channels[20] = 1;
    script(devices);
    open(0, GetParam().cameras);

    for (int number = 1; number <= 36; ++number) {
        EXPECT_EQ(channel(number)->isHidden(), number > GetParam().shown) << number;
    }
    clickOk();
    const PosDeviceRecord stored = sent(SettingExport::Set, 1410002);
    EXPECT_EQ(stored.channels[20], GetParam().shown > 20 ? 1 : 0);
    EXPECT_EQ(stored.channelCount, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cameras, PosDeviceChannelBoxes,
                         ::testing::Values(CameraCase{16, 16}, CameraCase{64, 36}));

// Each of the 32 letters takes two bytes in UTF-8, 64 in all, which is more than the field keeps.
// The name is cut after 15 whole letters, 30 bytes; a cut inside a letter would leave a stray byte
// and fail the comparison.
TEST_F(PosDeviceDialogTest, TextsAndPortsAreStoredWithinTheirFields) {
    open(2);
    part<QLineEdit>("posNameLineEdit")->setText(QString(32, QChar(0x00E9)));
    part<QLineEdit>("remotePortLineEdit")->setText(QStringLiteral("abc"));

    clickOk();

    const PosDeviceRecord stored = sent(SettingExport::Set, 1410002);
    EXPECT_EQ(std::strlen(stored.name), 30u);
    EXPECT_EQ(QString::fromUtf8(stored.name), QString(15, QChar(0x00E9)));
    // Text that is not a number is stored as port 0, while the remote fields that were not touched
    // keep their values.
    EXPECT_EQ(stored.port, 0);
    EXPECT_EQ(stored.remote, 1);
    EXPECT_EQ(stored.remotePortChoice, 2);
    EXPECT_STREQ(stored.remoteAddress, "10.0.0.9");
}

TEST_F(PosDeviceDialogTest, AnEmptyLocalPortChoiceIsStoredAsMinusOne) {
    open(0);
    // The combo index is the port number, so clearing the choice gives -1, which is passed on and
    // not turned into port 0.
    part<QComboBox>("localPortComboBox")->setCurrentIndex(-1);

    clickOk();

    EXPECT_EQ(sent(SettingExport::Set, 1410002).port, -1);
}

TEST_F(PosDeviceDialogTest, AnUnknownProtocolLeavesTheComboWithoutAChoice) {
    // strncpy fills the rest of the field with zeros, so nothing of the earlier protocol remains
    // behind the new one.
    std::strncpy(devices[0].protocol, "P-Z", sizeof(devices[0].protocol) - 1);
    script(devices);
    open(0);

    EXPECT_EQ(part<QComboBox>("protocloComboBox")->currentIndex(), -1);
}

TEST_F(PosDeviceDialogTest, WheelAndKeysDoNotChangeTheLocalPort) {
    open(0);
    auto* ports = part<QComboBox>("localPortComboBox");
    // Without the focus the key might not reach the combo box, and the test would pass for the
    // wrong reason. One wheel notch down is -120. A plain QComboBox would move to another enabled
    // entry on either event.
    ports->setFocus();
    QTest::keyClick(ports, Qt::Key_Down);
    QWheelEvent wheel(QPointF(5, 5), ports->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(ports, &wheel);

    EXPECT_EQ(ports->currentIndex(), 0);
}

TEST_F(PosDeviceDialogTest, CancelShowsTheStoredValuesAgain) {
    open(1);
    part<QLineEdit>("posNameLineEdit")->setText(QStringLiteral("edited"));
    part<QLineEdit>("filter3LineEdit")->setText(QStringLiteral("VOID"));
    part<QSpinBox>("skipFirstSpinBox")->setValue(7);
    QTest::mouseClick(colour(0), Qt::LeftButton);

    // Rejecting fills the widgets again from the values held since the dialog was opened: the last
    // check shows that no library call is made for it. Colour button 4 is chosen again because it
    // is the second device's own colour.
    dialog->reject();

    EXPECT_EQ(part<QLineEdit>("posNameLineEdit")->text(), "POS2");
    EXPECT_TRUE(part<QLineEdit>("filter3LineEdit")->text().isEmpty());
    EXPECT_EQ(part<QSpinBox>("skipFirstSpinBox")->value(), 0);
    EXPECT_FALSE(colour(4)->isEnabled());
    EXPECT_TRUE(colour(0)->isEnabled());
    EXPECT_TRUE(callsSinceRefresh().empty());
}

} // namespace
} // namespace setuptest
