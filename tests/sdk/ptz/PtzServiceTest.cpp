// The PTZ service against the recorder emulator, through the exports.
#include <gtest/gtest.h>

#include <string>

#include "../Setting/ServiceAgainstEmulator.h"
#include "KyvCode.h"
#include "Service.h"
#include "WellFormedXml.h"

using namespace servicetest;

namespace {

constexpr const char* kPath = "/Quor/PTZService";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Taking the value by reference makes this the address of the caller's variable; a by-value
// parameter would yield the address of a copy that is gone on return.
intptr_t addressOf(const uint32_t& value) {
    return reinterpret_cast<intptr_t>(&value);
}

// Starts the emulator with the options a test chooses, then opens service 8 on it and keeps the
// handle for the exported calls.
class PtzServiceTest : public ServiceAgainstEmulator {
protected:
    // Reads the serial id from the open service, so it can be used only after openPtz has
    // succeeded.
    std::string command(int32_t requestName, const std::string& items) const {
        return kDeclaration + "<Action name=\"6\" uid=\"" + std::to_string(serialIdOf(service_)) +
               "\">\n\t<Request name=\"" + std::to_string(requestName) + "\">\n" + items +
               "\t</Request>\n</Action>\n\n";
    }

    void openPtz(std::vector<std::string> options = {}) {
        startRecorder(std::move(options));
        service_ = open(8);
        ASSERT_NE(nullptr, service_);
    }

    KyvHandle service_ = nullptr;
};

} // namespace

TEST_F(PtzServiceTest, CommandsArePostedForTheChannel) {
    openPtz();
    EXPECT_EQ(Quor::ServiceClassId::kPtz, static_cast<Quor::Service*>(service_)->getClassId());
    const uint32_t channel = 3;
    // 256 is sent as an item, 0 and 257 are not. The calls with the dropped values still return 1,
    // because the command itself goes out.
    const uint32_t presets[] = {256, 0, 257};
    const uint32_t speeds[] = {0, 1000};
    EXPECT_EQ(1, kyvControl(service_, KYVOPT_PTZ_STOP, addressOf(channel), 0));
    for (const uint32_t& preset : presets)
        EXPECT_EQ(1, kyvControl(service_, KYVOPT_PTZ_MOVE_PRESET, addressOf(channel), addressOf(preset)))
            << preset;
    for (const uint32_t& speed : speeds)
        EXPECT_EQ(1, kyvControl(service_, KYVOPT_PTZ_SET_SPEED, addressOf(channel), addressOf(speed)))
            << speed;

    const std::string channelItem = "\t\t<Item name=\"14\">3</Item>\n";
    // Six bodies in the order of the calls: one stop, three presets, two speeds. Comparing the
    // whole vectors checks count and order as well as text.
    const std::vector<std::string> expected = {
        command(44, channelItem), command(26, channelItem + "\t\t<Item name=\"88\">256</Item>\n"),
        command(26, channelItem), command(26, channelItem),
        command(50, channelItem), command(50, channelItem + "\t\t<Item name=\"109\">1000</Item>\n"),
    };
    const std::vector<std::string> bodies = postedBodies(kPath);
    EXPECT_EQ(expected, bodies);
    for (const std::string& body : bodies)
        EXPECT_TRUE(testsupport::isWellFormedXml(body)) << body;
}

TEST_F(PtzServiceTest, OtherOptionsAndMissingParametersSendNothing) {
    openPtz();
    const uint32_t channel = 1;
    // The channel address is valid in these two calls, so 1004 answers the option number itself.
    EXPECT_EQ(1004, kyvControl(service_, 96, addressOf(channel), addressOf(channel)));
    EXPECT_EQ(1004, kyvControl(service_, 113, addressOf(channel), addressOf(channel)));
    // Zoom lacks its channel, while saving a preset has a channel but lacks the preset's address;
    // both end in the same code.
    EXPECT_EQ(1004, kyvControl(service_, KYVOPT_PTZ_ZOOMIN, 0, 0));
    EXPECT_EQ(1004, kyvControl(service_, KYVOPT_PTZ_SAVE_PRESET, addressOf(channel), 0));
    EXPECT_EQ(1004, kyvGetInfo(service_, 55, 0, 0));
    // The refusals happen before anything is posted.
    EXPECT_TRUE(postedBodies(kPath).empty());
}

TEST_F(PtzServiceTest, FailedCommandReturnsThePostsCode) {
    // The emulator answers posts to this path with status 503, and the expected code carries that
    // status in its last digits: 4001000 + 503 = 4001503.
    openPtz({"--status", std::string(kPath) + "=503"});
    const uint32_t channel = 2;
    EXPECT_EQ(4001503, kyvControl(service_, KYVOPT_PTZ_ZOOMOUT, addressOf(channel), 0));
    const std::vector<PostedEvent> deviceEvents = PostedEvents::of(nullptr, KYVCODE_M_NETWORK_ERROR);
    // One failed command raises one event, which names the path and repeats the code the caller
    // received.
    ASSERT_EQ(1u, deviceEvents.size());
    EXPECT_EQ(kPath, deviceEvents[0].text);
    EXPECT_EQ(4001503, deviceEvents[0].code);
}

TEST_F(PtzServiceTest, SettingsConversationUsesThePtzPath) {
    // The same setting is given a different value under each option, so reading "fast" rather than
    // "not ptz" shows which conversation was used.
    openPtz({"--ptz-setting", "9000001/-1/30/type=2:fast", "--setting", "9000001/-1/30:not ptz"});
    char value[256] = {};
    char key[256] = {};
    SettingItem item{};
    item.category = 3;
    item.subCode = 34;
    item.settingId = 9000001;
    item.index = -1;
    // Options 51 and 52 together lead to a single post. Option 54 then hands out one answered item
    // per call and returns 0 when none is left.
    ASSERT_EQ(1, kyvSetInfo(service_, 51, reinterpret_cast<intptr_t>(&item), 0));
    ASSERT_EQ(1, kyvSetInfo(service_, 52, 0, 0));
    // The buffers are attached only for reading the answer. They belong to the test and must
    // outlive the calls that fill them.
    item.value = value;
    item.key = key;
    ASSERT_EQ(1, kyvGetInfo(service_, 54, reinterpret_cast<intptr_t>(&item), 0));
    // The kind was 0 in the request and is filled in from the answer.
    EXPECT_EQ(30, item.kind);
    EXPECT_STREQ("fast", value);
    // The key lists the kind and then the attribute, each followed by a blank, hence the blank at
    // the end.
    EXPECT_STREQ("name=30 type=2 ", key);
    EXPECT_EQ(0, kyvGetInfo(service_, 54, reinterpret_cast<intptr_t>(&item), 0));

    // This item names its kind, and option 53 posts it without a separate sending step. The answer
    // is fetched with the earlier item, whose buffers are still attached.
    SettingItem one{};
    one.category = 15;
    one.subCode = 34;
    one.settingId = 9000001;
    one.index = -1;
    one.kind = 30;
    ASSERT_EQ(1, kyvGetInfo(service_, 53, reinterpret_cast<intptr_t>(&one), 0));
    ASSERT_EQ(1, kyvGetInfo(service_, 54, reinterpret_cast<intptr_t>(&item), 0));
    EXPECT_STREQ("fast", value);

    const std::string uid = std::to_string(serialIdOf(service_));
    // Both items have index -1, but only the request for a named kind writes it as a uid; the
    // first one asks for Item 0 and has none. Categories 3 and 15 both lead to Action 12.
    const std::vector<std::string> expected = {
        kDeclaration + "<Action name=\"12\" uid=\"" + uid +
            "\">\n\t<Request name=\"34\" group=\"9000001\">\n\t\t<Item "
            "name=\"0\"/>\n\t</Request>\n</Action>\n\n",
        kDeclaration + "<Action name=\"12\" uid=\"" + uid +
            "\">\n\t<Request name=\"34\" group=\"9000001\" uid=\"-1\">\n\t\t<Item "
            "name=\"30\"/>\n\t</Request>\n"
            "</Action>\n\n",
    };
    EXPECT_EQ(expected, postedBodies(kPath)) << "Action 12 whatever the item's category";
    EXPECT_TRUE(postedBodies("/Quor/SettingService").empty());
}

TEST_F(PtzServiceTest, ClosedServiceAnswersNothing) {
    openPtz();
    Quor::Service* service = static_cast<Quor::Service*>(service_);
    // Closing through the object rather than an export leaves the handle usable, so the calls
    // below reach a closed service instead of a destroyed one.
    EXPECT_EQ(1, service->closeService());
    SettingItem item{};
    // The information calls answer 0 when closed, whereas control has a code of its own, 1005.
    EXPECT_EQ(0, kyvSetInfo(service_, 51, reinterpret_cast<intptr_t>(&item), 0));
    EXPECT_EQ(0, kyvGetInfo(service_, 54, reinterpret_cast<intptr_t>(&item), 0));
    const uint32_t channel = 1;
    EXPECT_EQ(1005, kyvControl(service_, KYVOPT_PTZ_STOP, addressOf(channel), 0));
    EXPECT_EQ(1, service->openService()) << "opening again makes the packets anew";
    EXPECT_EQ(1, kyvControl(service_, KYVOPT_PTZ_STOP, addressOf(channel), 0));
}
