// The settings store as a recorder keeps tables: seed files, reads of every uid of a group, writes by slot,
// scripted action replies and faults of single entries.
#include <algorithm>
#include <string>
#include <vector>

#include "EmulatorTest.h"

namespace {

// Every test calls startWithSession() with its seeds first; the helpers then use that session, and
// listing() shows what a request left in the store.
class SettingTableTest : public EmulatorTest {
protected:
    // Gives the raw answer, for requests that are meant to fail; answer() adds the check for 200.
    std::optional<Answer> post(const std::string& body,
                               const std::string& path = "/Quor/SettingService") const {
        return ask("POST", path, body, sessionCredentials());
    }

    std::string answer(const std::string& body, const std::string& path = "/Quor/SettingService") const {
        auto answer = post(body, path);
        EXPECT_TRUE(answer);
        // A missing answer has already been reported, so an empty body is returned instead of
        // reading from nothing.
        if (!answer)
            return {};
        EXPECT_EQ(200, answer->status) << body;
        return answer->body;
    }

    // The argument is appended to the path as it stands, so it has to bring its own question mark,
    // as in ?service=ptz. An empty one lists the main settings store.
    std::string listing(const std::string& service = "") {
        std::string listed;
        EXPECT_EQ(200, emulator().control("GET", "/emulator/settings" + service, "", &listed));
        return listed;
    }
};

} // namespace

TEST_F(SettingTableTest, SeedFilesFillTheirStores) {
    // QUOR_SETTING_DATA has to be defined by the build as the folder of the seed files.
    const std::string file = std::string(QUOR_SETTING_DATA) + "/backup-schedule-office-hours.txt";
    startWithSession({"--setting-file", file, "--ptz-setting-file", file});
    const std::string listed = listing();
    EXPECT_NE(std::string::npos,
              listed.find("1320002/-1/100/index=6/number=24/unit=1:000000002222000000000000\n"));
    // Each stored item is one line with a line end, so counting line ends counts the items: the
    // file holds ten.
    EXPECT_EQ(10, std::count(listed.begin(), listed.end(), '\n'));
    // Both options were given the same file, so equal listings show that the two stores are filled
    // by the same rules.
    EXPECT_EQ(listed, listing("?service=ptz"));
}

TEST_F(SettingTableTest, AReadWithoutUidAnswersEveryEntryOfTheGroup) {
    // Group 9 gets three entries, one without a uid and two with uid 2 and 5. Group 10 is there to
    // show that neighbours stay out of the answer.
    startWithSession({"--setting", "9/-1/7:none", "--setting", "9/2/7:two", "--setting", "9/5/7:five",
                      "--setting", "9/5/8:more", "--setting", "10/1/7:other"});
    // A Request without a uid gets one Response for each entry of the group. The entry stored
    // under -1 is answered without a uid attribute.
    EXPECT_EQ(
        kDeclaration + "<Action name=\"12\">\n"
                       "\t<Response name=\"34\" group=\"9\">\n"
                       "\t\t<Item name=\"7\">none</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"34\" group=\"9\" uid=\"2\">\n"
                       "\t\t<Item name=\"7\">two</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"34\" group=\"9\" uid=\"5\">\n"
                       "\t\t<Item name=\"7\">five</Item>\n"
                       "\t\t<Item name=\"8\">more</Item>\n"
                       "\t</Response>\n"
                       "</Action>\n",
        answer(document("name=\"12\"", "<Request name=\"34\" group=\"9\"><Item name=\"0\"/></Request>")));
    // Only uid 5 holds item 8, so the entries that lack it are left out instead of being answered
    // empty. A group without any entry, here 11, still gets one empty Response.
    EXPECT_EQ(
        kDeclaration + "<Action name=\"12\">\n"
                       "\t<Response name=\"34\" group=\"9\" uid=\"5\">\n"
                       "\t\t<Item name=\"8\">more</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"34\" group=\"11\"/>\n"
                       "</Action>\n",
        answer(document("name=\"12\"", "<Request name=\"34\" group=\"9\"><Item name=\"8\"/></Request>"
                                       "<Request name=\"34\" group=\"11\"><Item name=\"0\"/></Request>")));
}

TEST_F(SettingTableTest, AnInterfaceReadAnswersWithItsFiveBlocks) {
    // The seeds for uid 0 and for group 1210000 itself are decoys: neither may appear in the
    // answer for uid 1.
    startWithSession({"--setting", "1210001/1/60:mac-1", "--setting", "1210003/1/55:10.0.0.9", "--setting",
                      "1210005/1/75:secret", "--setting", "1210001/0/60:mac-0", "--setting",
                      "1210000/1/7:own"});
    // A read of group 1210000 is answered from other groups, each in a Response under its own
    // number. Blocks that hold no items for this uid are left out, so three appear here.
    EXPECT_EQ(
        kDeclaration + "<Action name=\"12\">\n"
                       "\t<Response name=\"34\" group=\"1210001\" uid=\"1\">\n"
                       "\t\t<Item name=\"60\">mac-1</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"34\" group=\"1210003\" uid=\"1\">\n"
                       "\t\t<Item name=\"55\">10.0.0.9</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"34\" group=\"1210005\" uid=\"1\">\n"
                       "\t\t<Item name=\"75\">secret</Item>\n"
                       "\t</Response>\n"
                       "</Action>\n",
        answer(document("name=\"12\"",
                        "<Request name=\"34\" group=\"1210000\" uid=\"1\"><Item name=\"0\"/></Request>")));
}

TEST_F(SettingTableTest, AWriteReplacesTheItemOfItsNameTypeAndIndex) {
    // Two of the seeds share the name 38 and differ only by type, and two share the name 100 and
    // differ by index, so a write that matched by name alone would hit the wrong one.
    startWithSession({"--setting", "4/-1/100/index=2/number=24/unit=1:old", "--setting",
                      "4/-1/100/index=3:three", "--setting", "4/-1/38/type=41:1", "--setting",
                      "4/-1/38:untyped"});
    // Number and unit do not take part in the match. The first item therefore finds the seed with
    // index 2 and replaces it whole: number 24 becomes 10 and the unit is gone. An index of 0 is
    // not the same as no index, so the third item is added beside the second.
    answer(document("name=\"12\"", "<Request name=\"35\" group=\"4\">"
                                   "<Item name=\"100\" index=\"2\" number=\"10\">new</Item>"
                                   "<Item name=\"38\" type=\"41\"/>"
                                   "<Item name=\"38\" type=\"41\" index=\"0\">indexed</Item>"
                                   "<Item name=\"0\"/>"
                                   "</Request>"));
    // Replaced items keep their place and new ones go to the end. Item 0 means the whole entry
    // only in a read; a write stores it like any other item.
    EXPECT_EQ("4/-1/100/index=2/number=10:new\n"
              "4/-1/100/index=3:three\n"
              "4/-1/38/type=41:\n"
              "4/-1/38:untyped\n"
              "4/-1/38/type=41/index=0:indexed\n"
              "4/-1/0:\n",
              listing());
}

TEST_F(SettingTableTest, ActionRequestsGetTheirScriptedRepliesAndChangeNoStore) {
    // A reply is the request number, an equals sign and a seed line. Replies that follow each
    // other with the same group and uid share one Response, so the first two are joined, while the
    // fourth opens a new one because 3/7 stands between.
    startWithSession({"--setting", "0/-1/70:stored", "--setting-reply", "60=0/-1/70/type=69:4",
                      "--setting-reply", "60=0/-1/136/index=0:1", "--setting-reply", "60=3/7/136/index=1:0",
                      "--setting-reply", "60=0/-1/26:9"});
    // Request 60 answers item 70 with the scripted 4 and not with the stored text. Request 63 has
    // no script and gets an empty Response that repeats its uid.
    EXPECT_EQ(
        kDeclaration + "<Action name=\"15\" uid=\"3\">\n"
                       "\t<Response name=\"60\">\n"
                       "\t\t<Item name=\"70\" type=\"69\">4</Item>\n"
                       "\t\t<Item name=\"136\" index=\"0\">1</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"60\" group=\"3\" uid=\"7\">\n"
                       "\t\t<Item name=\"136\" index=\"1\">0</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"60\">\n"
                       "\t\t<Item name=\"26\">9</Item>\n"
                       "\t</Response>\n"
                       "\t<Response name=\"63\" uid=\"2\"/>\n"
                       "</Action>\n",
        answer(document("name=\"15\" uid=\"3\"", "<Request name=\"60\"><Item name=\"0\"/></Request>"
                                                 "<Request name=\"63\" uid=\"2\"><Item name=\"70\">3</Item>"
                                                 "</Request>")));
    // Request 63 carried item 70 with the text 3, so an unchanged line here shows that it was not
    // treated as a write.
    EXPECT_EQ("0/-1/70:stored\n", listing());
}

TEST_F(SettingTableTest, AFaultyEntryFailsTheWholeRequest) {
    // The option names one entry by group and uid, then the status; -1 is again the entry without
    // a uid.
    startWithSession({"--setting-status", "1320002/-1=503", "--setting-status", "0/4=404"});
    // The first read covers the faulty entry and fails. The second names uid 1 of the same group,
    // which has no fault. In the third the first section alone would pass, but uid 4 in the second
    // fails the whole document.
    const auto cases = std::vector<std::pair<std::string, int>>{
        {"<Request name=\"34\" group=\"1320002\"><Item name=\"0\"/></Request>", 503},
        {"<Request name=\"34\" group=\"1320002\" uid=\"1\"><Item name=\"0\"/></Request>", 200},
        {"<Request name=\"35\" uid=\"1\"/><Request name=\"35\" uid=\"4\"><Item name=\"5\">x</Item></Request>",
         404},
    };
    for (const auto& [sections, status] : cases) {
        auto reply = post(document("name=\"12\"", sections));
        ASSERT_TRUE(reply);
        EXPECT_EQ(status, reply->status) << sections;
    }
    EXPECT_EQ("", listing()) << "a failed request writes nothing";
}

TEST_F(EmulatorTest, SettingTableOptionsAreChecked) {
    // The cases are a file that does not exist, a reply with a colon where the equals sign
    // belongs, a reply without an item name, a status without a uid, and the status 99.
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{"--setting-file", "/nonexistent/seeds.txt"},
                                               {"--setting-reply", "60:0/-1/7:x"},
                                               {"--setting-reply", "60=0/-1:x"},
                                               {"--setting-status", "5=503"},
                                               {"--setting-status", "5/1=99"}}) {
        // The process is started here and not by the fixture, since each bad option needs its own
        // run. It must end by itself with exit code 2.
        testsupport::RecorderEmulatorProcess process(options);
        EXPECT_FALSE(process.started()) << options[0] << " " << options[1];
        EXPECT_EQ(std::optional<int>(2), process.waitForExit(std::chrono::seconds(60))) << options[1];
    }
}
