/*
 * Checks reading and writing of settings over the two service paths, and the control routes that
 * seed, list and disturb them. A seed line gives group, uid and item name between slashes, then
 * attributes, then a colon and the text; the listing uses the same form, so tests can compare the
 * store as plain text. Settings and PTZ settings live in separate stores. Each test has to call
 * startWithSession() first, because the helpers send the credentials of that session.
 */
#include <string>
#include <vector>

#include "EmulatorTest.h"

namespace {

// A logged-in client of an emulator started with startWithSession().
class SettingRoutesTest : public EmulatorTest {
protected:
    // For tests that expect a status other than 200; body() is the shortcut for requests that must
    // succeed.
    std::optional<Answer> post(const std::string& path, const std::string& body) const {
        return ask("POST", path, body, sessionCredentials());
    }

    std::string body(const std::string& path, const std::string& requestBody) const {
        auto answer = post(path, requestBody);
        EXPECT_TRUE(answer);
        // The expectation above does not stop the test, so a missing answer has to be caught here
        // before it is dereferenced.
        if (!answer)
            return {};
        EXPECT_EQ(200, answer->status) << requestBody;
        return answer->body;
    }
};

} // namespace

TEST_F(SettingRoutesTest, ReadsAnswerTheSeededItemsOfTheirEntry) {
    // The first seed is item 7 with type 28 and text abc in group 0. A uid of -1 marks an entry
    // without a uid, and a request that names neither group nor uid reads that entry of group 0.
    startWithSession({"--setting", "0/-1/7/type=28:abc", "--setting", "0/-1/8:x<y", "--setting",
                      "5/2/7:other", "--setting", "5/2/9/index=1/unit=2:"});

    // Item 0 in a read asks for the whole entry, so items 7 and 8 come back and those of group 5
    // do not.
    const std::string whole =
        body("/Quor/SettingService",
             document("name=\"12\" uid=\"20\"", "<Request name=\"34\"><Item name=\"0\"/></Request>"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Action name=\"12\" uid=\"20\">\n"
              "\t<Response name=\"34\">\n"
              "\t\t<Item name=\"7\" type=\"28\">abc</Item>\n"
              "\t\t<Item name=\"8\">x&lt;y</Item>\n"
              "\t</Response>\n"
              "</Action>\n",
              whole);

    // Each Request gets its own Response in the same order. Naming item 9 leaves out item 7 of the
    // same entry, and group 6, which holds nothing, gives an empty Response rather than an error.
    const std::string one =
        body("/Quor/SettingService",
             document("name=\"12\" uid=\"21\"", "<Request name=\"34\" group=\"5\" uid=\"2\">"
                                                "<Item name=\"9\"/></Request>"
                                                "<Request name=\"34\" group=\"6\"><Item name=\"0\"/>"
                                                "</Request>"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Action name=\"12\" uid=\"21\">\n"
              "\t<Response name=\"34\" group=\"5\" uid=\"2\">\n"
              "\t\t<Item name=\"9\" index=\"1\" unit=\"2\"/>\n"
              "\t</Response>\n"
              "\t<Response name=\"34\" group=\"6\"/>\n"
              "</Action>\n",
              one);
}

TEST_F(SettingRoutesTest, WritesReplaceOrAddItemsAndCanBeReadBack) {
    startWithSession({"--setting", "3/-1/7/type=28:old"});
    // Type is part of an item's identity: type 28 replaces the seeded text, while type 29 is added
    // beside it. The item outside any Request is ignored, so the listing has two lines.
    body("/Quor/SettingService",
         document("name=\"12\" uid=\"20\"",
                  "<Request name=\"35\" group=\"3\"><Item name=\"7\" type=\"28\">new</Item>"
                  "<Item name=\"7\" type=\"29\">more</Item></Request>"
                  "<Item name=\"4\">outside any Request</Item>"));

    std::string listed;
    EXPECT_EQ(200, emulator().control("GET", "/emulator/settings", "", &listed));
    EXPECT_EQ("3/-1/7/type=28:new\n3/-1/7/type=29:more\n", listed);
    // Naming item 7 without a type matches both typed items.
    const std::string read =
        body("/Quor/SettingService",
             document("name=\"12\"", "<Request name=\"34\" group=\"3\"><Item name=\"7\"/></Request>"));
    EXPECT_NE(std::string::npos, read.find("<Item name=\"7\" type=\"28\">new</Item>\n\t\t<Item name=\"7\" "
                                           "type=\"29\">more</Item>"))
        << read;
}

TEST_F(SettingRoutesTest, PtzPathAcknowledgesCommandsAndKeepsItsOwnStore) {
    startWithSession({"--ptz-setting", "0/1/14:3"});
    // The command is answered by an empty Response that repeats its number, without the item that
    // was sent.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<Action name=\"6\" uid=\"30\">\n"
        "\t<Response name=\"44\"/>\n"
        "</Action>\n",
        body("/Quor/PTZService",
             document("name=\"6\" uid=\"30\"", "<Request name=\"44\"><Item name=\"14\">3</Item></Request>")));

    // The same read goes to both paths: the PTZ path finds the seeded item, and the settings path
    // must find none.
    const std::string read =
        document("name=\"12\"", "<Request name=\"34\" uid=\"1\"><Item name=\"0\"/></Request>");
    EXPECT_NE(std::string::npos, body("/Quor/PTZService", read).find("<Item name=\"14\">3</Item>"));
    EXPECT_EQ(std::string::npos, body("/Quor/SettingService", read).find("<Item"));

    // The carriage return is not kept as text and the blank line is skipped. Item 14 changes from
    // 3 to 5 in its old place, so it is listed before the new item 15.
    EXPECT_EQ(200, emulator().control("POST", "/emulator/setting?service=ptz", "0/1/15:4\r\n\n0/1/14:5\n"));
    std::string listed;
    EXPECT_EQ(200, emulator().control("GET", "/emulator/settings?service=ptz", "", &listed));
    EXPECT_EQ("0/1/14:5\n0/1/15:4\n", listed);
    // Without a service the listing shows the other store, which the PTZ seeds must not have
    // touched.
    EXPECT_EQ(200, emulator().control("GET", "/emulator/settings", "", &listed));
    EXPECT_EQ("", listed);
}

TEST_F(SettingRoutesTest, AChosenStatusAnswersThatPtzCommandOnly) {
    startWithSession();
    const auto command = [](int request) {
        return document("name=\"6\" uid=\"30\"", "<Request name=\"" + std::to_string(request) +
                                                        "\"><Item name=\"14\">1</Item></Request>");
    };
    // Refused are a call without a request number, a request that is not a number, and the status
    // 42.
    for (const char* bad : {"/emulator/ptz-status", "/emulator/ptz-status?request=x&status=500",
                            "/emulator/ptz-status?request=29&status=42"}) {
        EXPECT_EQ(400, emulator().control("POST", bad, "")) << bad;
    }
    ASSERT_EQ(200, emulator().control("POST", "/emulator/ptz-status?request=29&status=500", ""));

    // This goes through post() because body() would report the 500 as a failure. Command 44 then
    // shows that other commands are still acknowledged.
    auto moved = post("/Quor/PTZService", command(29));
    ASSERT_TRUE(moved);
    EXPECT_EQ(500, moved->status);
    EXPECT_NE(std::string::npos, body("/Quor/PTZService", command(44)).find("<Response name=\"44\"/>"));

    // A call without a status removes the chosen one, and command 29 is acknowledged again.
    ASSERT_EQ(200, emulator().control("POST", "/emulator/ptz-status?request=29", ""));
    EXPECT_NE(std::string::npos, body("/Quor/PTZService", command(29)).find("<Response name=\"29\"/>"));
}

TEST_F(SettingRoutesTest, RequestsNeedASessionAndADocument) {
    startWithSession();
    const std::string read = document("name=\"12\"", "<Request name=\"34\"><Item name=\"0\"/></Request>");
    for (const char* path : {"/Quor/SettingService", "/Quor/PTZService"}) {
        // The login credentials are not enough on these paths; only those of the session get past
        // 401.
        auto anonymous = ask("POST", path, read, kCredentials);
        ASSERT_TRUE(anonymous);
        EXPECT_EQ(401, anonymous->status) << path;
        // These are an empty body, elements that are not closed, and a root other than Action.
        // They are sent with the session, so the 400 comes from the body and not from the login.
        for (const char* broken : {"", "<Action name=\"12\"><Request>", "<Other/>"}) {
            auto answer = post(path, broken);
            ASSERT_TRUE(answer);
            EXPECT_EQ(400, answer->status) << path << " " << broken;
        }
    }
}

TEST_F(SettingRoutesTest, SeedLinesAreChecked) {
    startWithSession();
    std::string answer;
    // In order: no colon, no item name, a group that is not a number, an attribute without a
    // value, an attribute called name, an attribute name that starts with a digit, and an
    // attribute value that is not a number.
    for (const char* bad : {"0/-1/7", "0/-1:abc", "x/-1/7:abc", "0/-1/7/type:abc", "0/-1/7/name=3:abc",
                            "0/-1/7/9a=3:abc", "0/-1/7/type=z:abc"}) {
        // The good line comes before the bad one, so a store filled line by line would show up in
        // the listing below.
        EXPECT_EQ(400,
                  emulator().control("POST", "/emulator/setting", std::string("0/0/1:fine\n") + bad, &answer))
            << bad;
    }
    EXPECT_EQ(200, emulator().control("GET", "/emulator/settings", "", &answer));
    EXPECT_EQ("", answer) << "a refused body stores nothing";
    // The text begins after the first colon, so a later colon and a space belong to it: the stored
    // text is a:b c. A negative attribute value is allowed.
    EXPECT_EQ(200, emulator().control("POST", "/emulator/setting", "0/-1/7/type=-3:a:b c", &answer));
    EXPECT_EQ("stored 1\n", answer);
    EXPECT_EQ(200, emulator().control("GET", "/emulator/settings", "", &answer));
    EXPECT_EQ("0/-1/7/type=-3:a:b c\n", answer);
}
