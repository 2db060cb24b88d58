#include <chrono>
#include <string>

#include "EmulatorTest.h"

namespace {

class BackupFileStall : public EmulatorTest {};

} // namespace

// A backup file named by --stall-after-head sends its head and then nothing until the client closes; the
// other files are served whole meanwhile.
TEST_F(BackupFileStall, StalledFileSendsNoBodyUntilTheClientCloses) {
    startWithSession({"--stall-after-head", "/Quor/BU/0/x/Stalled_1.dat"});
    ASSERT_TRUE(started());
    for (const std::string path : {"/Quor/BU/0/x/Stalled_1.dat", "/Quor/BU/0/x/Served_1.dat"}) {
        ASSERT_EQ(200, emulator().control("POST", "/emulator/backup-file?path=" + path, "bytes"));
    }

    auto client = connect();
    ASSERT_TRUE(client->send(client->makeRequest("GET", "/Quor/BU/0/x/Stalled_1.dat", "", sessionCredentials())));
    EXPECT_FALSE(client->readAnswer(std::chrono::milliseconds(1000)));
    const auto served = ask("GET", "/Quor/BU/0/x/Served_1.dat", "", sessionCredentials());
    client->close();

    ASSERT_TRUE(served);
    EXPECT_EQ("bytes", served->body);
}
