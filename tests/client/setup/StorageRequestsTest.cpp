// The storage requests and the system overview as the settings library sees them, and the storage actions
// that the operator is told about in a message box.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

#include "SetupRequestFixture.h"
#include "core/CurrentSetupDevice.h"
#include "core/IfGlobalObjects.h"
#include "interface/setup/common/IfSystemSetting.h"
#include "interface/setup/common/IfSystemStorageSetting.h"
#include "interface/shell/UiGlobalHolder.h"
#include "setup/RegisterSetupPages.h"

namespace setuptest {
namespace {

using Names = std::vector<std::string>;

// Copies at most one header, so a call captured with too few bytes fails the expectation and
// leaves the rest of the result zero instead of reading past the vector.
SettingListHeader headerOf(const std::vector<uint8_t>& bytes) {
    SettingListHeader header{};
    EXPECT_EQ(bytes.size(), sizeof(header));
    std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof(header)));
    return header;
}

// A header answer that keeps a copy of the header as it was sent and writes the count.
SettingScript headerAnswer(int result, int32_t count) {
    SettingScript script = SettingScript::answering(static_cast<KyvCode>(result));
    script.secondCopySize = sizeof(SettingListHeader);
    // The count goes straight into the caller's header, where the client finds it when it decides
    // whether and how to ask for the list itself.
    script.fill = [count](void*, void* header) { static_cast<SettingListHeader*>(header)->count = count; };
    return script;
}

// A list answer that gives the first entries these ids.
SettingScript entryAnswer(std::vector<int32_t> ids) {
    SettingScript script;
    script.fill = [ids](void*, void* header) {
        // The entries pointer is the client's own array, so the header must already refer to one
        // with room for all the ids. For the disk list the parameter is the whole record, which
        // works because its header stands at the start.
        auto* entries = static_cast<DiskEntry*>(static_cast<SettingListHeader*>(header)->entries);
        for (size_t index = 0; index < ids.size(); ++index) {
            entries[index].id = ids[index];
        }
    };
    return script;
}

// Made after the manager, as pages are.
class StorageRequests : public SetupRequestFixture {
protected:
    void SetUp() override {
        SetupRequestFixture::SetUp();
        storage = std::make_unique<IfSystemStorageSetting>();
    }

    std::unique_ptr<IfSystemStorageSetting> storage;
};

// Each list takes two requests: the header, which offers a capacity and brings back a count, and
// then the entries. The scripted ids let the test see which list and which position a search ends
// up in.
TEST_F(StorageRequests, StorageInfoReadsTheDiskListThenTheDiskArraysWithRoomFor256) {
    answer(SettingExport::Get, 1100001, headerAnswer(1, 3));
    answer(SettingExport::Get, 1100000, entryAnswer({7, 3, 7}));
    answer(SettingExport::Get, 1440001, headerAnswer(1, 1));
    answer(SettingExport::Get, 1440000, entryAnswer({40}));

    storage->getStorageInfo(a.dvrId);

    EXPECT_EQ(callNames(), (Names{"get 1100001", "get 1100000", "get 1440001", "get 1440000"}));
    EXPECT_EQ(headerOf(onlyCall(SettingExport::Get, 1100001).secondBytes).capacity, 256);
    EXPECT_EQ(headerOf(onlyCall(SettingExport::Get, 1440001).secondBytes).capacity, 256);
    const SettingCall list = onlyCall(SettingExport::Get, 1100000);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.second, storage->getDiskListRecord());
    auto* disks = static_cast<DiskEntry*>(storage->getDiskListRecord()->disks.entries);
    // Id 7 stands at positions 0 and 2, and the search must give the first of them. Id 40 exists
    // in the disk arrays alone, so findDisk() must not see it.
    EXPECT_EQ(storage->findDisk(7), &disks[0]);
    EXPECT_EQ(storage->findDisk(3), &disks[1]);
    EXPECT_EQ(storage->findDisk(40), nullptr);
    EXPECT_EQ(storage->findDiskArrayEntry(40),
              static_cast<DiskEntry*>(storage->getDiskArrayListRecord()->entries));
}

TEST_F(StorageRequests, AFailedHeaderRequestLeavesNoDisksAndAsksNothingMore) {
    // The failed answer is scripted with a count of 5, which must not survive in the record: a
    // failed result ends the reading before the list and the disk arrays are asked for.
    answer(SettingExport::Get, 1100001, headerAnswer(0, 5));

    storage->getStorageInfo(a.dvrId);

    EXPECT_EQ(callNames(), (Names{"get 1100001"}));
    EXPECT_EQ(storage->getDiskListRecord()->disks.count, 0);
    // Zeroed entries would carry id 0, so this search would find one if it looked at entries
    // beyond the count.
    EXPECT_EQ(storage->findDisk(0), nullptr);
}

TEST_F(StorageRequests, CountsBeyondTheListAreNeverWalked) {
    // The recorder claims 300 entries for lists with room for 256. The id 12345 is in neither
    // list, so a search has to run to the end of what it takes for valid, and an uncapped count
    // would lead it past the array.
    answer(SettingExport::Get, 1100001, headerAnswer(1, 300));
    answer(SettingExport::Get, 1440001, headerAnswer(1, 300));

    storage->getStorageInfo(a.dvrId);

    EXPECT_EQ(storage->findDisk(12345), nullptr);
    EXPECT_EQ(storage->findDiskArrayEntry(12345), nullptr);
    EXPECT_EQ(storage->getDiskListRecord()->disks.count, 256);
    // A count that a page writes is held within the list as well.
    storage->getDiskArrayListRecord()->count = 100000;
    // No request follows the write to the count, so the limit must be applied by the search itself
    // and not just when an answer arrives.
    EXPECT_EQ(storage->findDiskArrayEntry(12345), nullptr);
}

// The overview takes no recorder argument and works on the selected one. It offers room for 12
// disks, so the reported 40 are cut to 12, and it asks for no disk arrays.
TEST_F(StorageRequests, TheOverviewReadsTwelveDisksTheConfigurationAndTheTime) {
    setCurrentSetupDevice(a.dvrId);
    answer(SettingExport::Get, 1100001, headerAnswer(1, 40));
    auto overview = std::make_unique<IfSystemSetting>();

    overview->getSystemOverview();

    EXPECT_EQ(callNames(), (Names{"get 1100001", "get 1100000", "get 1300000", "action 76"}));
    EXPECT_EQ(headerOf(onlyCall(SettingExport::Get, 1100001).secondBytes).capacity, 12);
    EXPECT_EQ(overview->overview->diskList->disks.count, 12);
    EXPECT_EQ(onlyCall(SettingExport::Get, 1300000).second, overview->configuration.getConfigurationRecord());
    // The pointers are compared, not the contents: the overview refers to the records of its
    // member objects, so what those objects read shows up in it without copying.
    EXPECT_EQ(onlyCall(SettingExport::Action, 76).first, overview->overview->time);
    EXPECT_EQ(overview->overview->network, overview->network.getRecord());
    EXPECT_EQ(overview->overview->information, overview->information.getRecord());
}

class StorageActions : public StorageRequests {
protected:
    void SetUp() override {
        StorageRequests::SetUp();
        registerSetupPages();
        loadErrorTexts();
    }

    // The error texts come with the first language whose translation loads.
    void loadErrorTexts() {
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(QDir(programFolder.path()).mkdir(QStringLiteral("language")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(BUTTONS_TRANSLATION_FILE),
                                programFolder.filePath(QStringLiteral("language/English.qm"))));
        // The translation is looked up in the language folder below the current directory, so the
        // process moves there for the command alone. It moves back before the assertion below,
        // which would leave the function on failure.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(programFolder.path());
        IfGlobalObjects::getInstance()->recvCmd(1006, QStringLiteral("Language=English"));
        QDir::setCurrent(previous);
        ASSERT_EQ(UiGlobalHolder::getInstance()->getErrorText(4001503),
                  QStringLiteral("503 Service Unavailable"));
    }

    QTemporaryDir programFolder;

    static DiskEntry drive(const char* name, int32_t status) {
        DiskEntry entry{};
        entry.id = 2;
        // The entry starts zeroed and the last byte is left out of the copy, so even a name that
        // is too long stays terminated.
        std::strncpy(entry.name, name, sizeof(entry.name) - 1);
        entry.status = status;
        return entry;
    }
};

// The name is compared with regard to case: "USB1" is refused as no hard disk, while "usb1" passes
// that check and is then refused for status 0 or sent for status 1. A refusal shows a box and must
// not reach the library.
TEST_F(StorageActions, OnlyHardDisksWithTheirWordSetAreAddedToTheUsedStorage) {
    const struct {
        const char* name;
        int32_t status;
        const char* text;
    } cases[] = {
        {"USB1", 1, "Only Hard Disk drive is supported !!!"},
        {"usb1", 0, "Error"},
        {"usb1", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.status));
        const size_t callsBefore = newCalls().size();
        DiskEntry entry = drive(c.name, c.status);
        // A new closer for each case starts with an empty list, so boxes of earlier cases are not
        // counted again.
        MessageBoxCloser boxes;

        storage->addToUsedStorage(0, &entry, a.dvrId);

        if (c.text != nullptr) {
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Error"));
            EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.text));
            EXPECT_EQ(newCalls().size(), callsBefore);
        } else {
            EXPECT_TRUE(boxes.shown.empty());
            // The lookup covers the calls of all cases so far and works because just one case is
            // accepted; a second accepted case would need a narrower check.
            const SettingCall call = onlyCall(SettingExport::Action, 59);
            EXPECT_EQ(call.first, &entry);
            EXPECT_EQ(call.second, nullptr);
        }
    }
}

TEST_F(StorageActions, AFailedRemovalShowsTheErrorTextOfItsResult) {
    answer(SettingExport::Action, 66, SettingScript::answering(static_cast<KyvCode>(4001503)));
    // The okay answer to 60 must pass without a box, while the 4001503 from 66 must be turned into
    // its error text. Checking for boxes between the two requests keeps them apart.
    answer(SettingExport::Action, 60, SettingScript::answering(KYVCODE_S_OKAY));
    DiskEntry entry = drive("SATA1", 1);
    MessageBoxCloser boxes;

    storage->removeFromUsedStorage(&entry, a.dvrId);
    EXPECT_TRUE(boxes.shown.empty());
    storage->removeRaid(&entry, a.dvrId);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, QString());
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("503 Service Unavailable"));
    EXPECT_EQ(onlyCall(SettingExport::Action, 66).first, &entry);
}

TEST_F(StorageActions, FormatAndItsCancelAreActionsOnTheEntry) {
    DiskEntry entry = drive("SATA1", 1);

    storage->formatDisk(&entry, a.dvrId);
    storage->cancelFormatDisk(&entry, a.dvrId);
    // A null entry must be dropped before the library is called, which is why the list below holds
    // two actions for three requests.
    storage->formatDisk(nullptr, a.dvrId);

    EXPECT_EQ(callNames(), (Names{"action 71", "action 72"}));
    for (int action : {71, 72}) {
        const SettingCall call = onlyCall(SettingExport::Action, action);
        EXPECT_EQ(call.first, &entry) << action;
        EXPECT_EQ(call.second, nullptr) << action;
    }
    EXPECT_FALSE(storage->isCompleted());
}

TEST_F(StorageActions, TheCalculatorSendsItsInputAndReadsItsAnswerWithinTheBuffer) {
    SettingScript fromDays;
    fromDays.firstCopySize = 256;
    // The reply fills all 256 bytes and has no terminator, so reading it as a plain C string would
    // run past the buffer. The expected text is exactly 256 characters long.
    fromDays.secondReply = std::vector<uint8_t>(256, 'x');
    answer(SettingExport::Action, 75, fromDays);
    SettingScript fromSize;
    fromSize.firstCopySize = 256;
    const std::string days = "31 days";
    fromSize.secondReply.assign(days.begin(), days.end());
    answer(SettingExport::Action, 74, fromSize);
    QString size;
    QString wanted;

    // With no size given, action 75 is asked and its answer lands in size. Once size holds "2000",
    // the next call asks action 74 instead and the answer lands in wanted.
    storage->calculateRecordingCapacity(size, wanted, a.dvrId);
    EXPECT_EQ(onlyCall(SettingExport::Action, 75).firstBytes, std::vector<uint8_t>(256, 0));
    EXPECT_EQ(size, QString(256, QLatin1Char('x')));

    size = QStringLiteral("2000");
    storage->calculateRecordingCapacity(size, wanted, a.dvrId);
    const std::vector<uint8_t> input = onlyCall(SettingExport::Action, 74).firstBytes;
    // The explicit length of 5 keeps the terminator in the expected string, so the check covers
    // the four digits and the zero byte after them.
    EXPECT_EQ(std::string(input.begin(), input.begin() + 5), std::string("2000\0", 5));
    EXPECT_EQ(wanted, QStringLiteral("31 days"));

    SettingScript totalDays;
    // Action 77 writes its answer into the first parameter, unlike 74 and 75, which use the
    // second. It is again unterminated to test the limit.
    totalDays.firstReply = std::vector<uint8_t>(256, '9');
    answer(SettingExport::Action, 77, totalDays);
    QString total;
    storage->getTotalRecordingDays(total, a.dvrId);
    EXPECT_EQ(total, QString(256, QLatin1Char('9')));
    EXPECT_FALSE(storage->isCompleted());
}

} // namespace
} // namespace setuptest
