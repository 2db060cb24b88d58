#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "EmulatorTest.h"
#include "ScratchFolder.h"

namespace {

// A logged-in client of an emulator that serves downloads from a scratch folder.
class ToolRoutesTest : public EmulatorTest {
protected:
    void SetUp() override {
        std::ofstream(folder_.file("inside.xml"), std::ios::binary) << "inside";
        std::ofstream(folder_.file("../quor-outside-" + std::to_string(::getpid())), std::ios::binary) << "outside";
        startWithSession({"--download-folder", folder_.path()});
    }
    void TearDown() override {
        std::remove(folder_.file("../quor-outside-" + std::to_string(::getpid())).c_str());
        EmulatorTest::TearDown();
    }

    int statusOf(const std::string& target, const std::string& credentials) const {
        auto answer = ask("GET", target, "", credentials);
        return answer ? answer->status : 0;
    }

    testsupport::ScratchFolder folder_;
};

} // namespace

TEST_F(ToolRoutesTest, DownloadsStayInsideTheFolderAndNeedASession) {
    ASSERT_TRUE(started());
    const std::string outside = "quor-outside-" + std::to_string(::getpid());

    auto answer = ask("GET", "/Download/Quor/inside.xml", "", sessionCredentials());
    ASSERT_TRUE(answer);
    EXPECT_EQ(200, answer->status);
    EXPECT_EQ("inside", answer->body);
    EXPECT_EQ(401, statusOf("/Download/Quor/inside.xml", ""));
    const std::vector<std::string> refused = {"/Download/Quor/../" + outside, "/Download/Quor/./inside.xml",
                                              "/Download/Quor//inside.xml", "/Download/Quor/missing.xml"};
    for (const std::string& target : refused)
        EXPECT_EQ(404, statusOf(target, sessionCredentials())) << target;
}

TEST_F(ToolRoutesTest, StalledDownloadSendsNoBodyUntilTheClientCloses) {
    // The fixture's emulator gives way to one that stalls.
    EmulatorTest::TearDown();
    startWithSession({"--download-folder", folder_.path(), "--stall-after-head", "/Download/Quor/inside.xml"});
    ASSERT_TRUE(started());

    auto client = connect();
    ASSERT_TRUE(client->send(client->makeRequest("GET", "/Download/Quor/inside.xml", "", sessionCredentials())));
    EXPECT_FALSE(client->readAnswer(std::chrono::milliseconds(1000)));
    client->close();

    std::ofstream(folder_.file("other.xml"), std::ios::binary) << "other";
    auto other = ask("GET", "/Download/Quor/other.xml", "", sessionCredentials());
    ASSERT_TRUE(other);
    EXPECT_EQ("other", other->body);
}
