// The system information page against the scripted information, network and version records of the settings
// library's stand-in behind the real command gate and connection manager.
#include <QAbstractItemModel>
#include <QTableView>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FramedSetupArea.h"
#include "SystemPageFixture.h"
#include "core/FixedTextField.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/system/UiSystemInformationForm.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// The call log names these two requests by their numbers, as "action 92" and "get 1000001".
constexpr int kSystemInformationAction = 92;
constexpr int kVersionSetting = 1000001;

class SystemInformationPageTest : public SystemPageFixture {
protected:
    // The three records are only filled here. Nothing reaches the scripted library until refresh()
    // copies them into its answers, so a test can still change a field before that call.
    void SetUp() override {
        SystemPageFixture::SetUp();
        FixedTextField::write(information.temperature, QStringLiteral("41"));
        information.receivedBandwidth = 1000;
        information.transmittingBandwidth = 2000;
        FixedTextField::write(network.serverName, QStringLiteral("Lobby"));
        FixedTextField::write(version.firmwareVersion, QStringLiteral("1.2.3"));
        FixedTextField::write(version.ipCameraModuleVersion, QStringLiteral("4.5.6"));
        page = std::make_unique<UiSystemInformationForm>();
    }
    void TearDown() override {
        // The page goes first, while the base fixture it was built under still stands. Left to the
        // member's destructor, it would outlive the base TearDown.
        page.reset();
        SystemPageFixture::TearDown();
    }

    // Scripts all three reads to succeed with the records as they are now, then has the page read
    // them. Each lambda holds its own copy, so a later change to a member shows only after another
    // refresh().
    void refresh() {
        // An action hands its record over through the first pointer, the two gets through the
        // second; the unnamed parameter is the unused one.
        answer(SettingExport::Action, kSystemInformationAction, 1, [held = information](void* record, void*) {
            *static_cast<SystemInformationRecord*>(record) = held;
        });
        holdNetwork(network);
        answer(SettingExport::Get, kVersionSetting, 1,
               [held = version](void*, void* record) { *static_cast<VersionRecord*>(record) = held; });
        // Set after the scripting and directly before the read, so that callNamesSinceMark() holds
        // just what this refresh asked for.
        markCalls();
        page->refreshSetting();
    }

    QTableView* view() const { return namedChild<QTableView>(*page, "informationTableView"); }
    QString value(int row) const { return view()->model()->index(row, 1).data().toString(); }
    QString label(int row) const { return view()->model()->index(row, 0).data().toString(); }

    SystemInformationRecord information{};
    NetworkSettingRecord network{};
    VersionRecord version{};
    std::unique_ptr<UiSystemInformationForm> page;
};

// No refresh happens here: the rows exist as soon as the page is built, with an empty name, blanks
// for the firmware version and 1 Bps for both bandwidths.
TEST_F(SystemInformationPageTest, ThePageRegistryMakesThisPageWithItsPlaceholderRows) {
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiSystemInformationForm"));
    auto* informationPage = dynamic_cast<UiSystemInformationForm*>(made.get());
    ASSERT_NE(informationPage, nullptr);
    EXPECT_EQ(informationPage->size(), QSize(284, 228));
    const QAbstractItemModel* rows =
        namedChild<QTableView>(*informationPage, "informationTableView")->model();
    ASSERT_EQ(rows->rowCount(), 6);
    ASSERT_EQ(rows->columnCount(), 2);
    EXPECT_EQ(rows->index(0, 0).data().toString(), "Server Name");
    EXPECT_EQ(rows->index(0, 1).data().toString(), "");
    // The placeholder is 17 blanks, not an empty text, which is what a refused read leaves in this
    // cell.
    EXPECT_EQ(rows->index(1, 1).data().toString(), QString(17, QLatin1Char(' ')));
    EXPECT_EQ(rows->index(3, 1).data().toString(), "1 Bps");
    EXPECT_EQ(rows->index(4, 1).data().toString(), "1 Bps");
    EXPECT_EQ(rows->index(5, 0).data().toString(), "System temperature");
    EXPECT_FALSE(informationPage->isModified());
    // Child widgets take the focus by click only, and the table does not use the Tab key to move
    // between its cells.
    for (const QWidget* child : informationPage->findChildren<QWidget*>()) {
        EXPECT_EQ(child->focusPolicy(), Qt::ClickFocus) << child->objectName().toStdString();
    }
    EXPECT_FALSE(namedChild<QTableView>(*informationPage, "informationTableView")->tabKeyNavigation());
}

TEST_F(SystemInformationPageTest, RefreshAsksInformationNetworkAndVersionsInThisOrderAndShowsThem) {
    refresh();

    EXPECT_EQ(callNamesSinceMark(), (Names{"action 92", "get 1200000", "get 1000001"}));
    ASSERT_EQ(view()->model()->rowCount(), 6);
    EXPECT_EQ(label(1), "Current Firmware Version");
    EXPECT_EQ(value(0), "Lobby");
    EXPECT_EQ(value(1), "1.2.3");
    EXPECT_EQ(value(2), "4.5.6");
    EXPECT_EQ(value(3), "1000 Bps");
    EXPECT_EQ(value(4), "2000 Bps");
    // The recorder's own text comes first, then the converted value with its fraction cut off: 41
    // * 9 / 5 + 32 = 105.8, shown as 105.
    EXPECT_EQ(value(5), QString::fromUtf8("41 \u2103 / 105 \u2109"));
}

TEST_F(SystemInformationPageTest, BandwidthZeroIsShownUnscaledAndAFullNameWholly) {
    information.receivedBandwidth = 0;
    information.transmittingBandwidth = 12345678;
    // Fills the field to its last byte and leaves no terminator, so the page has to stop at the
    // field's size; the expected text is exactly 32 characters long.
    std::memset(network.serverName, 'n', sizeof network.serverName);
    // A non-zero value outside the name: a read that ran on into it would add characters to the 32
    // expected.
    network.interfaces[0].id = 0x41414141;

    refresh();

    EXPECT_EQ(value(3), "0 Bps");
    EXPECT_EQ(value(4), "12345678 Bps");
    EXPECT_EQ(value(0), QString(32, QLatin1Char('n')));
}

// A failed read shows no value at all, neither zeros nor the name read before, and disables the sheet; each
// read counts for its own rows.
TEST_F(SystemInformationPageTest, ARefusedReadShowsNoValueAndDisablesTheSheet) {
    // Fills the rows first, so that the empty texts below prove that old values were cleared and
    // not just never set.
    refresh();
    ASSERT_TRUE(view()->isEnabled());
    answer(SettingExport::Action, kSystemInformationAction, SettingScript::answering(KYVCODE_E_FAILURE));
    answer(SettingExport::Get, 1200000, SettingScript::answering(KYVCODE_E_FAILURE));
    answer(SettingExport::Get, kVersionSetting, SettingScript::answering(KYVCODE_E_FAILURE));

    // Called directly, because refresh() would script the three reads to succeed again and undo
    // the refusals.
    page->refreshSetting();

    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(value(row), "") << "row " << row;
    }
    EXPECT_EQ(label(3), "Received Bandwidth");
    EXPECT_FALSE(view()->isEnabled());

    // Only the version read succeeds now. Its row fills again while the rows of the information
    // record stay empty, and one answered read is not enough to enable the sheet.
    answer(SettingExport::Get, kVersionSetting, 1,
           [held = version](void*, void* record) { *static_cast<VersionRecord*>(record) = held; });
    page->refreshSetting();
    EXPECT_EQ(value(1), "1.2.3");
    EXPECT_EQ(value(3), "");
    EXPECT_EQ(value(5), "");
    EXPECT_FALSE(view()->isEnabled());

    // With all three reads answered again, both the values and the enabled state come back, so a
    // failure leaves no lasting mark on the page.
    refresh();
    EXPECT_EQ(value(3), "1000 Bps");
    EXPECT_TRUE(view()->isEnabled());
}

// `text` is what the recorder reports and `unit` says how to read it: 0 is Celsius, and the cases
// with 1 and 7 are both taken as Fahrenheit. `shown` is the whole cell, the reported text followed
// by the converted number.
struct TemperatureCase {
    const char* name;
    const char* text;
    int32_t unit;
    const char* shown;
};

class SystemInformationTemperature : public SystemInformationPageTest,
                                     public ::testing::WithParamInterface<TemperatureCase> {};

TEST_P(SystemInformationTemperature, ShowsTheRecordersTextAndTheOtherUnitTruncated) {
    FixedTextField::write(information.temperature, QString::fromUtf8(GetParam().text));
    information.temperatureUnit = GetParam().unit;

    refresh();

    EXPECT_EQ(value(5), QString::fromUtf8(GetParam().shown));
}

// Fractions are cut towards zero: 100 Fahrenheit gives 68 * 5 / 9 = 37.7, shown as 37, and the
// smallest value ends in -1193046488, not -1193046489. The largest one becomes 3865470596, which
// needs more than 32 bits. A text that is no number, or is beyond 64 bits, converts as 0 and so
// gives 32 Fahrenheit, yet is itself shown unchanged. "%1 %2" must survive too, although
// QString::arg would treat such marks as places to fill.
INSTANTIATE_TEST_SUITE_P(
    Texts, SystemInformationTemperature,
    ::testing::Values(
        TemperatureCase{"BelowZero", "-5", 0, "-5 \u2103 / 23 \u2109"},
        TemperatureCase{"FahrenheitTruncated", "100", 1, "100 \u2109 / 37 \u2103"},
        TemperatureCase{"Celsius", "45", 0, "45 \u2103 / 113 \u2109"},
        TemperatureCase{"AnyOtherUnitIsFahrenheit", "113", 7, "113 \u2109 / 45 \u2103"},
        TemperatureCase{"NoNumber", "abc", 0, "abc \u2103 / 32 \u2109"},
        TemperatureCase{"LargestInt32", "2147483647", 0, "2147483647 \u2103 / 3865470596 \u2109"},
        TemperatureCase{"SmallestInt32", "-2147483648", 1, "-2147483648 \u2109 / -1193046488 \u2103"},
        TemperatureCase{"Beyond64Bits", "99999999999999999999", 0, "99999999999999999999 \u2103 / 32 \u2109"},
        TemperatureCase{"PercentSigns", "%1 %2", 0, "%1 %2 \u2103 / 32 \u2109"}),
    [](const ::testing::TestParamInfo<TemperatureCase>& info) { return std::string(info.param.name); });

TEST_F(SystemInformationPageTest, TheTableIsBoundedByTheSetupAreaAndItsWideningDoesNotGrow) {
    FramedSetupArea window;
    UiGlobalHolder::getInstance()->setMainWindow(&window);
    // In a narrow frame the area sets the limit, whatever the columns would need.
    window.frame.resize(200, 600);
    refresh();
    EXPECT_EQ(view()->maximumWidth(), 50);
    EXPECT_EQ(namedChild<QWidget>(*page, "widget")->maximumWidth(), 47);

    // In a wide frame the cells decide instead: the table may be as wide as its columns plus 10,
    // the widget around it as wide as the columns plus 2.
    window.frame.resize(3000, 600);
    refresh();
    int columns = 0;
    for (int column = 0; column < 2; ++column) {
        columns += view()->columnWidth(column);
    }
    EXPECT_EQ(view()->maximumWidth(), columns + 10);
    EXPECT_EQ(namedChild<QWidget>(*page, "widget")->maximumWidth(), columns + 2);
    int rows = 0;
    for (int row = 0; row < 6; ++row) {
        rows += view()->rowHeight(row);
    }
    EXPECT_EQ(view()->maximumHeight(), rows + 10);

    // Fitting once more, now on a visible page, must give the same width; a margin added to the
    // previous result would show up here.
    page->show();
    refresh();
    EXPECT_EQ(view()->maximumWidth(), columns + 10);
    // The window is a local object, so the global holder must let go of it before the test
    // returns.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
}

TEST_F(SystemInformationPageTest, WithoutASetupAreaNothingIsFitted) {
    refresh();
    // QWIDGETSIZE_MAX is Qt's own default, so the refresh has set no limit at all.
    EXPECT_EQ(view()->maximumWidth(), QWIDGETSIZE_MAX);
}

} // namespace
} // namespace setuptest
