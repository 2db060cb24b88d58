/*
 * Exercises the hub's exports around the codecs: listing them, opening and releasing handles,
 * reading and writing parameters, and refusing bad arguments. Codecs are found by exact name or by
 * FourCC together with a mode, and the handle then carries its own parameters until it is
 * released. Most checks compare exact result codes, because the hub separates a bad handle, a bad
 * argument and an unsupported request. Parameter changes go through changeParams, which reads the
 * block first, so fields a test doesn't touch keep their values.
 */
#include "HubEncoding.h"
#include "HubFixture.h"
#include "ijl15.h"

#include <string>
#include <vector>

using namespace hubtest;

namespace {

// Shared with collectName through the callback's untyped pointer: it gathers the names and holds
// the answer given after each one.
struct EnumWalk {
    std::vector<std::string> names;
    uint8_t answer = 1;
};

// The pointer must be the address of an EnumWalk, as nothing checks the cast. The name is copied
// into a string, so the walk doesn't depend on the hub's text afterwards.
uint8_t collectName(const char* name, void* callerValue) {
    auto* walk = static_cast<EnumWalk*>(callerValue);
    walk->names.emplace_back(name);
    return walk->answer;
}

} // namespace

TEST_F(HubTest, EnumReportsTheCodecsInRegistryOrder) {
    auto version = standInCall<decltype(&ijlGetLibVersion)>("ijl15.so", "ijlGetLibVersion");
    ASSERT_NE(version, nullptr);
    EnumWalk all;
    EXPECT_EQ(PUX_EnumCodec(collectName, &all), 5);
    EXPECT_EQ(all.names, (std::vector<std::string>{"XviD", "H264", std::string("Intel JPEG ") + version()->version,
                                                   "Mxpeg", "Ijpeg"}));

    // An answer of 0 stops the walk after the first name, yet the returned count is still the
    // number of registered codecs.
    EnumWalk first{{}, 0};
    EXPECT_EQ(PUX_EnumCodec(collectName, &first), 5);
    EXPECT_EQ(first.names, std::vector<std::string>{"XviD"});

    // Registering again would raise the count from 5 to 10.
    EXPECT_EQ(PUX_CodecInit(), PUX_OK);
    EXPECT_EQ(PUX_EnumCodec(collectName, &first), 5) << "a second initialisation registers nothing twice";
}

TEST_F(HubTest, UnknownNamesFourCCsAndModesOpenNothing) {
    // Names are matched with their case: "XviD" opens and "xvid" doesn't.
    EXPECT_EQ(PUX_AcquireCodec("xvid", PUX_MODE_DECODER), nullptr);
    EXPECT_EQ(PUX_AcquireCodec4CC(fourCC("ABCD"), PUX_MODE_DECODER), nullptr);
    for (uint32_t mode : {0u, 3u, 4u, 0x12u}) {
        EXPECT_EQ(PUX_AcquireCodec("XviD", mode), nullptr) << mode;
        EXPECT_EQ(PUX_AcquireCodec4CC(fourCC("XVID"), mode), nullptr) << mode;
    }
    // The same name opens with a valid mode, so the refusals above come from the mode alone.
    PuxCodecHandle* handle = PUX_AcquireCodec("XviD", PUX_MODE_DECODER);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(PUX_ReleaseCodec(handle), PUX_OK);
}

TEST_F(HubTest, EachCodecReportsItsFourCC) {
    for (const char* name : {"XviD", "H264", "Mxpeg", "Ijpeg"}) {
        PuxCodecHandle* handle = PUX_AcquireCodec(name, PUX_MODE_DECODER);
        ASSERT_NE(handle, nullptr) << name;
        // Wrapping one side in std::string compares the text; two plain pointers would compare
        // addresses.
        const std::string expected = name == std::string("XviD")    ? "XVID"
                                     : name == std::string("Mxpeg") ? "MXPG"
                                     : name == std::string("Ijpeg") ? "IJPG"
                                                                    : "H264";
        EXPECT_EQ(fourCCText(PUX_GetFourCC(handle)), expected);
        EXPECT_STREQ(paramsOf(handle).name, name);
    }
}

TEST_F(HubTest, ExportsCheckHandlesAndArguments) {
    PuxCodecHandle* h264 = PUX_AcquireCodec("H264", PUX_MODE_DECODER);
    PuxCodecHandle* xvid = PUX_AcquireCodec("XviD", PUX_MODE_DECODER);
    ASSERT_NE(h264, nullptr);
    ASSERT_NE(xvid, nullptr);

    // The array has room for 8, so the answer of 4 is the number of formats and not the capacity.
    uint32_t formats[8] = {};
    EXPECT_EQ(PUX_GetPixelFormats(h264, formats, 8), 4);
    EXPECT_EQ(fourCCText(formats[0]) + fourCCText(formats[1]) + fourCCText(formats[2]) + fourCCText(formats[3]),
              "YUY2YVU9YV12I420");
    // The third element lies outside the capacity passed in and has to keep its 0.
    uint32_t two[3] = {0, 0, 0};
    EXPECT_EQ(PUX_GetPixelFormats(h264, two, 2), 2);
    EXPECT_EQ(two[2], 0u) << "nothing is written past the capacity";

    PuxCodecParam param{};
    // The size member is checked against the block the hub expects, so a caller built with another
    // layout is refused before any field is read or written.
    param.size = 56;
    EXPECT_EQ(PUX_GetParam(h264, &param), PUX_BAD_ARGUMENT);
    EXPECT_EQ(PUX_SetParam(h264, &param), PUX_BAD_ARGUMENT);
    EXPECT_EQ(PUX_GetParam(h264, nullptr), PUX_BAD_ARGUMENT);
    // On XviD the value 0 is refused as an argument; H264 is given 1, so its failure is about the
    // codec and not the value.
    EXPECT_EQ(PUX_SetDownscaleStatus(xvid, 0), PUX_BAD_ARGUMENT);
    EXPECT_EQ(PUX_SetDownscaleStatus(h264, 1), PUX_FAILURE) << "only XviD downscales";

    EXPECT_EQ(changeParams(xvid, [](PuxCodecParam& p) { p.encoderPreset = 2; }), PUX_BAD_PRESET);
    EXPECT_EQ(changeParams(xvid, [](PuxCodecParam& p) {
                  // Sets the preset to 0 explicitly so that the result depends on the pixel format
                  // alone.
                  p.encoderPreset = 0;
                  p.pixelFormat = fourCC("ABCD");
              }),
              PUX_UNSUPPORTED);
    // The preset isn't touched here and the call succeeds, so the refused preset of 2 was not
    // kept.
    EXPECT_EQ(changeParams(xvid, [](PuxCodecParam& p) { p.pixelFormat = fourCC("RGB3"); }), PUX_OK);
    EXPECT_EQ(fourCCText(paramsOf(xvid).pixelFormat), "RGB3");
    // The test sets just the format; the hub derives the 24 bits a pixel from it.
    EXPECT_EQ(paramsOf(xvid).bitsPerPixel, 24);

    const PuxCodecParam defaults = paramsOf(h264);
    EXPECT_EQ(fourCCText(defaults.pixelFormat), "YUY2");
    EXPECT_EQ(defaults.bitsPerPixel, 16);
    EXPECT_EQ(std::make_pair(defaults.width, defaults.height), std::make_pair(320, 240));
    EXPECT_EQ(std::make_pair(defaults.quality, defaults.keyFrameInterval), std::make_pair(70, 10));
    EXPECT_EQ(defaults.threadCount, 1);

    // Points to a real object that is no handle. The hub has to look the address up in its list,
    // since reading through it would give meaningless fields.
    PuxCodecHandle* unlisted = reinterpret_cast<PuxCodecHandle*>(&param);
    EXPECT_EQ(PUX_ReleaseCodec(unlisted), PUX_BAD_HANDLE);
    EXPECT_EQ(PUX_ReleaseCodec(h264), PUX_OK);
    EXPECT_EQ(PUX_ReleaseCodec(h264), PUX_BAD_HANDLE) << "a released handle is no longer listed";
}

// The caller's block may go away after PUX_SetParam: the instance decodes with its own copy.
TEST_F(HubTest, XvidKeepsACopyOfTheSideDataBlock) {
    PuxCodecHandle* handle = PUX_AcquireCodec("XviD", PUX_MODE_DECODER);
    ASSERT_NE(handle, nullptr);
    auto block = std::make_unique<Bytes>(396);
    // Multiples of 7 modulo 256 don't repeat within 256 bytes, so a shifted or shortened copy
    // shows: byte 37 is 259 - 256 = 3.
    for (size_t i = 0; i < block->size(); ++i) {
        (*block)[i] = uint8_t(i * 7);
    }
    const Bytes expected = *block;
    ASSERT_EQ(changeParams(handle, [&](PuxCodecParam& p) { p.sideData = block->data(); }), PUX_OK);
    // The source is freed before the parameters are read back, so a kept pointer to it can't pass
    // as a copy.
    block.reset();
    // The pointer now leads to the instance's own block, which stays valid only while the instance
    // keeps it.
    const auto* copy = static_cast<const uint8_t*>(paramsOf(handle).sideData);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Bytes(copy, copy + 396), expected);

    // Null drops the copy, so later reads get null and not the old block.
    ASSERT_EQ(changeParams(handle, [](PuxCodecParam& p) { p.sideData = nullptr; }), PUX_OK);
    EXPECT_EQ(paramsOf(handle).sideData, nullptr);
}

TEST_F(HubTest, EveryExportRefusesANullHandle) {
    PuxCodecParam param{};
    param.size = sizeof param;
    uint32_t formats[4];
    uint8_t buffer[16] = {};
    int32_t length = 0;
    // Every call runs while the list is built, with the other arguments filled in, so the null
    // handle is what gets refused.
    const std::vector<std::pair<const char*, int>> results{
        {"ReleaseCodec", PUX_ReleaseCodec(nullptr)},
        {"GetParam", PUX_GetParam(nullptr, &param)},
        {"SetParam", PUX_SetParam(nullptr, &param)},
        {"GetFourCC", int(PUX_GetFourCC(nullptr))},
        {"GetPixelFormats", PUX_GetPixelFormats(nullptr, formats, 4)},
        {"SetDownscaleStatus", PUX_SetDownscaleStatus(nullptr, 1)},
        {"DecodeStart", PUX_DecodeStart(nullptr)},
        {"DecodeFrame", PUX_DecodeFrame(nullptr, buffer, buffer, &length, nullptr)},
        {"DecodeEnd", PUX_DecodeEnd(nullptr)},
        {"EncodeStart", PUX_EncodeStart(nullptr)},
        {"EncodeFrame", PUX_EncodeFrame(nullptr, buffer, buffer, &length, &length)},
        {"EncodeFrameEx", PUX_EncodeFrameEx(nullptr, buffer, buffer, 0, &length, &length)},
        {"EncodeEnd", PUX_EncodeEnd(nullptr)}};
    for (const auto& [name, result] : results) {
        // PUX_GetFourCC has no separate error channel: its unsigned return value carries the code,
        // hence the cast to int in the list.
        EXPECT_EQ(result, PUX_BAD_HANDLE) << name;
    }
}

TEST_F(HubTest, PictureCodecsHaveNoEncoderAndADecoderHandleEncodesNothing) {
    uint8_t buffer[16] = {};
    int32_t size = 0;
    int32_t keyFrame = 0;
    for (const char* name : {"Ijpeg", "Mxpeg"}) {
        // An encoder handle opens even for a codec without an encoder; the lack shows when a
        // picture is encoded.
        PuxCodecHandle* encoder = PUX_AcquireCodec(name, PUX_MODE_ENCODER);
        ASSERT_NE(encoder, nullptr) << name;
        EXPECT_EQ(PUX_EncodeFrame(encoder, buffer, buffer, &size, &keyFrame), PUX_UNSUPPORTED) << name;
        EXPECT_EQ(PUX_EncodeFrameEx(encoder, buffer, buffer, 0, &size, &keyFrame), PUX_UNSUPPORTED) << name;
        int32_t length = sizeof buffer;
        // Using a handle against its mode counts as a bad handle, while a missing encoder counts
        // as unsupported.
        EXPECT_EQ(PUX_DecodeFrame(encoder, buffer, buffer, &length, nullptr), PUX_BAD_HANDLE) << name;
    }

    PuxCodecHandle* xvidDecoder = PUX_AcquireCodec("XviD", PUX_MODE_DECODER);
    ASSERT_NE(xvidDecoder, nullptr);
    EXPECT_EQ(PUX_EncodeFrame(xvidDecoder, buffer, buffer, &size, &keyFrame), PUX_BAD_HANDLE);
    PuxCodecHandle* h264Decoder = PUX_AcquireCodec("H264", PUX_MODE_DECODER);
    ASSERT_NE(h264Decoder, nullptr);
    EXPECT_EQ(PUX_EncodeFrame(h264Decoder, buffer, buffer, &size, &keyFrame), PUX_BAD_HANDLE);
    // The start and end calls don't check the mode: a decoder handle accepts PUX_EncodeStart.
    EXPECT_EQ(PUX_EncodeStart(xvidDecoder), PUX_OK);
    EXPECT_EQ(PUX_DecodeEnd(xvidDecoder), PUX_OK);
}
