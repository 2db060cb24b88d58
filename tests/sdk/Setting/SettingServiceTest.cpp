// The settings service against the recorder emulator, through the exports.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "KyvCode.h"
#include "Service.h"
#include "ServiceAgainstEmulator.h"
#include "WellFormedXml.h"

using namespace servicetest;

namespace {

constexpr const char* kPath = "/Quor/SettingService";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Fields not named here are zero. Value and key are borrowed through const_cast because the record
// holds char pointers, so the texts must live at least as long as the call that takes the item.
SettingItem itemOf(int32_t category, int32_t subCode, int32_t group, int32_t uid, int32_t kind,
                   const char* value = nullptr, const char* key = nullptr) {
    SettingItem item{};
    item.category = category;
    item.subCode = subCode;
    item.settingId = group;
    item.index = uid;
    item.kind = kind;
    item.value = const_cast<char*>(value);
    item.key = const_cast<char*>(key);
    return item;
}

// Option 51 queues one item. The item is a parameter, so its address is good for this call alone
// and the service cannot rely on it when the request is sent later.
int queue(KyvHandle service, SettingItem item) {
    return kyvSetInfo(service, 51, reinterpret_cast<intptr_t>(&item), 0);
}

// A caller's item with its two 256-byte buffers.
struct FetchedItem {
    // The record points into this object's own buffers. A copy of a FetchedItem would still point
    // at the buffers of the one it was copied from, so it is used in place.
    FetchedItem() {
        item.value = value;
        item.key = key;
    }
    // Option 54 hands out the next item of the last reply: 1 when there was one, 0 when the reply
    // is used up or dropped.
    int fetch(KyvHandle service) { return kyvGetInfo(service, 54, reinterpret_cast<intptr_t>(&item), 0); }

    SettingItem item{};
    char value[256] = {};
    char key[256] = {};
};

std::string notification(int32_t uid, const std::string& section) {
    return kDeclaration + "<Action name=\"8\" uid=\"" + std::to_string(uid) + "\">" + section + "</Action>";
}

class SettingServiceTest : public ServiceAgainstEmulator {};

} // namespace

// Items that share group 0 and uid -1 go into one Request named after the first of them: the
// second item's sub code 6 appears nowhere. The third has group 2, which opens a Request of its
// own. Group 0 and uid -1 are not written as attributes, and the key "a=1 b=2" becomes two
// attributes of the Item.
TEST_F(SettingServiceTest, QueuedItemsGoAsOneWellFormedRequest) {
    startRecorder();
    KyvHandle service = open(4);
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(1, queue(service, itemOf(12, 5, 0, -1, 7, "abc", "a=1 b=2")));
    EXPECT_EQ(1, queue(service, itemOf(12, 6, 0, -1, 8)));
    EXPECT_EQ(1, queue(service, itemOf(12, 9, 2, -1, 9)));
    EXPECT_TRUE(postedBodies(kPath).empty()) << "queueing sends nothing";
    EXPECT_EQ(1, kyvSetInfo(service, 52, 0, 0));

    const std::vector<std::string> bodies = postedBodies(kPath);
    ASSERT_EQ(1u, bodies.size());
    EXPECT_TRUE(testsupport::isWellFormedXml(bodies[0])) << bodies[0];
    EXPECT_EQ(kDeclaration + "<Action name=\"12\" uid=\"" + std::to_string(serialIdOf(service)) +
                  "\">\n"
                  "\t<Request name=\"5\">\n"
                  "\t\t<Item name=\"7\" a=\"1\" b=\"2\">abc</Item>\n"
                  "\t\t<Item name=\"8\"/>\n"
                  "\t</Request>\n"
                  "\t<Request name=\"9\" group=\"2\">\n"
                  "\t\t<Item name=\"9\"/>\n"
                  "\t</Request>\n"
                  "</Action>\n\n",
              bodies[0]);
}

// Two forms of address in one request: group -1 with uid -10 puts the Item directly under the
// Action, while group -5 with uid -1 gives a Request with a group attribute alone. Kind 0 is
// written as an empty Item, so its value and its key are left out.
TEST_F(SettingServiceTest, AddressesOfItemsShapeTheRequests) {
    startRecorder();
    KyvHandle service = open(5);
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(1, queue(service, itemOf(15, 3, -1, -10, 21, "loose")));
    EXPECT_EQ(1, queue(service, itemOf(15, 4, -5, -1, 0, "value", "type=3")));
    // The 3000-character string is destroyed at the end of this statement, before option 52 sends
    // the request, so queueing has to copy the text.
    EXPECT_EQ(1, queue(service, itemOf(15, 4, -5, -1, 22, std::string(3000, 'v').c_str())));
    EXPECT_EQ(1, kyvSetInfo(service, 52, 0, 0));

    const std::vector<std::string> bodies = postedBodies(kPath);
    ASSERT_EQ(1u, bodies.size());
    EXPECT_TRUE(testsupport::isWellFormedXml(bodies[0])) << bodies[0];
    EXPECT_EQ(kDeclaration + "<Action name=\"15\" uid=\"" + std::to_string(serialIdOf(service)) +
                  "\">\n"
                  "\t<Item name=\"21\">loose</Item>\n"
                  "\t<Request name=\"4\" group=\"-5\">\n"
                  "\t\t<Item name=\"0\"/>\n"
                  "\t\t<Item name=\"22\">" +
                  std::string(3000, 'v') +
                  "</Item>\n"
                  "\t</Request>\n"
                  "</Action>\n\n",
              bodies[0]);
}

TEST_F(SettingServiceTest, ReplyItemsAreReadBackOneByOne) {
    // A setting reads group/uid/name, optional attributes, then a colon and the text. The query
    // below asks for kind 0 of group 1000001 and gets both of its items; the item of group 1000002
    // must not show up.
    startRecorder({"--setting", "1000001/-1/7/type=28:abc", "--setting",
                   "1000001/-1/8:" + std::string(300, 'x'), "--setting", "1000002/-1/9:other"});
    KyvHandle service = open(4);
    ASSERT_NE(nullptr, service);
    ASSERT_EQ(1, queue(service, itemOf(12, 34, 1000001, -1, 0)));
    ASSERT_EQ(1, kyvSetInfo(service, 52, 0, 0));

    FetchedItem first;
    first.item.category = 99;
    ASSERT_EQ(1, first.fetch(service));
    EXPECT_EQ(99, first.item.category);
    EXPECT_EQ(34, first.item.subCode);
    EXPECT_EQ(1000001, first.item.settingId);
    EXPECT_EQ(-10, first.item.index) << "the reply names no uid";
    EXPECT_EQ(7, first.item.kind);
    // The key lists the item's name and attributes with a blank after each pair: 15 characters,
    // and keyLength 16 counts the closing zero as well. In the same way "abc" gives a valueLength
    // of 4.
    EXPECT_STREQ("name=7 type=28 ", first.key);
    EXPECT_EQ(16, first.item.keyLength);
    EXPECT_STREQ("abc", first.value);
    EXPECT_EQ(4, first.item.valueLength);

    FetchedItem second;
    ASSERT_EQ(1, second.fetch(service));
    EXPECT_EQ(8, second.item.kind);
    // 300 characters meet a 256-byte buffer: 255 are kept, the closing zero takes the last byte,
    // and valueLength is 256 rather than the length of the full text.
    EXPECT_EQ(std::string(255, 'x'), second.value);
    EXPECT_EQ(256, second.item.valueLength);

    FetchedItem none;
    EXPECT_EQ(0, none.fetch(service));
    EXPECT_EQ(0, none.fetch(service));
    EXPECT_EQ(0, none.item.kind) << "the item is left as it was";
    EXPECT_EQ(0, kyvGetInfo(service, 54, 0, 0));
}

TEST_F(SettingServiceTest, OneItemRequestsAlwaysAddressTheirRequest) {
    startRecorder({"--setting", "7/2/8/type=1:eight", "--setting", "7/2/9:nine"});
    KyvHandle service = open(6);
    ASSERT_NE(nullptr, service);
    // Queued but not sent: the one-item read below drops it, so its request name 35 appears in
    // neither body.
    ASSERT_EQ(1, queue(service, itemOf(12, 35, 7, 2, 9, "dropped")));
    // The read goes out as action 12 although the category is 3, and neither the value nor the key
    // is sent. The emulator also holds item 9 under the same address, yet the reply carries item 8
    // alone, so the second fetch gives 0.
    SettingItem read = itemOf(3, 34, 7, 2, 8, "ignored", "type=5");
    ASSERT_EQ(1, kyvGetInfo(service, 53, reinterpret_cast<intptr_t>(&read), 0));
    FetchedItem fetched;
    ASSERT_EQ(1, fetched.fetch(service));
    EXPECT_EQ(8, fetched.item.kind);
    EXPECT_EQ(2, fetched.item.index);
    EXPECT_STREQ("eight", fetched.value);
    EXPECT_EQ(0, fetched.fetch(service));

    // Group 0 and uid -1 are written out here, whereas a queued item with the same address gets a
    // Request without either attribute.
    SettingItem set = itemOf(15, 40, 0, -1, 9);
    ASSERT_EQ(1, kyvSetInfo(service, 53, reinterpret_cast<intptr_t>(&set), 0));
    EXPECT_EQ(1004, kyvSetInfo(service, 52, 0, 0)) << "the one-item requests dropped the queued item";

    const std::string uid = std::to_string(serialIdOf(service));
    const std::vector<std::string> bodies = postedBodies(kPath);
    ASSERT_EQ(2u, bodies.size());
    EXPECT_EQ(kDeclaration + "<Action name=\"12\" uid=\"" + uid +
                  "\">\n\t<Request name=\"34\" group=\"7\" uid=\"2\">\n\t\t<Item name=\"8\"/>\n\t</Request>\n"
                  "</Action>\n\n",
              bodies[0]);
    EXPECT_EQ(
        kDeclaration + "<Action name=\"15\" uid=\"" + uid +
            "\">\n\t<Request name=\"40\" group=\"0\" uid=\"-1\">\n\t\t<Item name=\"9\"/>\n\t</Request>\n"
            "</Action>\n\n",
        bodies[1]);
}

TEST_F(SettingServiceTest, CallsThatSendNothingDropTheReply) {
    startRecorder({"--setting", "0/-1/7:seven"});
    KyvHandle service = open(7);
    ASSERT_NE(nullptr, service);
    EXPECT_EQ(1004, kyvSetInfo(service, 52, 0, 0)) << "nothing queued";
    EXPECT_TRUE(postedBodies(kPath).empty());

    // Leaves a reply with one unread item behind, so a fetch that then gives 0 means that the call
    // in between dropped the reply.
    const auto readSeven = [&] {
        ASSERT_EQ(1, queue(service, itemOf(12, 34, 0, -1, 7)));
        ASSERT_EQ(1, kyvSetInfo(service, 52, 0, 0));
    };
    FetchedItem fetched;
    readSeven();
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvSetInfo(service, 60, 0, 0));
    EXPECT_EQ(0, fetched.fetch(service)) << "after an unknown option";
    readSeven();
    // Queueing discards the unread reply at once, but the new item stays queued: the next option
    // 52 sends it and its answer can be fetched.
    EXPECT_EQ(1, queue(service, itemOf(12, 34, 0, -1, 7)));
    EXPECT_EQ(0, fetched.fetch(service)) << "after queueing";
    EXPECT_EQ(1, kyvSetInfo(service, 52, 0, 0));
    EXPECT_EQ(1, fetched.fetch(service));
    EXPECT_STREQ("seven", fetched.value);
    EXPECT_EQ(1, kyvSetInfo(service, 53, 0, 0)) << "no item, no request";
    EXPECT_EQ(0, fetched.fetch(service));

    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER,
              kyvGetInfo(service, 55, reinterpret_cast<intptr_t>(&fetched.item), 0));
    EXPECT_EQ(KYVCODE_E_INVALID_PARAMETER, kyvControl(service, 3, 0, 0));
    // Two posts come from readSeven and one from the option 52 after it; the refused options and
    // the option 53 without an item added none.
    EXPECT_EQ(3u, postedBodies(kPath).size());
}

// The code is 4001000 plus the HTTP status, so 503 gives 4001503. The service gets that number as
// the event itself, without data; the device gets KYVCODE_M_NETWORK_ERROR with the path as text
// and the number as its code.
TEST_F(SettingServiceTest, FailedPostIsReportedToServiceAndDevice) {
    startRecorder({"--status", std::string(kPath) + "=503"});
    KyvHandle service = open(4);
    ASSERT_NE(nullptr, service);
    ASSERT_EQ(1, queue(service, itemOf(12, 34, 0, -1, 7)));
    EXPECT_EQ(4001503, kyvSetInfo(service, 52, 0, 0));

    const std::vector<PostedEvent> serviceEvents = PostedEvents::of(service, 4001503);
    ASSERT_EQ(1u, serviceEvents.size());
    EXPECT_EQ(device(), serviceEvents[0].device);
    EXPECT_FALSE(serviceEvents[0].hasData);
    EXPECT_EQ(0, serviceEvents[0].code);
    const std::vector<PostedEvent> deviceEvents = PostedEvents::of(nullptr, KYVCODE_M_NETWORK_ERROR);
    ASSERT_EQ(1u, deviceEvents.size());
    EXPECT_EQ(device(), deviceEvents[0].device);
    EXPECT_EQ(kPath, deviceEvents[0].text);
    EXPECT_EQ(4001503, deviceEvents[0].code);

    FetchedItem fetched;
    EXPECT_EQ(0, fetched.fetch(service));
}

TEST_F(SettingServiceTest, NotificationsBecomeEventsWithTheBoundCode) {
    startRecorder();
    KyvHandle service = open(4);
    ASSERT_NE(nullptr, service);
    // Option 2 binds 4711 to the service; the events made from the three usable notifications
    // below carry it as their code.
    EXPECT_EQ(1, kyvControl(service, 2, 0, 4711));
    const int32_t uid = serialIdOf(service);

    // For Notify 17 the text of item 90 decides the event: 100 gives the completion and -1 the
    // abort, and the text goes along as the event's data.
    ASSERT_TRUE(emulator().pushNotify(
        notification(uid, "<Notify name=\"17\"><Item name=\"90\">100</Item></Notify>")));
    // Delivery is asynchronous, so the test waits for one event before it pushes the next
    // notification.
    ASSERT_TRUE(PostedEvents::waitFor(device(), service, KYVCODE_M_DEVICE_FORMAT_COMPLETE, 1));
    ASSERT_TRUE(
        emulator().pushNotify(notification(uid, "<Notify name=\"17\"><Item name=\"90\">-1</Item></Notify>")));
    ASSERT_TRUE(PostedEvents::waitFor(device(), service, KYVCODE_M_DEVICE_FORMAT_ABORT, 1));
    ASSERT_TRUE(
        emulator().pushNotify(notification(uid, "<Notify name=\"45\"><Item name=\"26\">1</Item></Notify>")));
    ASSERT_TRUE(PostedEvents::waitFor(device(), service, KYVCODE_M_CAMEARA_CONNECT_STATUS, 1));
    // The service has no event for Notify 30 with this item. It is reported as a network error
    // without data, and the code tells of a malformed answer in place of the bound 4711.
    ASSERT_TRUE(
        emulator().pushNotify(notification(uid, "<Notify name=\"30\"><Item name=\"26\">1</Item></Notify>")));
    ASSERT_TRUE(PostedEvents::waitFor(device(), service, KYVCODE_M_NETWORK_ERROR, 1));

    // Gives an empty event when none was found, so the checks that follow fail instead of indexing
    // an empty vector.
    const auto only = [&](int32_t event) {
        std::vector<PostedEvent> found = PostedEvents::of(service, event);
        EXPECT_EQ(1u, found.size()) << event;
        return found.empty() ? PostedEvent{} : found[0];
    };
    PostedEvent complete = only(KYVCODE_M_DEVICE_FORMAT_COMPLETE);
    EXPECT_EQ("100", complete.text);
    EXPECT_EQ(4711, complete.code);
    PostedEvent abort = only(KYVCODE_M_DEVICE_FORMAT_ABORT);
    EXPECT_EQ("-1", abort.text);
    EXPECT_EQ(4711, abort.code);
    PostedEvent camera = only(KYVCODE_M_CAMEARA_CONNECT_STATUS);
    EXPECT_EQ(std::vector<int32_t>{1}, camera.values);
    EXPECT_EQ(4711, camera.code);
    PostedEvent unusable = only(KYVCODE_M_NETWORK_ERROR);
    EXPECT_FALSE(unusable.hasData);
    EXPECT_EQ(KYVCODE_E_NETWORK_MALFORMED_ANSWER, unusable.code);
}

TEST_F(SettingServiceTest, SettingTypesShareOneClassAndClosingPostsNothing) {
    startRecorder();
    for (int32_t type : {4, 5, 6, 7}) {
        // A closed service's address may come back for the next one.
        PostedEvents::clear();
        KyvHandle service = open(type);
        ASSERT_NE(nullptr, service) << type;
        // The untyped handle holds a Service pointer, so it is cast back to that type before the
        // class is asked for.
        EXPECT_EQ(Quor::ServiceClassId::kSetting, static_cast<Quor::Service*>(service)->getClassId()) << type;
        EXPECT_EQ(1, kyvCloseService(device(), service));
        EXPECT_TRUE(PostedEvents::of(service, KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE).empty()) << type;
    }
}
