/*
 * Checks the XML text that a PTZ packet generates for a control option, with no recorder involved.
 * The fixture builds a service on a stand-alone device pointer and a packet on that service. The
 * tests hand generate the addresses of their parameters and compare its text with a document
 * assembled here around the service's serial id. The trace test also sends the SDK log through the
 * service's handler into a list shared by the file, so it has to empty that list before it starts
 * logging.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "KyvCode.h"
#include "QuorSDK.h"
#include "SdkLog.h"
#include "Service.h"
#include "features/ptz/PtzPacket.h"

using Quor::PtzPacket;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Kept at namespace level because the handler is a plain function and has no object of its own to
// store into.
std::vector<std::string> logLines;

// The text is copied into a string, so the list does not depend on how long the caller keeps its
// buffer.
int32_t loggingHandler(KyvHandle, KyvHandle, int32_t event, void* data, int32_t) {
    if (event == KYVCODE_M_LOG && data != nullptr)
        logLines.emplace_back(static_cast<const char*>(data));
    return 0;
}

// Gives a distinct non-null pointer with only an int behind it. It may be passed on and compared,
// but reading a Device member through it would be undefined behaviour.
Quor::Device* fakeDevice() {
    static int marker;
    return static_cast<Quor::Device*>(static_cast<void*>(&marker));
}

class PtzPacketTest : public ::testing::Test {
protected:
    // Both parameters travel as addresses of this call's locals, so the generated text is copied
    // out before they go. A null result becomes "(none)", which can equal no expected document and
    // so fails a comparison readably.
    std::string command(int32_t option, uint32_t channel, uint32_t extra = 0) {
        const std::string* text = packet_.generate(option, reinterpret_cast<intptr_t>(&channel),
                                                   reinterpret_cast<intptr_t>(&extra));
        return text ? *text : "(none)";
    }

    // The items bring their own tabs and line ends, so an empty string yields a Request element
    // with nothing between its two lines.
    std::string expected(int32_t requestName, const std::string& items) const {
        return kDeclaration + "<Action name=\"6\" uid=\"" + std::to_string(service_.getSerialId()) +
               "\">\n\t<Request name=\"" + std::to_string(requestName) + "\">\n" + items +
               "\t</Request>\n</Action>\n\n";
    }

    // Must stay declared before the packet, which is constructed from it; members are built in
    // declaration order.
    Quor::Service service_{&loggingHandler, fakeDevice(), Quor::ServiceClassId::kPtz};
    PtzPacket packet_{service_};
};

} // namespace

TEST_F(PtzPacketTest, EachOptionSendsItsRequestForTheChannel) {
    const std::pair<int32_t, int32_t> requests[] = {
        {KYVOPT_PTZ_FOCUSIN, 24},
        {KYVOPT_PTZ_FOCUSOUT, 25},
        {KYVOPT_PTZ_ZOOMIN, 32},
        {KYVOPT_PTZ_ZOOMOUT, 33},
        {KYVOPT_PTZ_MOVE_UPPERLEFT, 30},
        {KYVOPT_PTZ_MOVE_LOWERLEFT, 22},
        {KYVOPT_PTZ_MOVE_UPPERRIGHT, 31},
        {KYVOPT_PTZ_MOVE_LOWERRIGHT, 23},
        {KYVOPT_PTZ_MOVE_UP, 29},
        {KYVOPT_PTZ_MOVE_DOWN, 21},
        {KYVOPT_PTZ_MOVE_LEFT, 27},
        {KYVOPT_PTZ_MOVE_RIGHT, 28},
        {KYVOPT_PTZ_STOP, 44},
    };
    for (const auto& [option, requestName] : requests)
        EXPECT_EQ(expected(requestName, "\t\t<Item name=\"14\">3</Item>\n"), command(option, 3)) << option;
    // 4294967295 is the largest 32-bit unsigned value; formatted as a signed number it would come
    // out as -1.
    EXPECT_EQ(expected(44, "\t\t<Item name=\"14\">4294967295</Item>\n"),
              command(KYVOPT_PTZ_STOP, 4294967295u))
        << "the channel is unsigned";
}

TEST_F(PtzPacketTest, PresetAndSpeedAreAddedWhenInRange) {
    struct Case {
        int32_t option;
        uint32_t extra;
        int32_t requestName;
        const char* extraItem;
    };
    // A value out of range drops only its item, not the command. Presets 1 and 256 are written,
    // while 0 and 257 leave just the channel item. 4000000000 does not fit a signed 32-bit
    // integer, so a signed comparison against the upper limit would let it through as a negative
    // number.
    const Case cases[] = {
        {KYVOPT_PTZ_MOVE_PRESET, 256, 26, "\t\t<Item name=\"88\">256</Item>\n"},
        {KYVOPT_PTZ_MOVE_PRESET, 1, 26, "\t\t<Item name=\"88\">1</Item>\n"},
        {KYVOPT_PTZ_MOVE_PRESET, 0, 26, ""},
        {KYVOPT_PTZ_MOVE_PRESET, 257, 26, ""},
        {KYVOPT_PTZ_SAVE_PRESET, 12, 37, "\t\t<Item name=\"88\">12</Item>\n"},
        {KYVOPT_PTZ_SAVE_PRESET, 4000000000u, 37, ""},
        {KYVOPT_PTZ_SET_SPEED, 0, 50, ""},
        {KYVOPT_PTZ_SET_SPEED, 1000, 50, "\t\t<Item name=\"109\">1000</Item>\n"},
    };
    for (const Case& extra : cases)
        EXPECT_EQ(
            expected(extra.requestName, "\t\t<Item name=\"14\">2</Item>\n" + std::string(extra.extraItem)),
            command(extra.option, 2, extra.extra))
            << extra.option << " " << extra.extra;
}

TEST_F(PtzPacketTest, OtherOptionsAndMissingParametersGiveNoCommand) {
    uint32_t value = 1;
    const auto address = reinterpret_cast<intptr_t>(&value);
    // Both addresses are valid here, so the null result is due to the option number alone.
    EXPECT_EQ(nullptr, packet_.generate(96, address, address));
    EXPECT_EQ(nullptr, packet_.generate(113, address, address));
    EXPECT_EQ(nullptr, packet_.generate(KYVOPT_PTZ_STOP, 0, address));
    // A zero address differs from an address that holds zero: the former gives no command, the
    // latter a command without the extra item.
    for (int32_t option : {KYVOPT_PTZ_MOVE_PRESET, KYVOPT_PTZ_SAVE_PRESET, KYVOPT_PTZ_SET_SPEED})
        EXPECT_EQ(nullptr, packet_.generate(option, address, 0)) << option;
    EXPECT_NE(nullptr, packet_.generate(KYVOPT_PTZ_ZOOMIN, address, 0))
        << "parameter2 is read only where needed";
}

TEST_F(PtzPacketTest, CommandsAndAnomaliesAreTraced) {
    logLines.clear();
    Quor::SdkLog::setTarget(KYV_LOG_TARGET_MESSAGE_HANDLER, nullptr);
    Quor::SdkLog::start(Quor::ServiceClassId::kPtz + 1, 1);
    command(KYVOPT_PTZ_STOP, 1);
    command(KYVOPT_PTZ_MOVE_PRESET, 1, 0);
    command(KYVOPT_PTZ_SET_SPEED, 1, 0);
    // Logging ends before the checks, so the list no longer grows while it is compared.
    Quor::SdkLog::reset();

    char identity[16];
    // The cast keeps the low 32 bits of the packet's address, so 0x7FFC12345678 is written as
    // 12345678. Eight digits and the terminator fit the 16 bytes.
    std::snprintf(identity, sizeof identity, "%08X",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&packet_)));
    const std::string packet = std::string("ptzPacket(") + identity + ") : ";
    // The option's line precedes the complaint about its value. Stop takes no second value and
    // leaves one line; the preset and speed commands, both given 0, leave two each, which makes
    // five.
    const std::vector<std::pair<const char*, std::string>> expectedLines = {
        {"PtzPacket::generate", packet + "<KYVOPT_PTZ_STOP>"},
        {"PtzPacket::generate", packet + "<KYVOPT_PTZ_MOVE_PRESET>"},
        {"PtzPacket::generatePtzXml", packet + "set invalid presentNo value"},
        {"PtzPacket::generate", packet + "<KYVOPT_PTZ_SET_SPEED>"},
        {"PtzPacket::generatePtzXml", packet + "set invalid speed value"},
    };
    // Has to be an ASSERT, because the loop uses one index for both lists.
    ASSERT_EQ(expectedLines.size(), logLines.size());
    for (size_t line = 0; line < logLines.size(); ++line) {
        EXPECT_NE(std::string::npos, logLines[line].find(expectedLines[line].first)) << logLines[line];
        // The closing line break pins the end of the message, so extra text after it would fail,
        // while whatever precedes the arrow is left open.
        EXPECT_NE(std::string::npos, logLines[line].find("==> " + expectedLines[line].second + "\n"))
            << logLines[line];
    }
}
