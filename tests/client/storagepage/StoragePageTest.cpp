// The storage page driven as an operator drives it, against scripted disk lists of the settings library's
// stand-in behind the real command gate and connection manager.
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FramedSetupArea.h"
#include "LoadErrorTexts.h"
#include "ModalBoxAnswerer.h"
#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/RegisterSetupPages.h"
#include "setup/SetupPageRegistry.h"
#include "setup/UiSetupButtonWidget.h"
#include "setup/system/UiSystemStroageSettingForm.h"
#include "widgets/UiProgressBarDialog.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// The requests of one complete refresh in their order: for both lists the header with the count
// comes first, then the entries. Tests compare the whole sequence, so an extra, missing or swapped
// request fails them.
const Names kStorageReads = {"get 1100001", "get 1100000", "get 1440001", "get 1440000"};
const QString kAskApply = QStringLiteral(
    "You have arleady modified configuration! Do you want to apply modification before you leave this page?");
const QString kDayRange = QStringLiteral("Please enter an integer between 1 and 365");

// The part of a disk that the tests vary. The level decides the table: 1 shows up in the used
// table and 2 in the RAID table, while the free table is filled here from level 0 disks of the
// second list.
struct Disk {
    int32_t id;
    const char* name;
    int32_t level;
};

DiskEntry diskEntry(const Disk& disk) {
    DiskEntry entry{};
    entry.id = disk.id;
    // The entry starts zeroed and the copy stops one byte before the end, so the name stays
    // terminated even if it had to be cut.
    std::strncpy(entry.name, disk.name, sizeof(entry.name) - 1);
    entry.k120t112 = disk.level;
    entry.status = 1;
    entry.capacityUnit = 3;
    entry.k32 = 500;
    return entry;
}

// Record switch 1 with 30 days, events off (90 days), overwrite on; the unused words carry marks.
StorageOptions readOptions() {
    // By index, words 1 and 2 are the record switch and its days, 3 and 4 the same for events, and
    // 5 is the overwrite switch. The marks 7, 8 and 9 in words 0, 6 and 7 let a test see that the
    // page sends back what it does not show.
    return StorageOptions{7, 1, 30, 0, 90, 1, 8, 9};
}

// Views copied request bytes as 32-bit words, so that sent options can be compared with a plain
// list. The division rounds down: 32 bytes give 8 words, and bytes short of a full word at the end
// are dropped.
std::vector<int32_t> wordsOf(const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> words(bytes.size() / sizeof(int32_t));
    std::memcpy(words.data(), bytes.data(), words.size() * sizeof(int32_t));
    return words;
}

// Holds one shown page per test over scripted answers. A test scripts the reads, refreshes, marks
// the call list, acts on the widgets and then compares the calls made since the mark with the
// state of the page.
class StoragePageTest : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        // The pages' failure boxes go through the presenter the program registers with its pages.
        registerSetupPages();
        loadErrorTexts(QStringLiteral(ENGLISH_TRANSLATION_FILE));
        // The device is selected and the set request is scripted before the page exists, so the
        // page never runs without either.
        setCurrentSetupDevice(a.dvrId);
        SettingScript applied = SettingScript::answering(KYVCODE_S_OKAY);
        applied.secondCopySize = sizeof(StorageOptions);
        answer(SettingExport::Set, 1100002, applied);
        page = std::make_unique<UiSystemStroageSettingForm>();
        page->show();
    }
    void TearDown() override {
        // The page is destroyed before the base fixture takes down what the page works on.
        page.reset();
        SetupRequestFixture::TearDown();
    }

    // Scripts the four reads of a refresh, in the order of kStorageReads. The lambdas capture
    // copies because they run later, during the refresh, when the arguments of this call are gone.
    // A diskHeaderResult of 0 makes the first read fail. Calling it again replaces the earlier
    // answers.
    void script(const std::vector<Disk>& disks, const std::vector<Disk>& arrays,
                StorageOptions options = readOptions(), int diskHeaderResult = 1) {
        answer(SettingExport::Get, 1100001, diskHeaderResult, [count = int32_t(disks.size())](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = count;
        });
        answer(SettingExport::Get, 1100000, 1, [disks, options](void*, void* record) {
            auto* storage = static_cast<StorageRecord*>(record);
            for (size_t index = 0; index < disks.size(); ++index) {
                // Writes into entries that the caller of the request provides, so the count given
                // by the header answer above must equal the number of disks written here.
                static_cast<DiskEntry*>(storage->disks.entries)[index] = diskEntry(disks[index]);
            }
            storage->options = options;
        });
        answer(SettingExport::Get, 1440001, 1, [count = int32_t(arrays.size())](void*, void* header) {
            static_cast<SettingListHeader*>(header)->count = count;
        });
        // The record of the second list is just a list header with its entries; the options come
        // with the first list alone.
        answer(SettingExport::Get, 1440000, 1, [arrays](void*, void* header) {
            for (size_t index = 0; index < arrays.size(); ++index) {
                static_cast<DiskEntry*>(static_cast<SettingListHeader*>(header)->entries)[index] =
                    diskEntry(arrays[index]);
            }
        });
    }

    // Scripts one single disk, one RAID member and one free disk and refreshes; the calls start afresh.
    void refreshWithThreeDisks() {
        script({{1, "disk-a", 1}, {2, "raid-a", 2}}, {{3, "disk-c", 0}});
        page->refreshSetting();
        markCalls();
    }

    Names callsSinceRefresh() const { return callNamesSinceMark(); }

    template <typename T> T* child(const char* name) const { return namedChild<T>(*page, name); }
    QLineEdit* recordDays() const { return child<QLineEdit>("deleteRecordLineEdit"); }
    QPushButton* applyButton() const { return child<QPushButton>("applyPushButton"); }
    QPushButton* cancelButton() const { return child<QPushButton>("cancelPushButton"); }
    QTableView* usedView() const { return child<QTableView>("storageUsedTableView"); }
    QTableView* freeView() const { return child<QTableView>("storageFreeTableView"); }
    QTableView* raidView() const { return child<QTableView>("storageRaidTableView"); }

    // Types as an operator does: the keys pass through the field's input check, which setText
    // would bypass, and the selection makes them replace the old days.
    void typeRecordDays(const QString& text) {
        recordDays()->selectAll();
        QTest::keyClicks(recordDays(), text);
    }

    std::unique_ptr<UiSystemStroageSettingForm> page;
};

TEST_F(StoragePageTest, ShowsTheSystemStorageTabAloneWithItsToolsOff) {
    const auto* tabs = child<QTabWidget>("storageTabWidget");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "System Storage");
    EXPECT_EQ(tabs->currentIndex(), 0);
    for (const char* name : {"addUsedPushButton", "removUsedPushButton", "applyPushButton", "cancelPushButton"}) {
        EXPECT_FALSE(child<QPushButton>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(child<QCheckBox>("overWriteEnalbeCheckBox")->isEnabled());
    const auto* single = child<QRadioButton>("singleRadioButton");
    EXPECT_TRUE(single->isChecked());
    EXPECT_FALSE(single->isEnabled());
    for (int column = 0; column < 10; ++column) {
        // The hidden columns still carry data: other tests read the disk's id from column 0.
        const bool hidden = column == 0 || column == 1 || column == 8 || column == 9;
        EXPECT_EQ(usedView()->isColumnHidden(column), hidden) << column;
    }
    EXPECT_FALSE(child<QPushButton>("hdCalculatorPushButton")->isHidden());
    EXPECT_TRUE(child<QPushButton>("removUsedPushButton")->isHidden());
    EXPECT_TRUE(child<QPushButton>("addStroageuPushButton_2")->isHidden());
    EXPECT_FALSE(child<QPushButton>("swKeyboardPushButton")->icon().isNull());
    EXPECT_EQ(child<QPushButton>("swKeyboardPushButton")->focusPolicy(), Qt::NoFocus);

    for (const char* name : {"deleteRecordLineEdit", "deleteEventLineEdit"}) {
        auto* field = child<QLineEdit>(name);
        // A disabled field takes no keys, so it is switched on before typing.
        field->setEnabled(true);
        QTest::keyClicks(field, "1000");
        // The fourth digit is refused, so "1000" stops at "100"; below, the letter in "4x2" is
        // dropped and "42" remains.
        EXPECT_EQ(field->text(), "100") << name;
        field->clear();
        QTest::keyClicks(field, "4x2");
        EXPECT_EQ(field->text(), "42") << name;
    }
}

TEST_F(StoragePageTest, ThePageRegistryMakesThisPage) {
    // SetUp has registered the pages already, so this also requires that a second registration
    // does no harm.
    registerSetupPages();
    std::unique_ptr<UiFormObject> made(createSetupPage("UiSystemStroageSettingForm"));
    // The cast gives null both for a page of another type and for no page, so one check covers
    // both.
    EXPECT_NE(dynamic_cast<UiSystemStroageSettingForm*>(made.get()), nullptr);
}

TEST_F(StoragePageTest, ARefreshReadsBothListsAndShowsTheOptions) {
    refreshWithThreeDisks();

    // Compares the calls from the start of the test, not from the mark, so it also shows that
    // building and showing the page sent no request.
    EXPECT_EQ(callNames(), kStorageReads);
    EXPECT_EQ(usedView()->model()->rowCount(), 1);
    EXPECT_EQ(usedView()->model()->index(0, 0).data().toString(), "1");
    EXPECT_EQ(raidView()->model()->rowCount(), 1);
    EXPECT_EQ(raidView()->model()->index(0, 0).data().toString(), "2");
    EXPECT_EQ(freeView()->model()->rowCount(), 1);
    EXPECT_EQ(freeView()->model()->index(0, 0).data().toString(), "3");
    EXPECT_TRUE(child<QCheckBox>("deleteRecordedDataCheckBox")->isChecked());
    EXPECT_EQ(recordDays()->text(), "30");
    EXPECT_TRUE(recordDays()->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("deleteEventAndAlarmCheckBox")->isChecked());
    EXPECT_FALSE(child<QLineEdit>("deleteEventLineEdit")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("deleteEventLineEdit")->text(), "90");
    EXPECT_TRUE(child<QCheckBox>("overWriteEnalbeCheckBox")->isChecked());
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_FALSE(page->isModified());
}

TEST_F(StoragePageTest, AFailedDiskListReadSendsNothingMoreAndEmptiesTheStorageTables) {
    refreshWithThreeDisks();
    // The last argument makes the header read fail. The tables were filled by the refresh before,
    // so rows of 0 below mean that the old disks were cleared.
    script({{1, "disk-a", 1}}, {}, readOptions(), 0);

    page->refreshSetting();

    EXPECT_EQ(callsSinceRefresh(), Names{"get 1100001"});
    EXPECT_EQ(usedView()->model()->rowCount(), 0);
    EXPECT_EQ(raidView()->model()->rowCount(), 0);
}

// A disk list the recorder did not give whole (its header or its entries failed, a recorder too slow to
// answer) shows the page's failure state: no disk, no retention value of an earlier read nor zero days, and
// nothing to apply; the next good read brings everything back.
class StoragePageFailedRead : public StoragePageTest, public ::testing::WithParamInterface<int> {};

TEST_P(StoragePageFailedRead, LeavesTheTableAndOptionsEmptyAndOff) {
    refreshWithThreeDisks();
    // Replaces one of the two answers for the disk list, the header or the entries, after a good
    // refresh has filled the page; otherwise empty fields would prove nothing.
    answer(SettingExport::Get, GetParam(), SettingScript::answering(KYVCODE_E_FAILURE));

    page->refreshSetting();

    EXPECT_EQ(usedView()->model()->rowCount(), 0);
    EXPECT_FALSE(usedView()->isEnabled());
    EXPECT_FALSE(child<QWidget>("groupBox_2")->isEnabled());
    for (const char* name : {"deleteRecordedDataCheckBox", "deleteEventAndAlarmCheckBox", "overWriteEnalbeCheckBox"}) {
        EXPECT_FALSE(child<QCheckBox>(name)->isChecked()) << name;
    }
    for (const char* name : {"deleteRecordLineEdit", "deleteEventLineEdit"}) {
        EXPECT_EQ(child<QLineEdit>(name)->text(), QString()) << name;
    }
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_FALSE(page->isModified());

    // Scripts good answers again, which also replaces the failing one, and so checks that the
    // failure state is left completely.
    refreshWithThreeDisks();
    EXPECT_EQ(usedView()->model()->rowCount(), 1);
    EXPECT_TRUE(usedView()->isEnabled());
    EXPECT_TRUE(child<QWidget>("groupBox_2")->isEnabled());
    EXPECT_EQ(recordDays()->text(), "30");
    EXPECT_TRUE(recordDays()->isEnabled());
}

// Names the cases by the request that fails, so that a failed run reads "Header" or "Entries"
// instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Requests, StoragePageFailedRead, ::testing::Values(1100001, 1100000),
                         [](const auto& info) { return info.param == 1100001 ? "Header" : "Entries"; });

TEST_F(StoragePageTest, TheUsedTableIsFittedToTheSetupAreaLessItsMargin) {
    FramedSetupArea window;
    UiGlobalHolder::getInstance()->setMainWindow(&window);
    window.frame.resize(300, 400);
    refreshWithThreeDisks();
    // The narrow frame sets the limit: 300 less a margin of 100 gives 200.
    EXPECT_EQ(usedView()->minimumWidth(), 200);

    window.frame.resize(5000, 400);
    page->resizeTables();
    int columns = 0;
    for (int column = 0; column < usedView()->model()->columnCount(); ++column) {
        columns += usedView()->columnWidth(column);
    }
    // With a frame of 5000 the columns set the limit instead: the table asks for their summed
    // width plus 5 and does not spread over the free space.
    EXPECT_EQ(usedView()->minimumWidth(), columns + 5);
    EXPECT_EQ(child<QTabWidget>("storageTabWidget")->currentIndex(), 0);
    // The holder would otherwise keep a pointer to a window that dies with this test. The checks
    // above are EXPECTs, so a failed one does not skip this line.
    UiGlobalHolder::getInstance()->setMainWindow(nullptr);
}

// One case: the levels of the scripted disks, one disk per value, and whether the RAID 10 choice
// is to be visible.
struct RaidTenCase {
    std::vector<int32_t> levels;
    bool shown;
};

class StoragePageRaidTen : public StoragePageTest, public ::testing::WithParamInterface<RaidTenCase> {};

TEST_P(StoragePageRaidTen, IsOfferedFromFourDisksOfTheSingleOrFreeLevel) {
    std::vector<Disk> disks;
    for (int32_t level : GetParam().levels) {
        // The size is read before the disk is added, so the ids run 1, 2, 3 and so on.
        disks.push_back({int32_t(disks.size() + 1), "disk", level});
    }
    script(disks, {});

    page->refreshSetting();

    EXPECT_EQ(child<QRadioButton>("raid10RadioButton_2")->isHidden(), !GetParam().shown);
}

// The first case has four disks of level 0 or 1. The third has five disks, but just three of them
// count, as levels 2 and 3 do not; so the number of disks alone is not enough.
INSTANTIATE_TEST_SUITE_P(Levels, StoragePageRaidTen,
                         ::testing::Values(RaidTenCase{{0, 1, 1, 0}, true}, RaidTenCase{{1, 1, 1}, false},
                                           RaidTenCase{{1, 2, 1, 3, 1}, false}, RaidTenCase{{}, false}));

TEST_F(StoragePageTest, ApplySendsTheEditedOptionsThenReadsTheStorageAgain) {
    refreshWithThreeDisks();

    typeRecordDays("45");
    EXPECT_TRUE(applyButton()->isEnabled());
    EXPECT_TRUE(cancelButton()->isEnabled());
    EXPECT_TRUE(page->isModified());
    QTest::mouseClick(applyButton(), Qt::LeftButton);

    // A successful apply is followed by a full refresh: first the set request, then the four
    // reads.
    Names expected{"set 1100002"};
    expected.insert(expected.end(), kStorageReads.begin(), kStorageReads.end());
    EXPECT_EQ(callsSinceRefresh(), expected);
    // Word 2 alone differs from what was read, 45 instead of 30; the marks 7, 8 and 9 go back
    // unchanged.
    EXPECT_EQ(wordsOf(onlyCall(SettingExport::Set, 1100002).secondBytes),
              (std::vector<int32_t>{7, 1, 45, 0, 90, 1, 8, 9}));
    EXPECT_FALSE(page->isModified());
    EXPECT_FALSE(applyButton()->isEnabled());
}

TEST_F(StoragePageTest, CancelShowsTheReadValuesAgainWithoutARequest) {
    refreshWithThreeDisks();
    typeRecordDays("45");
    // A second edit of another kind, so that cancelling has to undo more than the text field.
    QTest::mouseClick(child<QCheckBox>("overWriteEnalbeCheckBox"), Qt::LeftButton);

    QTest::mouseClick(cancelButton(), Qt::LeftButton);

    EXPECT_EQ(recordDays()->text(), "30");
    // The old values come from what the page kept of the last read, not from the recorder.
    EXPECT_TRUE(callsSinceRefresh().empty());
    EXPECT_FALSE(applyButton()->isEnabled());
    EXPECT_FALSE(cancelButton()->isEnabled());
    EXPECT_FALSE(page->isModified());
}

TEST_F(StoragePageTest, TheCheckBoxesMarkThePageModifiedAndSwitchTheirDayFields) {
    refreshWithThreeDisks();
    auto* events = child<QCheckBox>("deleteEventAndAlarmCheckBox");

    QTest::mouseClick(events, Qt::LeftButton);
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(child<QLineEdit>("deleteEventLineEdit")->isEnabled());
    QTest::mouseClick(child<QCheckBox>("deleteRecordedDataCheckBox"), Qt::LeftButton);
    EXPECT_FALSE(recordDays()->isEnabled());
    QTest::mouseClick(applyButton(), Qt::LeftButton);

    const std::vector<int32_t> sent = wordsOf(onlyCall(SettingExport::Set, 1100002).secondBytes);
    // The two switches have changed places, but both day values are sent as before: switching a
    // field off does not clear its 30 days.
    EXPECT_EQ(sent, (std::vector<int32_t>{7, 0, 30, 1, 90, 1, 8, 9}));
}

// One answer to the question on leaving, with what must follow: whether a set request goes out,
// what the day field shows and whether the page still counts as modified.
struct LeaveCase {
    QMessageBox::StandardButton answer;
    bool sendsOptions;
    const char* daysAfter;
    bool modifiedAfter;
};

class StoragePageLeaving : public StoragePageTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(StoragePageLeaving, BackAsksWhetherToApplyTheEdits) {
    refreshWithThreeDisks();
    typeRecordDays("45");
    // Has to exist before the slot runs: the box is modal, and the slot does not return until the
    // box has been answered.
    ModalBoxAnswerer boxes(GetParam().answer);

    page->on_backToRootPushButton_2_clicked();

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Apply");
    EXPECT_EQ(boxes.boxes()[0].text, kAskApply);
    EXPECT_EQ(boxes.boxes()[0].buttons.size(), 3);
    const Names calls = callsSinceRefresh();
    EXPECT_EQ(!calls.empty() && calls.front() == "set 1100002", GetParam().sendsOptions);
    // Where no options are to be sent, this requires an empty call list, so neither a set nor a
    // read went out.
    EXPECT_EQ(GetParam().sendsOptions ? calls.size() : 0u, calls.size());
    EXPECT_EQ(recordDays()->text(), GetParam().daysAfter);
    EXPECT_EQ(page->isModified(), GetParam().modifiedAfter);
}

// Yes sends 45 and still ends with "30", because the scripted recorder answers the following read
// with its old options. No goes back to "30" without a request, and Cancel keeps the typed 45 and
// the modified state.
INSTANTIATE_TEST_SUITE_P(Answers, StoragePageLeaving,
                         ::testing::Values(LeaveCase{QMessageBox::Yes, true, "30", false},
                                           LeaveCase{QMessageBox::No, false, "30", false},
                                           LeaveCase{QMessageBox::Cancel, false, "45", true}));

TEST_F(StoragePageTest, ATabChangeAnsweredWithCancelStaysOnTheFirstTab) {
    refreshWithThreeDisks();
    typeRecordDays("45");
    ModalBoxAnswerer boxes(QMessageBox::Cancel);

    // The page shows a single tab, so no click can lead to index 1; the slot is called directly.
    page->on_storageTabWidget_currentChanged(1);

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(child<QTabWidget>("storageTabWidget")->currentIndex(), 0);
    EXPECT_TRUE(page->isModified());
    EXPECT_TRUE(callsSinceRefresh().empty());
    // Unmodified, the page asks nothing.
    page->on_cancelPushButton_clicked();
    ModalBoxAnswerer none;
    page->on_backToRootPushButton_2_clicked();
    EXPECT_TRUE(none.boxes().isEmpty());
}

// One apply attempt: the state of both check boxes, the text of both day fields and whether the
// page must refuse it.
struct DayFieldCase {
    bool recordChecked;
    bool eventChecked;
    const char* recordText;
    const char* eventText;
    bool refused;
};

class StoragePageDayFields : public StoragePageTest, public ::testing::WithParamInterface<DayFieldCase> {};

// A checked field out of 1 to 365 is refused; an unchecked one goes out as it reads, empty as 0.
TEST_P(StoragePageDayFields, ApplyRefusesACheckedFieldOutOfRange) {
    refreshWithThreeDisks();
    const DayFieldCase& c = GetParam();
    child<QCheckBox>("deleteRecordedDataCheckBox")->setChecked(c.recordChecked);
    child<QCheckBox>("deleteEventAndAlarmCheckBox")->setChecked(c.eventChecked);
    // setText does not ask the field's input check, so texts such as "0" and "400" reach the check
    // made on apply.
    recordDays()->setText(QString::fromLatin1(c.recordText));
    child<QLineEdit>("deleteEventLineEdit")->setText(QString::fromLatin1(c.eventText));
    ModalBoxAnswerer boxes;

    // A click on a disabled button would do nothing. The cases all differ from the read options,
    // 30 days on and 90 days off, in at least one value, and that edit enables Apply.
    QTest::mouseClick(applyButton(), Qt::LeftButton);

    if (c.refused) {
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, "Caution");
        EXPECT_EQ(boxes.boxes()[0].text, kDayRange);
        // The refusal comes before any request, and the edits stay so that they can be corrected.
        EXPECT_TRUE(callsSinceRefresh().empty());
        EXPECT_TRUE(applyButton()->isEnabled());
        EXPECT_TRUE(page->isModified());
        return;
    }
    EXPECT_TRUE(boxes.boxes().isEmpty());
    const std::vector<int32_t> sent = wordsOf(onlyCall(SettingExport::Set, 1100002).secondBytes);
    // Words 2 and 4 of the options are the days for recordings and for events.
    EXPECT_EQ(sent[2], QString::fromLatin1(c.recordText).toInt());
    EXPECT_EQ(sent[4], QString::fromLatin1(c.eventText).toInt());
}

// The refused cases cover an empty field, 0 below the range and 400 above it, the last beside a
// valid 365 so that one good field does not excuse the other. The accepted ones cover two
// unchecked empty fields and both ends of the range, 1 and 365.
INSTANTIATE_TEST_SUITE_P(Fields, StoragePageDayFields,
                         ::testing::Values(DayFieldCase{true, false, "", "90", true},
                                           DayFieldCase{true, false, "0", "90", true},
                                           DayFieldCase{false, true, "30", "", true},
                                           DayFieldCase{true, true, "365", "400", true},
                                           DayFieldCase{false, false, "", "", false},
                                           DayFieldCase{true, true, "1", "365", false}));

TEST_F(StoragePageTest, AFailedApplyKeepsTheEditsAndShowsTheCodesText) {
    refreshWithThreeDisks();
    SettingScript refused = SettingScript::answering(static_cast<KyvCode>(4001503));
    // The new script replaces the one from SetUp together with its copy size, so the size is set
    // again.
    refused.secondCopySize = sizeof(StorageOptions);
    answer(SettingExport::Set, 1100002, refused);
    typeRecordDays("45");
    ModalBoxAnswerer boxes;

    QTest::mouseClick(applyButton(), Qt::LeftButton);

    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Caution");
    EXPECT_EQ(boxes.boxes()[0].text, "503 Service Unavailable");
    // No read follows a failed set; a refresh here would overwrite the edits that the checks below
    // expect to find.
    EXPECT_EQ(callsSinceRefresh(), Names{"set 1100002"});
    EXPECT_TRUE(applyButton()->isEnabled());
    EXPECT_TRUE(cancelButton()->isEnabled());
    EXPECT_TRUE(page->isModified());
    EXPECT_EQ(recordDays()->text(), "45");
}

// Adds scripted disk actions to the page: as the tests below show, 71 starts a format, 72 ends it
// and 60 removes a used disk. The page begins with disk 1 in use and disks 7 and 12 free, in rows
// 0 and 1 of the free table.
class StoragePageTools : public StoragePageTest {
protected:
    void SetUp() override {
        StoragePageTest::SetUp();
        for (int action : {71, 72, 60}) {
            SettingScript recorded = SettingScript::answering(KYVCODE_S_OKAY);
            // Keeps a copy of the disk entry passed as first argument, which entryOf turns back
            // into a DiskEntry.
            recorded.firstCopySize = sizeof(DiskEntry);
            answer(SettingExport::Action, action, recorded);
        }
        script({{1, "disk-a", 1}}, {{7, "usb-1", 0}, {12, "disk-b", 0}});
        page->refreshSetting();
        markCalls();
    }

    // Gives null for a row without a button, since indexWidget returns just what was set on the
    // cell.
    QWidget* formatCell(int row) const {
        return freeView()->indexWidget(freeView()->model()->index(row, 7));
    }

    static DiskEntry entryOf(const SettingCall& call) {
        DiskEntry entry{};
        EXPECT_EQ(call.firstBytes.size(), sizeof(entry));
        // Copies no more than both sides hold, so a call with a wrong size is reported by the
        // check above and not read past its end.
        std::memcpy(&entry, call.firstBytes.data(), std::min(call.firstBytes.size(), sizeof(entry)));
        return entry;
    }

    // The Format button of disk-b, enabled as nothing on the page does, clicked and answered.
    void clickFormat(QMessageBox::StandardButton answer) {
        auto* cell = qobject_cast<UiSetupButtonWidget*>(formatCell(1));
        // A fatal failure ends this helper only, so its callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(cell, nullptr);
        cell->setEnabled(true);
        ModalBoxAnswerer boxes(answer);
        QTest::mouseClick(cell->getButton(), Qt::LeftButton);
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].title, "");
        EXPECT_EQ(boxes.boxes()[0].text, "Data will be deleted after format, are you sure to format?");
        EXPECT_EQ(boxes.boxes()[0].buttons.size(), 2);
    }

    // Finds the dialog among the program's top-level widgets, as the test has no pointer to it;
    // null if there is none.
    static UiProgressBarDialog* progressDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<UiProgressBarDialog*>(widget)) {
                return dialog;
            }
        }
        return nullptr;
    }
};

TEST_F(StoragePageTools, OnlyDisksThatAreNoUsbDrivesGetADisabledFormatButton) {
    ASSERT_EQ(freeView()->model()->rowCount(), 2);
    EXPECT_EQ(formatCell(0), nullptr);
    auto* cell = qobject_cast<UiSetupButtonWidget*>(formatCell(1));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isEnabled());
    EXPECT_EQ(cell->getButton()->text(), "Format");
    // The button carries the disk's id, 12, and not its row, 1.
    EXPECT_EQ(cell->getButton()->property("index").toInt(), 12);
}

TEST_F(StoragePageTools, FormatAsksFirstAndItsCancelEndsTheFormatAndClosesTheDialog) {
    ASSERT_NO_FATAL_FAILURE(clickFormat(QMessageBox::Cancel));
    // Declining the question must leave the recorder alone; the second round below answers Yes to
    // the same question.
    EXPECT_TRUE(callsSinceRefresh().empty());

    ASSERT_NO_FATAL_FAILURE(clickFormat(QMessageBox::Yes));
    const SettingCall format = onlyCall(SettingExport::Action, 71);
    EXPECT_EQ(entryOf(format).id, 12);
    EXPECT_STREQ(entryOf(format).name, "disk-b");
    UiProgressBarDialog* dialog = progressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->findChild<QLabel*>("label_3")->text(), "0%");

    QPushButton* cancel = nullptr;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // Keeps a button that reads "Cancel" and can be seen; a hidden one of the same text could
        // not be clicked.
        cancel = button->text() == "Cancel" && button->isVisible() ? button : cancel;
    }
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);

    EXPECT_EQ(callsSinceRefresh(), (Names{"action 71", "action 72"}));
    // The cancel passes the same first argument as the format call it ends.
    EXPECT_EQ(onlyCall(SettingExport::Action, 72).first, format.first);
    EXPECT_FALSE(dialog->isVisible());
    // A second cancel has no format left to end.
    page->onCancelFormatclicked();
    EXPECT_EQ(callsSinceRefresh().size(), 2u);
}

TEST_F(StoragePageTools, ClicksSelectAndUnselectAUsedRow) {
    // Columns 0 and 1 are hidden and have no area to click, so column 2 is the first that can be
    // hit. The point is in viewport coordinates, which is why the clicks go to the viewport.
    const QPoint row = usedView()->visualRect(usedView()->model()->index(0, 2)).center();
    auto* remove = child<QPushButton>("removUsedPushButton");

    QTest::mouseClick(usedView()->viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(usedView()->selectionModel()->hasSelection());
    EXPECT_TRUE(remove->isEnabled());
    // The same click on a selected row takes the selection away, and the third click below selects
    // it again; the remove button follows each time.
    QTest::mouseClick(usedView()->viewport(), Qt::LeftButton, {}, row);
    EXPECT_FALSE(usedView()->selectionModel()->hasSelection());
    EXPECT_FALSE(remove->isEnabled());
    QTest::mouseClick(usedView()->viewport(), Qt::LeftButton, {}, row);
    EXPECT_TRUE(remove->isEnabled());

    QFile log(QString::fromStdString(dataFolder.dataFile("PldLog/PldLog_1.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    const QString function = QStringLiteral("UiSystemStroageSettingForm::onUsedSelectionChanged");
    EXPECT_TRUE(text.contains(function + " ui->deleteUserPushButton->setEnabled true"));
    // The texts are matched to the letter, including the blank after "false".
    EXPECT_TRUE(text.contains(function + " ui->deleteUserPushButton->setEnabled false "));
    EXPECT_TRUE(text.contains("FUNC: " + function));
}

TEST_F(StoragePageTools, RemovingAUsedDiskAsksAndShowsAFailureThenRefreshes) {
    usedView()->selectRow(0);
    {
        // The inner block ends this answerer before another one, with a different answer, is made
        // below.
        ModalBoxAnswerer boxes(QMessageBox::Cancel);
        page->on_removUsedPushButton_clicked();
        ASSERT_EQ(boxes.boxes().size(), 1);
        EXPECT_EQ(boxes.boxes()[0].text, "Are you sure to delete selected HDD?");
    }
    EXPECT_TRUE(callsSinceRefresh().empty());
    // Declining also drops the selection, so the row has to be selected again for the second
    // attempt.
    EXPECT_FALSE(usedView()->selectionModel()->hasSelection());

    SettingScript refused = SettingScript::answering(static_cast<KyvCode>(4001503));
    refused.firstCopySize = sizeof(DiskEntry);
    answer(SettingExport::Action, 60, refused);
    usedView()->selectRow(0);
    ModalBoxAnswerer boxes(QMessageBox::Yes);
    page->on_removUsedPushButton_clicked();

    // The first box is the question, answered with Yes, and the second shows the text of the
    // refused action.
    ASSERT_EQ(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[1].text, "503 Service Unavailable");
    EXPECT_EQ(entryOf(onlyCall(SettingExport::Action, 60)).id, 1);
    Names expected{"action 60"};
    // Unlike a failed apply, a failed removal is followed by a full refresh, so the table shows
    // what the recorder really holds.
    expected.insert(expected.end(), kStorageReads.begin(), kStorageReads.end());
    EXPECT_EQ(callsSinceRefresh(), expected);
    EXPECT_FALSE(child<QPushButton>("removUsedPushButton")->isEnabled());
}

TEST_F(StoragePageTools, NothingIsRemovedWithoutASelection) {
    // Answers Yes, so a question asked by mistake would go on to send a request and be noticed
    // twice.
    ModalBoxAnswerer boxes(QMessageBox::Yes);
    page->on_removUsedPushButton_clicked();
    page->on_addUsedPushButton_clicked();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(callsSinceRefresh().empty());
}

TEST_F(StoragePageTools, ASelectedFreeDiskIsAddedToTheStorage) {
    // SetUp leaves action 59 without an answer, so the test that adds a disk scripts it itself.
    answer(SettingExport::Action, 59, SettingScript::answering(KYVCODE_S_OKAY));
    // Row 1 is disk-b; selecting it is what enables the add button.
    freeView()->selectRow(1);
    EXPECT_TRUE(child<QPushButton>("addUsedPushButton")->isEnabled());

    page->on_addUsedPushButton_clicked();

    Names expected{"action 59"};
    expected.insert(expected.end(), kStorageReads.begin(), kStorageReads.end());
    EXPECT_EQ(callsSinceRefresh(), expected);
    EXPECT_FALSE(child<QPushButton>("addUsedPushButton")->isEnabled());
}

TEST_F(StoragePageTools, TheStorageLevelGuardsKeepTheLevelTheDisksHave) {
    ModalBoxAnswerer boxes;
    page->on_raidRadioButton_3_clicked();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes()[0].title, "Delete");
    // The choice falls back to single, the level of the one disk in use, and the RAID widgets stay
    // off.
    EXPECT_TRUE(child<QRadioButton>("singleRadioButton")->isChecked());
    EXPECT_FALSE(child<QWidget>("raidWidget")->isEnabled());

    page->on_singleRadioButton_clicked();
    // Single is already in effect, so choosing it opens no further box and the count stays at 1.
    EXPECT_EQ(boxes.boxes().size(), 1);
}

} // namespace
} // namespace setuptest
