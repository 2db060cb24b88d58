// The system overview page against the scripted disk list, configuration, clock and network record of the
// settings library's stand-in behind the real command gate and connection manager.
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SystemPageFixture.h"
#include "core/FixedTextField.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/UiSystemSettingForm.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// The list takes two reads: this number plus 1 gives the header with the disk count, the number
// itself gives the entries.
constexpr int kDiskListSetting = 1100000;
constexpr int kConfigurationSetting = 1300000;
constexpr int kReadClockAction = 76;

// One scripted entry of the disk list. Only entries of level 1 count as single disks; levels 0 and
// 2 are left out of the sum. Units 1 to 4 are KB, MB, GB and TB, and the unit 0 used below is
// taken as MB.
struct Disk {
    int32_t level;
    int32_t freeSpace;
    int32_t unit;
};

class SystemOverviewPageTest : public SystemPageFixture {
protected:
    void SetUp() override {
        SystemPageFixture::SetUp();
        page = std::make_unique<UiSystemSettingForm>();
    }
    void TearDown() override {
        // Destroyed before the base TearDown, as the member itself would live on until the
        // fixture's destructor.
        page.reset();
        SystemPageFixture::TearDown();
    }

    // `reported` disks in the header; the entries beyond the list stay as the page left them.
    void holdDisks(const std::vector<Disk>& disks, int32_t reported) {
        // The count and the entries are scripted apart, so a test can report more disks than it
        // fills in, or a negative number.
        answer(SettingExport::Get, kDiskListSetting + 1, 1,
               [reported](void*, void* list) { static_cast<StorageRecord*>(list)->disks.count = reported; });
        answer(SettingExport::Get, kDiskListSetting, 1, [disks](void*, void* list) {
            auto* entries = static_cast<DiskEntry*>(static_cast<StorageRecord*>(list)->disks.entries);
            // Writes one entry for each given disk, whatever `reported` says, into the buffer the
            // page handed over; the list must therefore not be longer than that buffer.
            for (size_t index = 0; index < disks.size(); ++index) {
                entries[index].id = int32_t(index + 1);
                entries[index].k120t112 = disks[index].level;
                entries[index].k45 = disks[index].freeSpace;
                entries[index].capacityUnit = disks[index].unit;
            }
        });
    }
    void holdDisks(const std::vector<Disk>& disks) { holdDisks(disks, int32_t(disks.size())); }
    // The record carries only an index. The name shown comes from the capability file, so a test
    // that expects a name also needs placeSystemCapability().
    void holdLanguage(int32_t language) {
        answer(SettingExport::Get, kConfigurationSetting, 1, [language](void*, void* record) {
            static_cast<SystemConfigurationRecord*>(record)->languageVideo.language = language;
        });
    }
    // With type 0, `high` holds whole seconds since 1970 in UTC. The page shows the same wall
    // time, 03:04:05, with no shift to a local zone.
    void holdClock() {
        answer(SettingExport::Action, kReadClockAction, 1, [](void* time, void*) {
            auto* clock = static_cast<KyvTime*>(time);
            clock->type = 0;
            clock->high = 1704164645; // 2024-01-02 03:04:05 UTC
            clock->low = 0;
        });
    }
    // Scripts nothing itself: a test sets the answers it needs beforehand, and they stay in force
    // for later refreshes. The mark is renewed each time, so the log covers the latest refresh
    // only.
    void refresh() {
        markCalls();
        page->refreshSetting();
    }

    QTableView* view() const { return namedChild<QTableView>(*page, "systemStatusTableView"); }
    QString status(int row) const { return view()->model()->index(row, 1).data().toString(); }
    // The button is not in the model but in a widget laid over column 2. The result is null when
    // the cell has no such widget, which callers check before clicking.
    QPushButton* settingButton(int row) const {
        auto* cell = qobject_cast<UiSetupButtonWidget*>(view()->indexWidget(view()->model()->index(row, 2)));
        return cell != nullptr ? cell->getButton() : nullptr;
    }

    std::unique_ptr<UiSystemSettingForm> page;
};

TEST_F(SystemOverviewPageTest, ThePageRegistryMakesThisPageWithoutRows) {
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiSystemSettingForm"));
    auto* overviewPage = dynamic_cast<UiSystemSettingForm*>(made.get());
    ASSERT_NE(overviewPage, nullptr);
    EXPECT_EQ(overviewPage->size(), QSize(411, 304));
    // Unlike the information page, this one has no placeholder rows; they appear with the first
    // refresh.
    EXPECT_EQ(namedChild<QTableView>(*overviewPage, "systemStatusTableView")->model()->rowCount(), 0);
    EXPECT_FALSE(overviewPage->isModified());
}

TEST_F(SystemOverviewPageTest, RefreshReadsDisksConfigurationClockAndNetworkAndShowsFiveRows) {
    holdDisks({{1, 900, 3}});
    holdClock();
    NetworkSettingRecord network{};
    // Mode 2 shows the current address and mode 1 the static one. Both interfaces carry two
    // different addresses, so a mix-up would show: .30 is expected for the first and .40 for the
    // second.
    network.interfaces[0].basics.addressMode = 2;
    FixedTextField::write(network.interfaces[0].staticAddress.ipAddress, QStringLiteral("192.0.2.1"));
    FixedTextField::write(network.interfaces[0].currentAddress.ipAddress, QStringLiteral("192.0.2.30"));
    network.interfaces[1].basics.addressMode = 1;
    FixedTextField::write(network.interfaces[1].staticAddress.ipAddress, QStringLiteral("192.0.2.40"));
    FixedTextField::write(network.interfaces[1].currentAddress.ipAddress, QStringLiteral("192.0.2.41"));
    holdNetwork(network);

    refresh();
    // The second refresh restarts the log and must ask for each record once, in the same order. It
    // must also replace the five rows, not append five more.
    refresh();

    EXPECT_EQ(callNamesSinceMark(),
              (Names{"get 1100001", "get 1100000", "get 1300000", "action 76", "get 1200000"}));
    ASSERT_EQ(view()->model()->rowCount(), 5);
    EXPECT_EQ(view()->model()->index(2, 0).data().toString(), "Network1");
    EXPECT_EQ(status(1), "2024/01/02 03:04:05");
    EXPECT_EQ(status(2), "192.0.2.30");
    EXPECT_EQ(status(3), "192.0.2.40");
    EXPECT_EQ(status(4), "Free space 900 GB");
    EXPECT_EQ(view()->model()->index(4, 2).data().toString(), " ");
}

// A clock the recorder did not give shows no date, neither 1601 nor 1970 nor the one read before.
TEST_F(SystemOverviewPageTest, AClockThatWasNotReadShowsNoDate) {
    holdClock();
    refresh();
    ASSERT_EQ(status(1), "2024/01/02 03:04:05");

    // Only the clock's answer changes. The date read by the first refresh has to disappear while
    // the row keeps its label.
    answer(SettingExport::Action, kReadClockAction, SettingScript::answering(KYVCODE_E_FAILURE));
    refresh();

    EXPECT_EQ(view()->model()->index(1, 0).data().toString(), "Date/Time");
    EXPECT_EQ(status(1), "");
}

// A record the recorder did not give (a failing disk, a recorder too slow to answer) shows nothing in its rows:
// not "Free space 0 KB", not the language of index 0, not what the refresh before read.
struct FailedReadCase {
    const char* name;
    SettingExport kind;
    int setting;
    std::vector<int> emptiedRows;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// list the raw bytes of the struct.
void PrintTo(const FailedReadCase& value, std::ostream* out) {
    *out << value.name;
}

class SystemOverviewFailedRead : public SystemOverviewPageTest,
                                 public ::testing::WithParamInterface<FailedReadCase> {};

TEST_P(SystemOverviewFailedRead, EmptiesItsRowsAndLeavesTheOthersAsRead) {
    // Every row needs a text before the refusal, or an emptied row could not be told from one that
    // never had a value. The language needs the capability file for that, and both interfaces get
    // a static address.
    placeSystemCapability();
    holdDisks({{1, 900, 3}});
    holdLanguage(0);
    holdClock();
    NetworkSettingRecord network{};
    for (auto& interface : network.interfaces) {
        interface.basics.addressMode = 1;
        FixedTextField::write(interface.staticAddress.ipAddress, QStringLiteral("192.0.2.40"));
    }
    holdNetwork(network);
    refresh();
    std::vector<QString> read;
    for (int row = 0; row < 5; ++row) {
        read.push_back(status(row));
        ASSERT_FALSE(read.back().isEmpty()) << row;
    }

    // Replaces just the one answer. The other reads are still scripted as before, so their rows
    // can be compared with the texts kept from the first refresh.
    answer(GetParam().kind, GetParam().setting, SettingScript::answering(KYVCODE_E_FAILURE));
    refresh();

    ASSERT_EQ(view()->model()->rowCount(), 5);
    for (int row = 0; row < 5; ++row) {
        const bool emptied = std::find(GetParam().emptiedRows.begin(), GetParam().emptiedRows.end(), row) !=
                             GetParam().emptiedRows.end();
        EXPECT_EQ(status(row), emptied ? QString() : read[size_t(row)]) << row;
    }
}

// The free space in row 4 needs both disk reads, so refusing either one empties it. The network
// record feeds two rows, 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Records, SystemOverviewFailedRead,
    ::testing::Values(FailedReadCase{"DiskListHeader", SettingExport::Get, kDiskListSetting + 1, {4}},
                      FailedReadCase{"DiskEntries", SettingExport::Get, kDiskListSetting, {4}},
                      FailedReadCase{"Configuration", SettingExport::Get, kConfigurationSetting, {0}},
                      FailedReadCase{"Network", SettingExport::Get, 1200000, {2, 3}}),
    [](const ::testing::TestParamInfo<FailedReadCase>& info) { return std::string(info.param.name); });

// Mode 3 shows the current address, as mode 2 does. Mode 9 is unknown, and its row stays empty
// although the record holds a static address.
TEST_F(SystemOverviewPageTest, AnInterfaceOfAnUnknownModeShowsNoAddress) {
    NetworkSettingRecord network{};
    network.interfaces[0].basics.addressMode = 3;
    FixedTextField::write(network.interfaces[0].currentAddress.ipAddress, QStringLiteral("203.0.113.5"));
    network.interfaces[1].basics.addressMode = 9;
    FixedTextField::write(network.interfaces[1].staticAddress.ipAddress, QStringLiteral("192.0.2.40"));
    holdNetwork(network);

    refresh();

    EXPECT_EQ(status(2), "203.0.113.5");
    EXPECT_EQ(status(3), "");
}

// `reported` is the count in the header, kept apart from the number of `disks` so that the two can
// disagree.
struct FreeSpaceCase {
    const char* name;
    std::vector<Disk> disks;
    int32_t reported;
    const char* shown;
};

class SystemOverviewFreeSpace : public SystemOverviewPageTest,
                                public ::testing::WithParamInterface<FreeSpaceCase> {};

TEST_P(SystemOverviewFreeSpace, SumsTheSingleDisksInTheLargestUnit) {
    holdDisks(GetParam().disks, GetParam().reported);
    refresh();
    EXPECT_EQ(status(4), QString::fromUtf8(GetParam().shown));
}

// Twelve disks of 1 GB, then eight of 5 TB up to the twentieth. Were a later disk counted, both
// the sum and the unit would change, so "12 GB" proves that neither is touched.
std::vector<Disk> twelveGigabytesThenTerabytes() {
    std::vector<Disk> disks(12, Disk{1, 1, 3});
    disks.resize(20, Disk{1, 5, 4});
    return disks;
}

// The largest unit among the counted disks is used and the rest is cut off. 900 GB and 512 MB stay
// 900 GB; 1 TB and 2047 GB make 2 TB, as 2047 / 1024 gives one whole TB. 2048 of unit 0 count as
// MB, and 1024 KB add one more, giving 2049 MB. With no single disk, or with a negative count, the
// text is "Free space 0 KB".
INSTANTIATE_TEST_SUITE_P(
    Disks, SystemOverviewFreeSpace,
    ::testing::Values(
        FreeSpaceCase{"GigabytesAndMegabytes", {{1, 900, 3}, {1, 512, 2}}, 2, "Free space 900 GB"},
        FreeSpaceCase{"TerabytesTakeWholeGigabytes", {{1, 1, 4}, {1, 2047, 3}}, 2, "Free space 2 TB"},
        FreeSpaceCase{"NoSingleDisk", {{0, 900, 3}, {2, 7, 4}}, 2, "Free space 0 KB"},
        FreeSpaceCase{"OtherUnitsCountAsMegabytes", {{1, 2048, 0}, {1, 1024, 1}}, 2, "Free space 2049 MB"},
        FreeSpaceCase{"KilobytesAlone", {{1, 700, 1}}, 1, "Free space 700 KB"},
        FreeSpaceCase{"OnlyTheFirstTwelveOfTwenty", twelveGigabytesThenTerabytes(), 20, "Free space 12 GB"},
        FreeSpaceCase{"ANegativeCount", {{1, 900, 3}}, -3, "Free space 0 KB"}),
    [](const ::testing::TestParamInfo<FreeSpaceCase>& info) { return std::string(info.param.name); });

struct LanguageCase {
    const char* name;
    int32_t index;
    const char* shown;
};

class SystemOverviewLanguage : public SystemOverviewPageTest,
                               public ::testing::WithParamInterface<LanguageCase> {};

// The index picks from the languages in the capability file, where 2 is the last. An index of 3 or
// -1 gives an empty text, not the nearest entry.
TEST_P(SystemOverviewLanguage, IsTheCapabilitysEntryAtTheRecordsIndex) {
    placeSystemCapability();
    holdLanguage(GetParam().index);
    refresh();
    EXPECT_EQ(status(0), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, SystemOverviewLanguage,
    ::testing::Values(LanguageCase{"First", 0, "English"}, LanguageCase{"Last", 2, "Français"},
                      LanguageCase{"PastTheList", 3, ""}, LanguageCase{"Negative", -1, ""}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The record is read and its index is valid, but with no capability file in the cache there is no
// list to look it up in.
TEST_F(SystemOverviewPageTest, WithoutACapabilityFileTheLanguageIsEmpty) {
    holdLanguage(0);
    refresh();
    EXPECT_EQ(status(0), "");
}

TEST_F(SystemOverviewPageTest, EachSettingButtonAsksForThePageOfItsRow) {
    page->show();
    refresh();
    QSignalSpy asked(page.get(), &UiFormObject::changedSettingChildSignal);
    // The signal's two arguments, row by row. The language and clock rows ask for the same page;
    // the two network rows share the first number and differ in the second, which tells the
    // interfaces apart.
    const std::vector<QList<QVariant>> expected = {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {2, 0}};

    for (int row = 0; row < 5; ++row) {
        QPushButton* button = settingButton(row);
        ASSERT_NE(button, nullptr) << row;
        EXPECT_EQ(button->text(), "Setting");
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ASSERT_EQ(asked.size(), 5);
    // The clicks went from top to bottom, so the signal at position `row` belongs to that row's
    // button; the size check before this rules out extra or lost signals.
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(asked.at(row), expected[size_t(row)]) << row;
    }
}

TEST_F(SystemOverviewPageTest, TheTableIsFittedToItsCells) {
    page->show();
    refresh();
    int width = 0;
    for (int column = 0; column < 3; ++column) {
        width += view()->columnWidth(column);
    }
    int height = 0;
    for (int row = 0; row < 5; ++row) {
        height += view()->rowHeight(row);
    }
    // The table takes exactly its cells plus 10 each way and the widget around it plus 1, so both
    // sizes follow from the row heights and column widths summed above.
    EXPECT_EQ(view()->size(), QSize(width + 10, height + 10));
    EXPECT_EQ(namedChild<QWidget>(*page, "widget")->size(), QSize(width + 1, height + 1));
}

} // namespace
} // namespace setuptest
