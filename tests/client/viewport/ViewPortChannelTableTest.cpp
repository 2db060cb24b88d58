// The view page's channel table: what each operation writes and, as much, what it leaves alone.
#include <gtest/gtest.h>

#include <set>

#include "interface/preview_playback/ViewPortChannelTable.h"

namespace {

// The two differ in their first group alone. Marked records carry kOtherRecorder, so kRecorder in
// a record means it was written later.
const QUuid kRecorder("{11111111-2222-3333-4444-555555555555}");
const QUuid kOtherRecorder("{99999999-2222-3333-4444-555555555555}");

// A table whose every record differs from the empty one and from every other record.
ViewPortChannelTable markedTable() {
    ViewPortChannelTable table;
    for (int port = 0; port < kViewPortCount; ++port) {
        ViewPortChannelInfo& record = table[port];
        // The ids follow the port: port 4 holds 104 and 204, port 7 holds 107 and 207. A record
        // that lands at the wrong port can thus be told from the right one.
        record.NVR_ID = 100 + port;
        record.NVR_CH_ID = 200 + port;
        record.nvrUuid = kOtherRecorder;
        record.cameraEnable = 1;
        record.livePlayback = static_cast<uint8_t>(port % 2);
        record.connetOrDisplayMode = 0x8001;
        record.userStreamSelected = 1;
        record.streamMode = 2;
        record.streamCount = 1;
        record.qualityMode = 3;
    }
    return table;
}

// Compares ten fields one by one. A field missing from this list can change without these tests
// noticing, so a new field needs a line here and a mark in markedTable().
bool same(const ViewPortChannelInfo& one, const ViewPortChannelInfo& other) {
    return one.NVR_ID == other.NVR_ID && one.NVR_CH_ID == other.NVR_CH_ID && one.nvrUuid == other.nvrUuid &&
           one.cameraEnable == other.cameraEnable && one.livePlayback == other.livePlayback &&
           one.connetOrDisplayMode == other.connetOrDisplayMode &&
           one.userStreamSelected == other.userStreamSelected && one.streamMode == other.streamMode &&
           one.streamCount == other.streamCount && one.qualityMode == other.qualityMode;
}

// Ports in the set are skipped, not checked for a change, so the caller has to check their new
// contents itself. An empty set compares the whole table.
void expectUnchangedBut(const ViewPortChannelTable& table, const ViewPortChannelTable& before,
                        const std::set<int>& changed) {
    for (int port = 0; port < kViewPortCount; ++port) {
        if (changed.count(port) == 0) {
            EXPECT_TRUE(same(table[port], before[port])) << "port " << port;
        }
    }
}

TEST(ViewPortChannelTable, InitEmptiesEveryRecord) {
    ViewPortChannelTable table = markedTable();

    EXPECT_EQ(initTable(table), 1);

    for (const ViewPortChannelInfo& record : table) {
        EXPECT_TRUE(same(record, ViewPortChannelInfo()));
    }
}

TEST(ViewPortChannelTable, ARecorderAtPort30FillsTheLastSixPortsWithItsFirstCamerasAndNothingElse) {
    ViewPortChannelTable table = markedTable();
    const ViewPortChannelTable before = table;

    // Sixteen cameras are offered from port 30, but the table ends at port 35. Channels 0 to 5
    // land on ports 30 to 35, the other ten are dropped, and the result is still 1.
    EXPECT_EQ(assignRecorderChannels(table, 0, 16, 30, kRecorder), 1);

    for (int port = 30; port < kViewPortCount; ++port) {
        SCOPED_TRACE(port);
        const ViewPortChannelInfo& record = table[port];
        EXPECT_EQ(record.NVR_ID, 0);
        EXPECT_EQ(record.NVR_CH_ID, port - 30);
        EXPECT_EQ(record.nvrUuid, kRecorder);
        EXPECT_EQ(record.userStreamSelected, 0);
        EXPECT_EQ(record.streamMode, 0);
        EXPECT_EQ(record.streamCount, 2);
        EXPECT_EQ(record.qualityMode, 0);
        // The assignment leaves these three alone: port 31 keeps its marks of 1, 1 and 0x8001
        // although its camera has changed.
        EXPECT_EQ(record.cameraEnable, before[port].cameraEnable);
        EXPECT_EQ(record.livePlayback, before[port].livePlayback);
        EXPECT_EQ(record.connetOrDisplayMode, before[port].connetOrDisplayMode);
    }
    expectUnchangedBut(table, before, {30, 31, 32, 33, 34, 35});
}

TEST(ViewPortChannelTable, SwapSetAndCopyMoveWholeRecords) {
    ViewPortChannelTable table = markedTable();
    const ViewPortChannelTable before = table;

    EXPECT_EQ(swapPorts(table, 4, 7), 1);
    EXPECT_TRUE(same(table[4], before[7]));
    EXPECT_TRUE(same(table[7], before[4]));
    expectUnchangedBut(table, before, {4, 7});

    EXPECT_EQ(setPort(table, 9, before[20]), 1);
    EXPECT_TRUE(same(table[9], before[20]));

    ViewPortChannelInfo copy;
    EXPECT_EQ(copyChannelInfo(copy, before[33]), 1);
    EXPECT_TRUE(same(copy, before[33]));
}

TEST(ViewPortChannelTable, PortsOutsideTheTableChangeNothing) {
    ViewPortChannelTable table = markedTable();
    const ViewPortChannelTable before = table;

    // 36 is the first port past the end, -1 the last before the start. Each swap pairs a bad port
    // with the valid port 4, so writing one side before checking the other would show in the
    // comparison below.
    EXPECT_EQ(swapPorts(table, 4, 36), 0);
    EXPECT_EQ(swapPorts(table, -1, 4), 0);
    EXPECT_EQ(setPort(table, 36, ViewPortChannelInfo()), 0);
    EXPECT_EQ(assignChannel(table, -1, 0, 0, kRecorder), 0);
    EXPECT_EQ(assignRecorderChannels(table, 0, 4, 36, kRecorder), 0);
    EXPECT_EQ(propagateDisplayMode(table, 99), 0);

    expectUnchangedBut(table, before, {});
}

TEST(ViewPortChannelTable, TheConnectChoiceReachesEveryPortOfTheSameCameraWhateverItsUuid) {
    ViewPortChannelTable table = markedTable();
    for (int port : {2, 11, 30}) {
        table[port].NVR_ID = 1;
        table[port].NVR_CH_ID = 5;
    }
    // Port 11 now shares both ids with port 2 but not the uuid, and must still be reached: the two
    // ids decide.
    table[11].nvrUuid = kRecorder;
    table[12].NVR_ID = 1; // the same recorder, another camera
    table[2].connetOrDisplayMode = 0;
    const ViewPortChannelTable before = table;

    EXPECT_EQ(propagateDisplayMode(table, 2), 1);

    for (int port : {2, 11, 30}) {
        EXPECT_EQ(table[port].connetOrDisplayMode, 0) << port;
    }
    EXPECT_EQ(table[12].connetOrDisplayMode, 0x8001);
    for (int port = 0; port < kViewPortCount; ++port) {
        // The expected record borrows the mode from the table under test. That takes the mode out
        // of this comparison and leaves the other nine fields to prove that nothing else in a
        // record was touched.
        ViewPortChannelInfo expected = before[port];
        expected.connetOrDisplayMode = table[port].connetOrDisplayMode;
        EXPECT_TRUE(same(table[port], expected)) << port;
    }
}

} // namespace
