// Downloads of the tool service against Python's own HTTP/1.1 server.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "../common/DeviceTestSupport.h"
#include "HttpServerProcess.h"
#include "KyvCode.h"
#include "ScratchFolder.h"
#include "ToolEvents.h"
#include "features/tool/ToolService.h"

namespace tooltest {
namespace {

using namespace std::chrono_literals;

std::string readAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Bytes that no text processing would leave alone.
std::string sampleBytes(size_t size) {
    std::string bytes(size, '\0');
    // Since 37 is odd, the values run 11, 48, 85 and so on through all 256 before repeating, so
    // zero bytes, CR and LF all occur.
    for (size_t index = 0; index < size; ++index)
        bytes[index] = static_cast<char>((index * 37 + 11) % 256);
    return bytes;
}

class ToolDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event store is static and outlives each test, so events of an earlier test would
        // otherwise satisfy this one's waits.
        ToolEvents::clear();
        ASSERT_EQ(KYVCODE_S_OKAY, kyvInitialize());
        device_.reset(new devicetest::TestDevice(server_.port(), 5, &ToolEvents::handler));
        service_ = std::make_unique<Quor::ToolService>(&ToolEvents::handler, device_.get());
    }

    void TearDown() override {
        // The service was built on the device pointer, so it goes first, then the device, and the
        // SDK is released last.
        service_.reset();
        device_.reset();
        kyvRelease();
    }

    // Fills the two structures and hands their addresses to the service as integers. They start
    // zeroed and each copy leaves out the last byte, so an overlong text is cut but still
    // terminated.
    int download(int32_t kind, const char* name, const std::string& folder, const char* fileName) {
        ToolDownloadTarget target{};
        std::strncpy(target.folder, folder.c_str(), sizeof target.folder - 1);
        std::strncpy(target.fileName, fileName, sizeof target.fileName - 1);
        ToolDownloadRequest request{};
        request.kind = kind;
        std::strncpy(request.name, name, sizeof request.name - 1);
        return service_->control(KYVOPT_TOOL_DOWNLOAD, reinterpret_cast<intptr_t>(&target),
                                 reinterpret_cast<intptr_t>(&request));
    }

    // A name may hold folders, as in Download/Quor/emap; they are made first because the path
    // below the server's folder mirrors the requested one.
    void serve(const std::string& name, const std::string& bytes) {
        std::filesystem::create_directories((std::filesystem::path(server_.folder()) / name).parent_path());
        server_.writeFile(name, bytes);
    }

    // Events are matched by comparing handles, and a base class pointer can differ in address from
    // the derived one, so the conversion goes through Quor::Service.
    KyvHandle handle() const { return static_cast<Quor::Service*>(service_.get()); }

    // Accepts either ending, so a download that aborts fails the test's later checks at once
    // instead of using up the whole wait.
    bool waitForEnd() {
        return ToolEvents::waitFor(handle(), [](const ToolEvent& posted) {
            return posted.event == KYVCODE_M_TOOL_DOWNLOAD_COMPLETE || posted.event == KYVCODE_M_TOOL_DOWNLOAD_ABORT;
        });
    }

    testsupport::HttpServerProcess server_;
    testsupport::ScratchFolder local_;
    devicetest::TestDevicePtr device_;
    std::unique_ptr<Quor::ToolService> service_;
};

TEST_F(ToolDownloadTest, CapabilityFileArrivesWholeAndEndsWithComplete) {
    const std::string bytes = sampleBytes(70000);
    serve("Download/Quor/capability/server/X.xml", bytes);

    ASSERT_EQ(KYVCODE_S_OKAY, download(1, "X.xml", local_.path(), "X.xml"));

    ASSERT_TRUE(waitForEnd());
    // cmp exits with 0 only when both files have the same bytes and length.
    EXPECT_EQ(0, std::system(("cmp -s " + server_.folder() + "/Download/Quor/capability/server/X.xml " +
                              local_.file("X.xml"))
                                 .c_str()));
    const std::vector<ToolEvent> events = ToolEvents::of(handle());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(KYVCODE_M_TOOL_DOWNLOAD_COMPLETE, events.back().event);
    EXPECT_EQ(KYVCODE_S_DOWNLOAD_COMPLETE, events.back().code);
    // The last event is the completion, so the one before it must be the final progress report, at
    // 100 percent.
    EXPECT_EQ("100.000000", events[events.size() - 2].text);
}

TEST_F(ToolDownloadTest, MissingFileAbortsWithNotFoundAndLeavesAnEmptyFile) {
    ASSERT_EQ(KYVCODE_S_OKAY, download(2, "absent.xml", local_.path(), "absent.xml"));

    ASSERT_TRUE(waitForEnd());
    // The server closes after its error page: the loss of the connection may follow.
    const std::vector<std::string> events = ToolEvents::summary(handle());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ("4120008(4120021)", events[0]);
    // Whatever follows the abort may only be the connection loss; the number of such events is
    // left open.
    for (size_t index = 1; index < events.size(); ++index)
        EXPECT_EQ("4000017(4000008)", events[index]);
    EXPECT_TRUE(std::filesystem::exists(local_.file("absent.xml")));
    // The local file exists although nothing was fetched, and its zero length shows that the
    // server's error page was not written into it.
    EXPECT_EQ(0u, std::filesystem::file_size(local_.file("absent.xml")));
}

TEST_F(ToolDownloadTest, LocalFileThatCannotBeMadeFailsAtOnceWithoutEvents) {
    // A folder that does not exist, and file names that would leave the folder.
    for (const char* fileName : {"X.xml", "../X.xml", "..", "a/b.xml"}) {
        // X.xml is a harmless name and so is paired with a folder that does not exist; the other
        // names get an existing folder, so that the name alone causes the failure.
        const std::string folder = std::string(fileName) == "X.xml" ? local_.file("missing") : local_.path();
        EXPECT_EQ(KYVCODE_E_TOOL_FILE_OPEN_FAILED, download(1, "X.xml", folder, fileName)) << fileName;
    }
    // The absence of events can't be waited for, so a late one gets 300 ms to show up.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(ToolEvents::of(handle()).empty());
    // This is where ../X.xml would have landed.
    EXPECT_FALSE(std::filesystem::exists(local_.path() + "/../X.xml"));
}

TEST_F(ToolDownloadTest, EmapKindIgnoresTheName) {
    const std::string bytes = sampleBytes(3000);
    // The file served is named emap itself, and nothing is served as whatever.zip, so the download
    // succeeds only if the request leaves the name out.
    serve("Download/Quor/emap", bytes);

    ASSERT_EQ(KYVCODE_S_OKAY, download(4, "whatever.zip", local_.path(), "emap.bin"));

    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(KYVCODE_M_TOOL_DOWNLOAD_COMPLETE, ToolEvents::of(handle()).back().event);
    EXPECT_EQ(bytes, readAll(local_.file("emap.bin")));
}

TEST_F(ToolDownloadTest, TwoDownloadsInARowShareTheConnection) {
    serve("Download/Quor/capability/ipcam/A.xml", "first");
    serve("Download/Quor/capability/onvif/B.xml", "second");

    ASSERT_EQ(KYVCODE_S_OKAY, download(2, "A.xml", local_.path(), "A.xml"));
    ASSERT_TRUE(waitForEnd());
    // Without this the second wait would be satisfied by the first download's completion.
    ToolEvents::clear();
    ASSERT_EQ(KYVCODE_S_OKAY, download(3, "B.xml", local_.path(), "B.xml"));
    ASSERT_TRUE(waitForEnd());

    // The two kinds fetch from different folders, 2 from ipcam and 3 from onvif, and the differing
    // contents show that neither answer ended up in the other's file.
    EXPECT_EQ("first", readAll(local_.file("A.xml")));
    EXPECT_EQ("second", readAll(local_.file("B.xml")));
}

} // namespace
} // namespace tooltest
