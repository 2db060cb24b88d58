// The whole system settings of a recorder, end to end: read from the seeded store, written back part by part
// and read again.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SettingLibraryTest.h"

using namespace settingtest;

namespace {

std::string dataFile(const std::string& name) {
    return std::string(QUOR_SETTING_DATA) + "/" + name;
}

class WholeSystemRecordTest : public SettingLibraryTest {
protected:
    // A cleared record whose three tables are given with no entry in use, as for a first read.
    std::unique_ptr<WholeSystemRecord> freshRecord() {
        auto record = zeroedRecord<WholeSystemRecord>();
        // Both interfaces start with the id -1, since a zeroed id would look like a real one.
        record->network.interfaces[0].id = -1;
        record->network.interfaces[1].id = -1;
        // Each table is given as no entries used, room for four, and the array to fill. The arrays
        // belong to the fixture and are not cleared here, so every record made in a test shares
        // them: reading a second record also changes the entries seen through the first.
        record->storage.disks = {0, 4, disks_};
        record->configuration.holidays = {0, 4, holidays_};
        record->posAndAlarmIo.posDevices = {0, 4, devices_};
        return record;
    }

    DiskEntry disks_[4] = {};
    HolidayEntry holidays_[4] = {};
    PosDeviceRecord devices_[4] = {};
};

// Copies the raw bytes of a part, padding included. Two parts compare equal only if their padding
// agrees too, which is why the records start out zeroed.
template <typename T> std::string bytesOf(const T& part) {
    return std::string(reinterpret_cast<const char*>(&part), sizeof part);
}

// The parts of the record that hold no address, as bytes.
std::vector<std::string> pointerFreeParts(const WholeSystemRecord& record) {
    // The disk, holiday and POS device tables are left out. They are headers pointing into arrays
    // that all records of the fixture share, so comparing them would prove nothing about a second
    // read.
    const SystemConfigurationRecord& configuration = record.configuration;
    return {bytesOf(record.storage.options),      bytesOf(record.network),
            bytesOf(configuration.languageVideo), bytesOf(configuration.timeServer),
            bytesOf(configuration.daylightTime),  bytesOf(configuration.autoLogin),
            bytesOf(configuration.systemAdvance), bytesOf(configuration.backup),
            bytesOf(record.posAndAlarmIo.posDisplayTime), bytesOf(record.posAndAlarmIo.sensors),
            bytesOf(record.posAndAlarmIo.relays)};
}

} // namespace

TEST_F(WholeSystemRecordTest, TheWholeRecordIsReadWrittenInItsPartsOrderAndReadBackTheSame) {
    startRecorder({"--setting-file", dataFile("storage-three-disks.txt"), "--setting-file",
                   dataFile("network-two-interfaces.txt"), "--setting-file",
                   dataFile("configuration-two-holidays.txt"), "--setting-file", dataFile("pos-and-alarm-io.txt")});
    auto first = freshRecord();

    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1000000, nullptr, first.get()));

    const std::string readBody = onlyBody();
    // The groups in the order the read must ask for them. The order isn't purely numeric: 1410003
    // comes before 1410002.
    const std::vector<std::string> members = {
        "1100002", "1100003", "1200001", "1200002", "1210001", "1210002", "1210003", "1210004",
        "1210005", "1300001", "1300002", "1300003", "1300004", "1300005", "1310002", "1320001",
        "1320002", "1410003", "1410002", "1420001", "1420002", "1430001", "1430002"};
    std::string expected;
    std::string sent;
    for (size_t i = 0; i < members.size(); ++i) {
        expected += members[i] + " ";
        // XPath positions start at 1, hence i + 1. A missing request would add just a blank and so
        // break the comparison.
        sent += xpath(readBody, "concat(/Action/Request[" + std::to_string(i + 1) + "]/@group, \" \")");
    }
    EXPECT_EQ(expected, sent);
    // The loop looks at no more than the listed positions, so this count is what rules out further
    // requests after them.
    EXPECT_EQ("23", xpath(readBody, "count(/Action/Request)"));
    EXPECT_EQ(30, first->storage.options.deleteRecordedDataDays);
    EXPECT_STREQ("front-office", first->network.serverName);
    EXPECT_STREQ("pool.ntp.example", first->configuration.timeServer.serverName);
    EXPECT_STREQ("/mnt/backup", first->configuration.backup.target.savePath);
    EXPECT_EQ(12, first->posAndAlarmIo.posDisplayTime);
    EXPECT_STREQ("safe", first->posAndAlarmIo.sensors.points.names[3]);
    EXPECT_STREQ("the yard siren", first->posAndAlarmIo.relays.texts.descriptions[0]);

    ASSERT_EQ(1, kyvSetSettingInfo(settings(), 1000000, nullptr, first.get()));

    // Two bodies have been posted by now, the read and the write, and the write is the latest.
    const std::string writeBody = postedBodies().back();
    std::vector<std::string> groups;
    // The bound only has to be at least the number of requests in the write. Positions past the
    // last request give an empty text and are skipped.
    for (int i = 1; i <= 30; ++i) {
        const std::string group = xpath(writeBody, "string(/Action/Request[" + std::to_string(i) + "]/@group)");
        // Neighbouring requests of the same group are folded into one entry, so a group sent as
        // several requests counts once. Only neighbours are folded: the run 1210001 to 1210005
        // occurs twice, once for each of the two interfaces, and both runs stay in the list.
        if (!group.empty() && (groups.empty() || groups.back() != group))
            groups.push_back(group);
    }
    // The storage options go out under the storage group's own id.
    const std::vector<std::string> partOrder = {"1100000", "1200001", "1200002", "1210001", "1210002",
                                                "1210003", "1210004", "1210005", "1210001", "1210002",
                                                "1210003", "1210004", "1210005", "1300001", "1300002",
                                                "1300003", "1300004", "1300005", "1320001", "1320002",
                                                "1410003", "1420001", "1420002", "1430001", "1430002"};
    // The write isn't a mirror of the read: 1310002 and 1410002 are asked for above but don't
    // appear among the groups sent.
    EXPECT_EQ(partOrder, groups);

    // A new zeroed record makes sure that the values compared come from the recorder's store and
    // not from the first read.
    auto second = freshRecord();
    ASSERT_EQ(1, kyvGetSettingInfo(settings(), 1000000, nullptr, second.get()));
    // The parts are compared one by one in a fixed order, so a failure shows which part of the
    // record didn't survive the round trip.
    EXPECT_EQ(pointerFreeParts(*first), pointerFreeParts(*second));
}
