/*
 * Checks which events a setting notification text turns into on its way to a service's handler.
 * The helper deliver sets up a Service with a recording handler, feeds one text through
 * SettingNotification and returns what the handler stored in the shared list. Expected and
 * received lists are compared whole, so a surplus, absent or reordered event fails a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KyvCode.h"
#include "Service.h"
#include "features/Setting/SettingNotification.h"

using Quor::SettingNotification;

namespace {

// An arbitrary code handed to SettingNotification; it comes back as the code of the events that
// carry data, while kUnusable and section 18 have codes of their own.
constexpr int32_t kNotifyCode = 4711;

// What reached the handler, the data read during the call as the event's kind requires.
struct Posted {
    int32_t event;
    int32_t code;
    bool hasData;
    std::string text;
    std::vector<int32_t> values;

    // Memberwise equality lets EXPECT_EQ compare whole lists; the stream operator below lets
    // GoogleTest print them when they differ.
    bool operator==(const Posted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& posted) {
    out << "{" << posted.event << ", " << posted.code << ", " << (posted.hasData ? "data" : "null") << ", \""
        << posted.text << "\", [";
    for (int32_t value : posted.values)
        out << value << " ";
    return out << "]}";
}

std::vector<Posted> posted;

int32_t recordingHandler(KyvHandle, KyvHandle, int32_t event, void* data, int32_t code) {
    Posted entry{event, code, data != nullptr, {}, {}};
    if (data != nullptr &&
        (event == KYVCODE_M_DEVICE_FORMAT_PROGRESS || event == KYVCODE_M_DEVICE_FORMAT_COMPLETE ||
         event == KYVCODE_M_DEVICE_FORMAT_ABORT))
        entry.text = static_cast<const char*>(data);
    if (data != nullptr && event == KYVCODE_M_DEVICE_STATUS)
        entry.values.assign(static_cast<const int32_t*>(data), static_cast<const int32_t*>(data) + 4);
    if (data != nullptr &&
        (event == KYVCODE_M_EMAIL_TEST_RESULT || event == KYVCODE_M_CAMEARA_CONNECT_STATUS))
        entry.values.push_back(*static_cast<const int32_t*>(data));
    posted.push_back(entry);
    return 0;
}

// Gives a non-null pointer that is no real Device: it may be passed on, but nothing may read
// through it.
Quor::Device* fakeDevice() {
    static int marker;
    return static_cast<Quor::Device*>(static_cast<void*>(&marker));
}

std::string notification(const std::string& section) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"8\" uid=\"20\">" + section +
           "</Action>";
}

std::vector<Posted> deliver(const std::string& text) {
    posted.clear();
    Quor::Service service(&recordingHandler, fakeDevice(), Quor::ServiceClassId::kSetting);
    SettingNotification(service, kNotifyCode)
        .deliver(KYVCODE_M_NETWORK_HTTP_CONTENT, text.c_str(), static_cast<int32_t>(text.size()));
    // Nothing waits here, so the events have to be posted before SettingNotification's deliver
    // returns.
    return posted;
}

const Posted kUnusable{KYVCODE_M_NETWORK_ERROR, KYVCODE_E_NETWORK_MALFORMED_ANSWER, false, {}, {}};

Posted progress(int32_t event, const char* text) {
    return {event, kNotifyCode, true, text, {}};
}

Posted value(int32_t event, std::vector<int32_t> values) {
    return {event, kNotifyCode, true, {}, std::move(values)};
}

} // namespace

// Item 90 carries the progress: 0 and 50 are progress, 100 completes, and -1, 101 or a word such
// as busy aborts. Up to 31 characters of the text reach the handler as they were sent.
TEST(SettingNotification, FormatProgressEndsWithCompletionOrAbort) {
    using V = std::vector<Posted>;
    EXPECT_EQ(V{progress(KYVCODE_M_DEVICE_FORMAT_COMPLETE, "100")},
              deliver(notification("<Notify name=\"17\"><Item name=\"90\">100</Item></Notify>")));
    EXPECT_EQ(V{progress(KYVCODE_M_DEVICE_FORMAT_ABORT, "-1")},
              deliver(notification("<Notify name=\"17\"><Item name=\"90\">-1</Item></Notify>")));
    EXPECT_EQ(V{progress(KYVCODE_M_DEVICE_FORMAT_ABORT, "101")},
              deliver(notification("<Notify name=\"17\"><Item name=\"90\">101</Item></Notify>")));
    EXPECT_EQ(V{progress(KYVCODE_M_DEVICE_FORMAT_ABORT, "busy")},
              deliver(notification("<Notify name=\"17\"><Item name=\"90\">busy</Item></Notify>")));
    // Other items are skipped, and the 7 after 100 posts nothing because completion ends the
    // sequence. The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(
        (V{progress(KYVCODE_M_DEVICE_FORMAT_PROGRESS, "0"), progress(KYVCODE_M_DEVICE_FORMAT_PROGRESS, "50"),
           progress(KYVCODE_M_DEVICE_FORMAT_COMPLETE, "100")}),
        deliver(notification("<Notify name=\"17\"><Item name=\"90\">0</Item><Item name=\"3\">x</Item>"
                             "<Item name=\"90\">50</Item><Item name=\"90\">100</Item>"
                             "<Item name=\"90\">7</Item></Notify>")));
    EXPECT_EQ(V{progress(KYVCODE_M_DEVICE_FORMAT_PROGRESS, "42")},
              deliver(notification("<Notify name=\"17\"><Item name=\"90\">42</Item></Notify>")))
        << "progress alone is no failure";
    EXPECT_EQ(V{kUnusable},
              deliver(notification("<Notify name=\"17\"><Item name=\"91\">42</Item></Notify>")));
    EXPECT_EQ(V{progress(KYVCODE_M_DEVICE_FORMAT_ABORT, std::string(31, '9').c_str())},
              deliver(notification("<Notify name=\"17\"><Item name=\"90\">" + std::string(40, '9') +
                                   "</Item></Notify>")))
        << "the text is cut to 31 characters";
}

TEST(SettingNotification, SectionsSelectTheirEvents) {
    using V = std::vector<Posted>;
    // The first item 26 decides: its 1 is delivered, the 9 of item 3 and the later 2 are not.
    EXPECT_EQ(V{value(KYVCODE_M_CAMEARA_CONNECT_STATUS, {1})},
              deliver(notification("<Notify name=\"45\"><Item name=\"3\">9</Item><Item name=\"26\">1</Item>"
                                   "<Item name=\"26\">2</Item></Notify>")));
    EXPECT_EQ(V{value(KYVCODE_M_EMAIL_TEST_RESULT, {-7})},
              deliver(notification("<Notify name=\"42\"><Item name=\"26\">-7</Item></Notify>")));
    // A text that is no number is delivered as -1.
    EXPECT_EQ(V{value(KYVCODE_M_EMAIL_TEST_RESULT, {-1})},
              deliver(notification("<Notify name=\"42\"><Item name=\"26\">failed</Item></Notify>")));
    EXPECT_EQ(V{kUnusable}, deliver(notification("<Notify name=\"45\"><Item name=\"25\">1</Item></Notify>")));
    // The four values have fixed places, whatever the order of the items: 121 fills the first, 122
    // the third even when nested, 54 the fourth. The second stays 0 because no item here supplies
    // it, and the later 99 does not replace 11.
    EXPECT_EQ(V{value(KYVCODE_M_DEVICE_STATUS, {11, 0, 33, 44})},
              deliver(notification(
                  "<Notify name=\"8\"><Item name=\"54\">44</Item><Item name=\"1\">5</Item>"
                  "<Item name=\"121\">11</Item><Item name=\"7\"><Item name=\"122\">33</Item></Item>"
                  "<Item name=\"121\">99</Item></Notify>")));
    // Section 18 aborts with code 0 and no data once it holds an item; without one it is unusable,
    // as the next test shows.
    EXPECT_EQ((V{{KYVCODE_M_DEVICE_FORMAT_ABORT, 0, false, {}, {}}}),
              deliver(notification("<Notify name=\"18\"><Item name=\"1\"/></Notify>")));
    EXPECT_EQ(V{kUnusable},
              deliver(notification("<Notify name=\"19\"><Item name=\"90\">100</Item></Notify>")));
}

TEST(SettingNotification, UnusableTextsAndChannelFailures) {
    using V = std::vector<Posted>;
    // Covers an empty and a truncated text, a foreign root, an Action without a section, a section
    // without items and an item outside a section.
    for (const std::string& text :
         {std::string(), std::string("<Action"), std::string("<Other/>"), notification(""),
          notification("<Notify name=\"18\"/>"), notification("<Item name=\"90\">100</Item>")})
        EXPECT_EQ(V{kUnusable}, deliver(text)) << text;

    posted.clear();
    Quor::Service service(&recordingHandler, fakeDevice(), Quor::ServiceClassId::kSetting);
    // For a channel failure the third argument is the error code, not a length, and it is passed
    // on in place of kNotifyCode.
    SettingNotification(service, kNotifyCode)
        .deliver(KYVCODE_M_NETWORK_ERROR, nullptr, KYVCODE_E_NETWORK_DISCONNECT);
    EXPECT_EQ((V{{KYVCODE_M_NETWORK_ERROR, KYVCODE_E_NETWORK_DISCONNECT, false, {}, {}}}), posted);
}
