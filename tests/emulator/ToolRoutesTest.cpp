/*
 * Drives an emulator's download and upload routes over HTTP, with and without a session's
 * credentials. The fixture fills a scratch folder and starts an emulator that serves it. Two of
 * the tests end that emulator through the base class's teardown and start another with their own
 * options, while the scratch folder lives on. Requests then go out either on the session's helpers
 * or on a separate client, when a test has to shape or abandon the connection itself.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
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
        // The target of the request that climbs out of the folder. The process id keeps runs side
        // by side from sharing it, and because it lies beside the scratch folder, TearDown removes
        // it by the same name.
        std::ofstream(folder_.file("../quor-outside-" + std::to_string(::getpid())), std::ios::binary) << "outside";
        startWithSession({"--download-folder", folder_.path()});
    }
    void TearDown() override {
        std::remove(folder_.file("../quor-outside-" + std::to_string(::getpid())).c_str());
        EmulatorTest::TearDown();
    }

    // No answer becomes 0, which equals no HTTP status, so an expectation fails instead of reading
    // an empty optional.
    int statusOf(const std::string& target, const std::string& credentials) const {
        auto answer = ask("GET", target, "", credentials);
        return answer ? answer->status : 0;
    }

    // A multipart upload of one part to the tool service, on a client of its own.
    std::optional<testsupport::RawHttpClient::Answer> uploadPart(const std::string& formName,
                                                                 const std::string& content) const {
        const std::string body = "--B\r\nContent-Disposition: form-data; name=\"" + formName +
                                 "\"; filename=\"emap.tar\"\r\n\r\n" + content + "\r\n--B--\r\n";
        auto client = connect();
        std::string request =
            client->makeRequest("POST", "/Quor/ToolService/Upload?uuid=3", body, sessionCredentials());
        // Spliced in just past the request line's CRLF, which makes it the first header. The
        // boundary B has to match the --B and --B-- lines of the body.
        request.insert(request.find("\r\n") + 2, "Content-Type: multipart/form-data; boundary=B\r\n");
        if (!client->send(request))
            return std::nullopt;
        return client->readAnswer(std::chrono::milliseconds(5000));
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
    // On disk the first three lead to files that exist, so their 404 comes from the form of the
    // path, not from a missing file.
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

    // Written after the emulator started, and asked for after the stalled client closed: the stall
    // must not keep later requests from their answer.
    std::ofstream(folder_.file("other.xml"), std::ios::binary) << "other";
    auto other = ask("GET", "/Download/Quor/other.xml", "", sessionCredentials());
    ASSERT_TRUE(other);
    EXPECT_EQ("other", other->body);
}

TEST_F(ToolRoutesTest, AnEmapUploadReplacesTheEmapSetItServes) {
    EmulatorTest::TearDown();
    std::ofstream(folder_.file("given.tar"), std::ios::binary) << "given set";
    startWithSession({"--file", "/Download/Quor/emap=" + folder_.file("given.tar")});
    ASSERT_TRUE(started());
    const auto emapSet = [&] {
        auto answer = ask("GET", "/Download/Quor/emap", "", sessionCredentials());
        return answer ? answer->body : std::string("(no answer)");
    };
    EXPECT_EQ("given set", emapSet());

    // Both uploads give the same file name, so the form name alone decides whether the set is
    // replaced.
    auto other = uploadPart("FirmwareUpload", "firmware");
    ASSERT_TRUE(other);
    EXPECT_EQ(200, other->status);
    EXPECT_EQ("given set", emapSet());

    auto upload = uploadPart("EmapUpload", "uploaded set");
    ASSERT_TRUE(upload);
    EXPECT_EQ(200, upload->status);
    EXPECT_EQ("uploaded set", emapSet());
    EXPECT_EQ(401, statusOf("/Download/Quor/emap", ""));
}
