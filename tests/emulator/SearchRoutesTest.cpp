/*
 * Drives the emulator's search path as a logged-in client and checks its two-step exchange: a page
 * request is posted, its value arrives on the separate notify stream, and a page read posts that
 * value back to fetch the items. The fixture logs in before each test and keeps the stream open,
 * so notifications have to be taken from it in the order of the requests that caused them. The
 * last test starts no emulator and hands options straight to the parser, to check how a search
 * file fills a store.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "EmulatorTest.h"
#include "OptionParser.h"

namespace {

constexpr const char* kEventLogPath = "/Quor/EventLogSearchService";

// Item 28 is sent twice and told apart by its type: type 80 carries the start and type 25 the
// fixed end LINUX-100-0, so tests vary only the start. The start goes in unescaped and must be
// valid XML text.
std::string pageRequest(const std::string& start, int size) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"9\" uid=\"40\"><Request name=\"38\">"
           "<Item name=\"120\">SYSTEM|EVENT</Item><Item name=\"28\" type=\"80\">" + start +
           "</Item><Item name=\"28\" type=\"25\">LINUX-100-0</Item><Item name=\"56\"/><Item name=\"62\">" +
           std::to_string(size) + "</Item></Request></Action>";
}

// The value is the one taken from the notification by announcedValue(); it is also inserted
// unescaped.
std::string pageRead(const std::string& value) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"9\" uid=\"40\"><Request name=\"36\">"
           "<Item name=\"121\">" + value + "</Item></Request></Action>";
}

// A logged-in client with its notify stream.
class SearchRoutesTest : public EmulatorTest {
protected:
    void SetUp() override {
        // A heartbeat every ten minutes keeps further heartbeats out of the stream during a test,
        // so that announcedValue() can take the very next part as the notification.
        start({"--heartbeat-ms", "600000"});
        ASSERT_TRUE(started());
        stream_ = login(boundary_);
        ASSERT_FALSE(boundary_.empty());
        // The first heartbeat follows the head.
        ASSERT_EQ(Part::Kind::Content, stream_->readPart(boundary_).kind);
    }

    std::string post(const std::string& body) const {
        // A missing answer is recorded as a failure and becomes an empty body, so the caller's own
        // comparison still runs and nothing is dereferenced.
        auto answer = ask("POST", kEventLogPath, body, sessionCredentials());
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? answer->body : std::string();
    }

    // The value of the next notification, which must name the requesting service.
    std::string announcedValue() {
        // This takes one part off the stream, so call it once for each posted page request; a
        // skipped call would leave an old value for the next one.
        const Part part = stream_->readPart(boundary_);
        EXPECT_EQ(Part::Kind::Content, part.kind);
        EXPECT_NE(part.content.find("<Action name=\"9\" uid=\"40\">"), std::string::npos) << part.content;
        const size_t start = part.content.find("<Item name=\"121\">");
        if (start == std::string::npos)
            return {};
        // 17 is the length of the opening tag searched for above, so text points at the first
        // character of the value. The value ends at the next angle bracket, which for a search
        // without results leaves -1.
        const size_t text = start + 17;
        return part.content.substr(text, part.content.find('<', text) - text);
    }

    std::string boundary_;
    std::unique_ptr<testsupport::RawHttpClient> stream_;
};

} // namespace

TEST_F(SearchRoutesTest, PagesFollowTheRequestedRangeAndAreAnnounced) {
    // Each line is one record, with tabs between items and a colon between an item's name and its
    // text. An attribute follows the name after a slash, as in 26/encoding=1.
    ASSERT_EQ(200, emulator().control("POST", std::string("/emulator/search-store?path=") + kEventLogPath,
                                      "120:SYSTEM\t117:LINUX-10-0\t26:a\n"
                                      "120:EVENT\t117:LINUX-20-0\t26:b<c\n"
                                      "120:DISK\t117:LINUX-25-0\t26:other kind\n"
                                      "120:SYSTEM\t117:LINUX-30-0\t14:2\t26/encoding=1:d\n"));
    std::string error;
    // The line without a colon refuses the body, and the records stored before must survive it,
    // since the page below is built from them.
    EXPECT_EQ(400, emulator().control("POST", std::string("/emulator/search-store?path=") + kEventLogPath,
                                      "120:SYSTEM\tno colon\n", &error));
    EXPECT_EQ(400, emulator().control("POST", "/emulator/search-store?path=/Quor/Elsewhere", "26:x\n"));

    post(pageRequest("LINUX-15-0", 5));
    const std::string value = announcedValue();
    ASSERT_NE(value, "-1");
    // Of the starts 10, 20, 25 and 30, the first lies before 15 and the third is of the kind DISK,
    // which was not asked for. Two records remain, numbered from 1, and the page size of 5 does
    // not cut them.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Action name=\"9\" uid=\"40\">\n"
              "\t<Response name=\"36\" number=\"2\">\n"
              "\t\t<Item name=\"120\" index=\"1\">EVENT</Item>\n"
              "\t\t<Item name=\"117\" index=\"1\">LINUX-20-0</Item>\n"
              "\t\t<Item name=\"26\" index=\"1\">b&lt;c</Item>\n"
              "\t\t<Item name=\"120\" index=\"2\">SYSTEM</Item>\n"
              "\t\t<Item name=\"117\" index=\"2\">LINUX-30-0</Item>\n"
              "\t\t<Item name=\"14\" index=\"2\">2</Item>\n"
              "\t\t<Item name=\"26\" index=\"2\" encoding=\"1\">d</Item>\n"
              "\t</Response>\n"
              "</Action>\n",
              post(pageRead(value)));
    // A page is read once.
    EXPECT_NE(post(pageRead(value)).find("number=\"0\""), std::string::npos);

    // The last record is at 30, so a search from 31 finds nothing and announces -1 instead of a
    // page value.
    post(pageRequest("LINUX-31-0", 5));
    EXPECT_EQ(announcedValue(), "-1");
}

TEST_F(SearchRoutesTest, AChosenAnswerReplacesOneKindOfRequest) {
    // The status is tied to request 36, the page read. Request 38 must still get 200, which post()
    // checks below, and announces -1 because this test stores no records.
    ASSERT_EQ(200, emulator().control("POST",
                                      std::string("/emulator/request-answer?path=") + kEventLogPath +
                                          "&request=36&status=503",
                                      ""));
    auto answer = ask("POST", kEventLogPath, pageRead("1"), sessionCredentials());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 503);
    post(pageRequest("LINUX-0-0", 5));
    EXPECT_EQ(announcedValue(), "-1");
    // Leaving out the status takes the chosen answer away again, so the read gets its normal empty
    // page.
    ASSERT_EQ(200, emulator().control(
                       "POST", std::string("/emulator/request-answer?path=") + kEventLogPath + "&request=36", ""));
    EXPECT_NE(post(pageRead("1")).find("number=\"0\""), std::string::npos);
    EXPECT_EQ(401, ask("POST", kEventLogPath, pageRead("1"))->status);
}

TEST(SearchFileOption, FillsTheStoreOfASearchPathAndRefusesTheRest) {
    // The process id in the name keeps test runs at the same time from overwriting each other's
    // file.
    const std::string file = testing::TempDir() + "ipcams-" + std::to_string(::getpid()) + ".txt";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // parser reads it. The comment and the blank line must not count as records, which leaves two.
    std::ofstream(file) << "# two cameras\n55:10.0.0.5 10.0.0.6\t86:554\n\n55:10.0.0.7\t120/type=132:1002\n";
    const std::string option = "/Quor/IPCamSearchService=" + file;
    emulator::OptionParser parser;
    const char* argv[] = {"recorder-emulator", "--search-file", option.c_str()};
    ASSERT_EQ(emulator::OptionParser::Outcome::Run, parser.parse(3, argv)) << parser.error();
    const auto& store = parser.options().searchStores.at("/Quor/IPCamSearchService");
    ASSERT_EQ(2u, store.size());
    EXPECT_EQ("10.0.0.5 10.0.0.6", store[0].find(55)->text);
    EXPECT_EQ("554", store[0].find(86)->text);
    EXPECT_EQ("1002", store[1].find(120)->text);

    // The three cases are a path that takes no searches, a value without a path and equals sign,
    // and a file that cannot be opened. Each gets a fresh parser, so no error is left from the
    // case before.
    for (const std::string& bad :
         {"/Quor/Elsewhere=" + file, file, std::string("/Quor/IPCamSearchService=/nonexistent/ipcams.txt")}) {
        emulator::OptionParser refusing;
        const char* badArgv[] = {"recorder-emulator", "--search-file", bad.c_str()};
        EXPECT_EQ(emulator::OptionParser::Outcome::Error, refusing.parse(3, badArgv)) << bad;
        EXPECT_NE(std::string::npos, refusing.error().find("--search-file")) << refusing.error();
    }
    std::ofstream(file) << "55:10.0.0.5\tno colon\n";
    emulator::OptionParser badLine;
    EXPECT_EQ(emulator::OptionParser::Outcome::Error, badLine.parse(3, argv));
    EXPECT_NE(std::string::npos, badLine.error().find("line 1")) << badLine.error();
    std::remove(file.c_str());
}
