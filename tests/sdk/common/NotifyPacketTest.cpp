// The notify channel's parsing: uids of notification parts and the register reply.
#include <gtest/gtest.h>

#include <string>

#include "DeviceTestSupport.h"
#include "LoopbackInfo.h"
#include "NotifyPacket.h"
#include "ScriptedPeer.h"
#include "XmlMessageReader.h"

using namespace Quor;
using namespace devicetest;
using testsupport::ScriptedPeer;
using Step = ScriptedPeer::Step;

namespace {

// Builds the XML of a register reply. The defaults, action 7 and section 64, are the pair that is
// accepted; the malformed cases pass 8 or 65 to break one of them at a time. The items go in
// unchanged, so they must already be complete elements.
std::string registerReply(const std::string& items, int action = 7, int section = 64) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"" + std::to_string(action) +
           "\" uid=\"0\">\n<Response name=\"" + std::to_string(section) + "\">\n" + items +
           "</Response>\n</Action>\n";
}

// The attributes are appended directly after the name, so a non-empty text must begin with a
// space, as the one from maskItem does.
std::string item(int name, const std::string& text, const std::string& attributes = "") {
    return "<Item name=\"" + std::to_string(name) + "\"" + attributes + ">" + text + "</Item>\n";
}

std::string maskItem(const std::string& unit, const std::string& number, const std::string& type,
                     const std::string& bits) {
    return item(17, bits, " unit=\"" + unit + "\" number=\"" + number + "\" type=\"" + type + "\"");
}

// The body of the one request a peer connection received.
std::string bodyOf(const std::string& request) {
    // The blank line ends the headers, and its four characters are skipped. A request without it
    // gives an empty body, which then fails to parse in the test.
    size_t end = request.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : request.substr(end + 4);
}

// What is left of one register exchange once the peer and the device are gone: the result code, a
// copy of the device info and the raw request.
struct RegisterOutcome {
    int result = 0;
    DeviceInfo info;
    std::string request;
};

// Runs one register exchange against a peer that reads a single request and sends the given bytes
// as they are, HTTP head included. Each call makes its own peer and device, so rows of a table
// cannot influence each other.
RegisterOutcome registerWith(const std::string& reply) {
    ScriptedPeer peer({{Step::readRequest(), Step::send(reply)}});
    TestDevicePtr device(new TestDevice(peer.port()));
    // Leftovers that a reply without the items must not touch.
    device->getDeviceInfo().channelMasks[2] = 0xABC;
    RegisterOutcome outcome;
    {
        // The inner block ends the packet before the info is copied, so the copy shows what
        // remains in the device afterwards.
        NotifyPacket packet(*device);
        outcome.result = packet.getUserRight(device->getDeviceInfo());
    }
    outcome.info = device->getDeviceInfo();
    outcome.request = peer.received(0);
    return outcome;
}

} // namespace

TEST(NotifyPacketUid, DecimalNumberAfterTheFirstUidAttribute) {
    struct Row {
        const char* text;
        int32_t uid;
    };
    // The search is for the text uid=" anywhere, which is why xuid matches and single quotes do
    // not. Digits are read up to the first other character, so 12abc gives 12. No digit at all, a
    // minus sign or a number above 2147483647 gives -1.
    const Row rows[] = {
        {"<Action name=\"7\" uid=\"0\"/>", 0},
        {"<Action uid=\"14\" name=\"21\"><Item uid=\"3\"/></Action>", 14},
        {"<Action name=\"21\" xuid=\"7\"/>", 7},
        {"uid=\"2147483647\"", 2147483647},
        {"uid=\"12abc\"", 12},
        {"<Action name=\"21\"/>", -1},
        {"<Action uid=\"\"/>", -1},
        {"<Action uid=\"x1\"/>", -1},
        {"<Action uid=\"-3\"/>", -1},
        {"<Action uid='4'/>", -1},
        {"uid=\"2147483648\"", -1},
        {"uid=\"", -1},
        {"", -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(NotifyPacket::uidOf(row.text), row.uid) << row.text;
    // Only the given size counts.
    EXPECT_EQ(NotifyPacket::uidOf(std::string_view("uid=\"45", 6)), 4);
}

TEST(NotifyPacketRegister, ReplyFillsServerFormRightsAndChannelMasks) {
    // After the server time, the items stand in the same order as the expected flags below. Item
    // 500 and the mask of type 99 belong to nothing and must be passed over without failing the
    // reply.
    std::string items = item(117, "WINDOWS-1-2") + item(114, "1") + item(14, "0") + item(1, "7") +
                        item(123, "1") + item(100, "0") + item(7, "1") + item(85, "1") + item(92, "0") +
                        item(37, "1") + item(87, "1") + item(95, "-1") + item(500, "1") +
                        maskItem("1", "4", "55", "1011") + maskItem("1", "40", "14", "1111") +
                        maskItem("2", "4", "91", "1111") + maskItem("1", "8", "64", "11") +
                        maskItem("1", "3", "99", "111");
    RegisterOutcome outcome = registerWith(answer(registerReply(items)));
    ASSERT_EQ(outcome.result, 1);
    EXPECT_EQ(outcome.info.serverOs, 1);
    // Any value other than 0 counts as a granted right: the 7 of item 1 and the -1 of item 95 both
    // come out as 1.
    const int32_t rights[DeviceInfo::kRightFlagCount] = {1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1};
    for (int i = 0; i < DeviceInfo::kRightFlagCount; ++i)
        EXPECT_EQ(outcome.info.rightFlags[i], rights[i]) << i;
    // The first character of a mask text is bit 0, so "1011" gives 1 + 4 + 8 = 0xD and not 0xB.
    // The text may be shorter than its number: "11" with number 8 sets two bits.
    EXPECT_EQ(outcome.info.channelMasks[0], 0u);     // type 14: number 40 is ignored
    EXPECT_EQ(outcome.info.channelMasks[1], 0xDu);   // type 55: bits 0, 2 and 3
    EXPECT_EQ(outcome.info.channelMasks[2], 0xABCu); // type 91 only with unit 2: untouched
    EXPECT_EQ(outcome.info.channelMasks[3], 0x3u);   // type 64: up to the end of the text

    ASSERT_EQ(outcome.request.rfind("POST /Quor/Register HTTP/1.1\r\n", 0), 0u) << outcome.request;
    XmlMessageReader reader;
    int32_t action = 0;
    int32_t section = 0;
    // Starts at -1 because the expected item name is 0, which would otherwise pass without having
    // been read.
    int32_t itemName = -1;
    // The reader only goes forward, so the order of these calls checks the nesting too: action 7,
    // in it section 64, in it the single item 0.
    ASSERT_TRUE(reader.parse(bodyOf(outcome.request), action));
    EXPECT_EQ(action, 7);
    EXPECT_EQ(reader.getIntAttribute("uid"), 0);
    ASSERT_TRUE(reader.nextSection(section));
    EXPECT_EQ(section, 64);
    ASSERT_TRUE(reader.nextItem(itemName));
    EXPECT_EQ(itemName, 0);
    EXPECT_FALSE(reader.nextItem(itemName));
}

TEST(NotifyPacketRegister, ServerFormsByName) {
    struct Row {
        const char* time;
        int32_t serverOs;
    };
    // The word before the first dash decides. An unknown word or an empty text falls back to 0,
    // the same as LINUX, and does not make the registration fail.
    for (const Row& row :
         {Row{"LINUX-5-6", 0}, Row{"WINDOWS-1-2", 1}, Row{"IOS-0-0", 2}, Row{"MARS-1-2", 0}, Row{"", 0}}) {
        RegisterOutcome outcome = registerWith(answer(registerReply(item(117, row.time))));
        EXPECT_EQ(outcome.result, 1) << row.time;
        EXPECT_EQ(outcome.info.serverOs, row.serverOs) << row.time;
    }
}

TEST(NotifyPacketRegister, MalformedOrRefusedReplies) {
    struct Row {
        std::string reply;
        int result;
    };
    // Wrong action, wrong section, no section, no XML and no body all end in the same code, while
    // an HTTP refusal keeps one of its own.
    const Row rows[] = {
        {answer(registerReply(item(117, "WINDOWS-1-2"), 8)), 4000011},
        {answer(registerReply(item(117, "WINDOWS-1-2"), 7, 65)), 4000011},
        {answer("<Action name=\"7\"/>"), 4000011},
        {answer("not xml at all"), 4000011},
        {answer(""), 4000011},
        {"HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", 4001401},
    };
    for (const Row& row : rows) {
        RegisterOutcome outcome = registerWith(row.reply);
        EXPECT_EQ(outcome.result, row.result) << row.reply;
        // The first two replies carry a WINDOWS time, which would give 1; the 0 shows that a reply
        // is checked before its items are applied.
        EXPECT_EQ(outcome.info.serverOs, 0) << row.reply;
    }
}
