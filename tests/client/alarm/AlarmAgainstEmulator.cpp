// The sensor and relay requests end to end: the real settings library over the real SDK, logged into the
// recorder emulator through the connection manager; the emulator's settings store holds the sensors and
// relays and its scripted action replies give their states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "RecorderEmulatorProcess.h"
#include "ScopedDataFolder.h"
#include "ScratchFolder.h"
#include "SelectedRecorderSession.h"
#include "XmlPath.h"
#include "interface/setup/alarm/IfAlarmRelay.h"
#include "interface/setup/alarm/IfAlarmSensor.h"
#include "interface/setup/alarm/IfCameraSensor.h"

namespace {

// With 200 characters this name is longer than the 127 characters and terminator that a 128-byte
// name slot can hold, so a read has to cut it.
const std::string kLongName(200, 'n');

// Builds the emulator's command line. Port 0 leaves the choice of a free port to the system, so
// tests have to ask emulator.port() for the real one.
std::vector<std::string> emulatorOptions(const std::string& recordPath) {
    std::vector<std::string> options = {"--user", "ops:s3cret", "--port", "0", "--record", recordPath};
    // Each entry is a path, a colon and the value. The entries with type hold the counts that the
    // records report: 3 sensors and 2 relays.
    const std::vector<std::string> settings = {
        "1420001/-1/70/type=75:3",      "1420001/-1/38/type=75/index=0:1",    "1420001/-1/69/index=0:Door",
        "1420001/-1/69/index=1:Window", "1420001/-1/69/index=2:" + kLongName, "1420002/-1/70/type=75:3",
        "1420002/-1/15/index=0:C-1",    "1420002/-1/31/index=2:the long one", "1430001/-1/70/type=69:2",
        "1430001/-1/69/index=0:Siren",  "1430001/-1/69/index=1:Lock",         "1430002/-1/70/type=69:2",
    };
    for (const std::string& setting : settings) {
        // The flag is repeated before each value, so the two have to be added as a pair.
        options.insert(options.end(), {"--setting", setting});
    }
    // Sensor states (Request 61), relay states (Request 60), camera 2's sensor states (Request 59).
    const std::vector<std::string> replies = {"61=0/-1/70/type=75:3", "61=0/-1/134/index=1:1",
                                              "60=0/-1/70/type=69:2", "60=0/-1/136/index=1:1",
                                              "59=0/2/70/type=75:4",  "59=0/2/134/index=3:1"};
    for (const std::string& reply : replies) {
        options.insert(options.end(), {"--setting-reply", reply});
    }
    return options;
}

// Members are built in the order of their declaration and destroyed in reverse. The scratch folder
// has to exist before recordPath is formed, and recordPath before the emulator gets it as an
// option; at the end the emulator goes before the folder it records into.
class AlarmAgainstEmulator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(emulator.started());
        // An ASSERT inside open() only leaves open() itself; this wrapper also ends SetUp, so no
        // test body runs without a login.
        ASSERT_NO_FATAL_FAILURE(session.open(emulator.port()));
        recorder = session.recorder;
    }
    void TearDown() override { session.close(); }

    // Compares whole lines of the emulator's listing, so a value that merely begins or ends like
    // the wanted one does not count. A failed fetch marks the test as failed but the search still
    // runs, because ASSERT cannot be used in a function that returns a value.
    bool stored(const std::string& line) {
        std::string body;
        EXPECT_EQ(emulator.control("GET", "/emulator/settings", "", &body), 200);
        std::istringstream lines(body);
        for (std::string listed; std::getline(lines, listed);) {
            if (listed == line) {
                return true;
            }
        }
        return false;
    }

    // The value of an XPath expression over the last settings request, as xmllint gives it.
    std::string lastSettingRequest(const std::string& expression) {
        const std::vector<std::string> bodies =
            testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/SettingService");
        // back() on an empty vector is undefined; this text instead makes the caller's comparison
        // fail with a readable reason.
        if (bodies.empty()) {
            return "no request";
        }
        return testsupport::xpathOf(bodies.back(), expression);
    }

    testsupport::ScopedDataFolder dataFolder;
    testsupport::ScratchFolder scratch;
    std::string recordPath = scratch.file("requests.record");
    testsupport::RecorderEmulatorProcess emulator{emulatorOptions(recordPath)};
    setuptest::SelectedRecorderSession session;
    QUuid recorder;
};

TEST_F(AlarmAgainstEmulator, SensorSettingsComeFromTheStoreAndGoBackIntoIt) {
    IfAlarmSensor sensor(true);

    sensor.getSensorSetting();

    const AlarmIoSettings* block = sensor.getData();
    // The names are also read at raw offsets to pin the record's layout: slots of 128 bytes put
    // them at 388, 516 and 644.
    const auto* bytes = reinterpret_cast<const char*>(block);
    EXPECT_EQ(block->points.count, 3);
    EXPECT_EQ(block->points.k38[0], 1);
    EXPECT_STREQ(bytes + 388, "Door");
    EXPECT_STREQ(bytes + 516, "Window");
    EXPECT_EQ(std::string(bytes + 644), kLongName.substr(0, 127));
    EXPECT_EQ(bytes[644 + 127], '\0');
    EXPECT_EQ(block->texts.count, 3);
    EXPECT_STREQ(block->texts.descriptions[2], "the long one");

    std::strncpy(sensor.getData()->points.names[0], "Back door", sizeof(block->points.names[0]) - 1);
    sensor.setSensorSetting();

    EXPECT_TRUE(stored("1420001/-1/69/index=0:Back door"));
    // The edit must replace the stored value, not add a second line beside it.
    EXPECT_FALSE(stored("1420001/-1/69/index=0:Door"));
}

TEST_F(AlarmAgainstEmulator, RelayStatesComeOverTheToolServiceAndSwitchingSendsEveryState) {
    IfAlarmRelay relay(true);
    relay.getRelaySetting();
    EXPECT_EQ(relay.getData()->points.count, 2);
    EXPECT_STREQ(relay.getData()->points.names[1], "Lock");

    StatusWordRecord states;
    // The scripted reply names only relay 1. Over this filling, a zero in entry 0 proves that the
    // call wrote it.
    std::memset(&states, 0x5a, sizeof(states));
    EXPECT_EQ(relay.getRelayStatus(&states), 1);
    EXPECT_EQ(states.summary, 2);
    EXPECT_EQ(states.entries[0], 0);
    EXPECT_NE(states.entries[1], 0);
    EXPECT_EQ(testsupport::RecorderEmulatorProcess::postedBodies(recordPath, "/Quor/ToolService").size(), 1u);

    // Relay 1 is already on in the scripted reply, yet its state must be sent along with that of
    // relay 0.
    StatusWordRecord switched{2, {1, 1}};
    relay.setRelayStatus(&switched);

    const std::string request = "/Action[@name=15]/Request[@name=63]";
    EXPECT_EQ(lastSettingRequest("string(" + request + "/Item[@name=70][@type=69])"), "2");
    for (const char* index : {"0", "1"}) {
        EXPECT_EQ(lastSettingRequest("string(" + request + "/Item[@name=136][@index=" + index + "])"), "1")
            << index;
    }
}

TEST_F(AlarmAgainstEmulator, SensorStatesAreTheRecordersReply) {
    IfAlarmSensor sensor(false);
    StatusWordRecord states;
    std::memset(&states, 0x5a, sizeof(states));

    EXPECT_EQ(sensor.getSensorStatus(&states), 1);

    EXPECT_EQ(states.summary, 3);
    EXPECT_EQ(states.entries[0], 0);
    EXPECT_EQ(states.entries[1], 1);
    EXPECT_EQ(states.entries[2], 0);
}

TEST_F(AlarmAgainstEmulator, ACamerasSensorStatesAndRelaysGoByItsNumber) {
    IfCameraSensor camera(false);
    // The number selects the scripted reply for camera 2 and comes back as the uid of the relay
    // request below.
    camera.setSensorNumber(2);

    EXPECT_EQ(camera.getSensorStatus(), 1);
    EXPECT_EQ(camera.getData()->summary, 4);
    EXPECT_EQ(camera.getData()->entries[3], 1);

    StatusWordRecord relays{2, {0, 1}};
    camera.triggerRelay(&relays);

    const std::string request = "/Action[@name=15]/Request[@name=62][@uid=2]";
    EXPECT_EQ(lastSettingRequest("string(" + request + "/Item[@name=70])"), "2");
    // One item for each of the two relays, although the first has state 0.
    EXPECT_EQ(lastSettingRequest("count(" + request + "/Item[@name=0])"), "2");
}

} // namespace
