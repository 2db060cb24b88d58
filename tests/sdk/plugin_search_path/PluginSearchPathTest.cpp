// Started with the scripted plug-ins both in the working folder and on LD_LIBRARY_PATH: the SDK must load
// its plug-ins from its own folder only, so none of them may ever be loaded here by accident.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "QuorSDK.h"
#include "ScratchFolder.h"
#include "generic/mediaCodec/FourCC.h"
#include "generic/mediaCodec/QuorNewUltraVideoCodec.h"
#include "generic/mediaCodec/VideoDecoderPlugins.h"
#include "generic/mediaCodec/VideoOutputFormat.h"

using namespace Quor;

namespace {

bool scriptedPluginLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return std::getenv("QUOR_TEST_PLUGIN_LOADED") != nullptr ||
           text.str().find(QUOR_TEST_PLUGIN_DIR "/") != std::string::npos;
}

int decode(uint32_t fourCC) {
    QuorNewUltraVideoCodec codec;
    const uint8_t data[] = {'P', 16};
    const uint8_t* picture = nullptr;
    DecoderFrameInfo info{};
    return codec.decodePicture(fourCC, data, sizeof data, picture, info, VideoOutputFormat::kYuy2);
}

} // namespace

TEST(PluginSearchPath, PluginsOfTheSameNameElsewhereAreNeverLoaded) {
    char folder[PATH_MAX];
    ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
    ASSERT_EQ(std::string(folder), QUOR_TEST_PLUGIN_DIR);
    ASSERT_NE(std::string(std::getenv("LD_LIBRARY_PATH") ? std::getenv("LD_LIBRARY_PATH") : "")
                  .find(QUOR_TEST_PLUGIN_DIR),
              std::string::npos);
    ASSERT_FALSE(scriptedPluginLoaded());

    ASSERT_EQ(kyvInitialize(), 1);
    EXPECT_FALSE(scriptedPluginLoaded());
    EXPECT_EQ(kyvRelease(), 1);

    // A folder without any plug-in: every load fails, and nothing falls back to a search.
    testsupport::ScratchFolder empty;
    VideoDecoderPlugins::loadVideoDecodersFrom(empty.path());
    for (uint32_t fourCC : {makeFourCC("H264"), makeFourCC("XVID"), makeFourCC("IJPG"), makeFourCC("MXPG")})
        EXPECT_EQ(decode(fourCC), 1) << std::hex << fourCC;
    EXPECT_FALSE(scriptedPluginLoaded());
    VideoDecoderPlugins::unloadVideoDecoders();

    // The scripted plug-ins do reveal themselves when they are loaded.
    VideoDecoderPlugins::loadVideoDecodersFrom(QUOR_TEST_PLUGIN_DIR);
    EXPECT_EQ(decode(makeFourCC("H264")), 0);
    EXPECT_TRUE(scriptedPluginLoaded());
    VideoDecoderPlugins::unloadVideoDecoders();
}
