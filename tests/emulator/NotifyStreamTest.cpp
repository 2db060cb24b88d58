/*
 * Checks the stream that a login opens and over which the emulator sends heartbeats and pushed
 * notifications as multipart parts. The tests log in, drive the emulator through its control
 * requests and read the stream part by part; a part is either content, the regular end, or a
 * closed connection. The emulator's counters of sessions, streams and heartbeats show when a
 * change has taken effect on its side.
 */
#include <chrono>
#include <thread>

#include "EmulatorTest.h"

namespace {

// Its uid is 9, so nextNotification, which skips parts with uid 0, lets it through.
const std::string kAlarm = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"21\" uid=\"9\">\n"
                           "\t<Notify name=\"3\">\n\t\t<Item name=\"4\">1</Item>\n\t</Notify>\n</Action>\n";

// The next part that is not a heartbeat.
testsupport::RawHttpClient::Part nextNotification(testsupport::RawHttpClient& stream,
                                                  const std::string& boundary) {
    testsupport::RawHttpClient::Part part;
    // An end or a closed connection also leaves the loop, so a stream that stops cannot keep it
    // running.
    do {
        part = stream.readPart(boundary);
    } while (part.kind == testsupport::RawHttpClient::Part::Kind::Content &&
             part.content.find("uid=\"0\"") != std::string::npos);
    return part;
}

} // namespace

TEST_F(EmulatorTest, PushedNotificationArrivesAsOneWholePart) {
    start({"--heartbeats", "1"});
    ASSERT_TRUE(started());
    std::string noStream;
    // Nobody has logged in yet, so there is no stream to deliver to.
    EXPECT_EQ(409, emulator().control("POST", "/emulator/notify", kAlarm, &noStream));

    std::string boundary;
    auto stream = login(boundary);
    // Takes the one heartbeat allowed off the stream, so that the next part must be the alarm.
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);
    std::string delivered;
    EXPECT_EQ(200, emulator().control("POST", "/emulator/notify", kAlarm, &delivered));
    EXPECT_EQ("delivered 1\n", delivered);
    Part part = stream->readPart(boundary);
    ASSERT_EQ(Part::Kind::Content, part.kind);
    EXPECT_EQ(kAlarm, part.content);
}

TEST_F(EmulatorTest, NotificationCanBeAddressedToOneClient) {
    // Without heartbeats the first part on each stream is the one pushed to it.
    start({"--heartbeats", "0"});
    ASSERT_TRUE(started());
    std::string firstBoundary, secondBoundary;
    auto first = login(firstBoundary, "00000001");
    auto second = login(secondBoundary, "00000002");
    ASSERT_FALSE(firstBoundary.empty());
    ASSERT_FALSE(secondBoundary.empty());

    // Sent to the second client first, so that a mix-up of the addresses would show in the
    // contents read below.
    EXPECT_EQ(200, emulator().control("POST", "/emulator/notify?cid=00000002", "for the second"));
    EXPECT_EQ(200, emulator().control("POST", "/emulator/notify?cid=00000001", "for the first"));
    EXPECT_EQ(409, emulator().control("POST", "/emulator/notify?cid=00000003", "for nobody"));
    EXPECT_EQ("for the first", first->readPart(firstBoundary).content);
    EXPECT_EQ("for the second", second->readPart(secondBoundary).content);
}

TEST_F(EmulatorTest, HeartbeatsStopAfterTheirLimit) {
    start({"--heartbeat-ms", "20", "--heartbeats", "2"});
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);
    ASSERT_EQ(Part::Kind::Content, stream->readPart(boundary).kind);
    // Waits for the emulator's own count before the quiet time begins.
    ASSERT_TRUE(emulator().waitForStateExactly("heartbeats", 2));
    // Ten periods without a heartbeat, then a pushed part must be the next one.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(2, emulator().stateValue("heartbeats"));
    ASSERT_TRUE(emulator().pushNotify(kAlarm));
    EXPECT_EQ(kAlarm, stream->readPart(boundary).content);
}

TEST_F(EmulatorTest, ControlEndsOrDropsEveryNotifyStream) {
    start();
    ASSERT_TRUE(started());
    std::string boundary;
    auto ended = login(boundary, "000000E1");
    std::string answer;
    EXPECT_EQ(200, emulator().control("POST", "/emulator/end-notify", "", &answer));
    EXPECT_EQ("ended 1\n", answer);
    EXPECT_EQ(Part::Kind::End, nextNotification(*ended, boundary).kind);
    // A regular end comes as two results, first the end of the multipart and then the closed
    // connection; a drop gives the second alone.
    EXPECT_EQ(Part::Kind::Closed, ended->readPart(boundary).kind);
    // The ended stream must be gone, or the next control request could count it too and not answer
    // "dropped 1".
    ASSERT_TRUE(emulator().waitForStateExactly("streams", 0));

    auto dropped = login(boundary, "000000D1");
    EXPECT_EQ(200, emulator().control("POST", "/emulator/drop-notify", "", &answer));
    EXPECT_EQ("dropped 1\n", answer);
    EXPECT_EQ(Part::Kind::Closed, nextNotification(*dropped, boundary).kind);
}

TEST_F(EmulatorTest, NotifyStreamEndsOrDropsAfterTheConfiguredTime) {
    struct Case {
        const char* option;
        Part::Kind last;
    };
    for (const Case& timed :
         {Case{"--end-notify-after", Part::Kind::End}, Case{"--drop-notify-after", Part::Kind::Closed}}) {
        // Heartbeats come every 30 ms, so some can precede the end at 100 ms; nextNotification
        // skips them.
        start({timed.option, "100", "--heartbeat-ms", "30"});
        ASSERT_TRUE(started());
        std::string boundary;
        auto stream = login(boundary);
        ASSERT_FALSE(boundary.empty());
        EXPECT_EQ(timed.last, nextNotification(*stream, boundary).kind) << timed.option;
        // Each round needs an emulator with its own option, so this one is stopped first.
        EXPECT_EQ(0, emulator().stop());
    }
}

TEST_F(EmulatorTest, ClosingTheClientEndsItsSession) {
    start();
    ASSERT_TRUE(started());
    std::string boundary;
    auto stream = login(boundary);
    ASSERT_EQ(1, emulator().stateValue("sessions"));
    stream->close();
    // The emulator has to notice the closed connection by itself, so the counters are waited for
    // rather than read once.
    EXPECT_TRUE(emulator().waitForStateExactly("sessions", 0));
    EXPECT_TRUE(emulator().waitForStateExactly("streams", 0));
}

TEST_F(EmulatorTest, ASecondLoginOfTheSameClientReplacesItsStream) {
    start();
    ASSERT_TRUE(started());
    std::string oldBoundary, newBoundary;
    auto old = login(oldBoundary);
    // Neither login names a client, so both use the same default one.
    auto replacement = login(newBoundary);
    ASSERT_FALSE(newBoundary.empty());
    EXPECT_EQ(Part::Kind::Closed, nextNotification(*old, oldBoundary).kind);
    ASSERT_TRUE(emulator().pushNotify(kAlarm));
    EXPECT_EQ(kAlarm, nextNotification(*replacement, newBoundary).content);
    // The closing of the old stream must not take the client's session with it, though a close
    // ends the session when no second login has come.
    auto alive = ask("GET", "ALIVE", "", sessionCredentials());
    ASSERT_TRUE(alive);
    EXPECT_EQ(200, alive->status) << "the replacing login keeps its session";
}
