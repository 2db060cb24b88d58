// The hub loads its plug-ins from its own folder only. Started inside the scripted plug-ins' folder with that
// folder on the library search path, it is loaded from copies in scratch folders: an empty one, and one
// that also holds copies of the scripted plug-ins, whose counters show what the hub asked of them.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "DecoderPlugin.h"
#include "PuxCodec51.h"
#include "ScratchFolder.h"

namespace {

// Read through a pointer that comes from the plug-in, with no type check, so the order and types
// of the fields must match the plug-in's own.
struct ScriptedPluginCounters {
    int initCalls;
    int decodeCalls;
    int freeCalls;
};

// The maps list only what is mapped at this moment, so a library that was loaded and closed again
// can show only through the environment variable. The slash after the folder keeps a longer folder
// name with the same beginning from matching.
bool scriptedPluginLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return std::getenv("QUOR_TEST_PLUGIN_LOADED") != nullptr ||
           text.str().find(QUOR_TEST_PLUGIN_DIR "/") != std::string::npos;
}

// The hub copied into a folder and loaded from there, with the exports the tests call.
class HubCopy {
public:
    explicit HubCopy(const std::string& folder) {
        const std::string path = folder + "/libPuxCodec51.so";
        // copy_file throws if the target exists, so a folder can take one HubCopy only.
        std::filesystem::copy_file(PUXCODEC51_PATH, path);
        // A path with a slash makes dlopen load exactly this file instead of searching the library
        // path. On failure the pointers stay null and loaded() returns false.
        module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module_ != nullptr) {
            // dlsym knows no types: the cast takes the signature from the member declared below,
            // which therefore has to match the hub's export.
            init = reinterpret_cast<decltype(init)>(dlsym(module_, "PUX_CodecInit"));
            close = reinterpret_cast<decltype(close)>(dlsym(module_, "PUX_CodecClose"));
            acquire = reinterpret_cast<decltype(acquire)>(dlsym(module_, "PUX_AcquireCodec4CC"));
            setParam = reinterpret_cast<decltype(setParam)>(dlsym(module_, "PUX_SetParam"));
            getParam = reinterpret_cast<decltype(getParam)>(dlsym(module_, "PUX_GetParam"));
            decode = reinterpret_cast<decltype(decode)>(dlsym(module_, "PUX_DecodeFrame"));
        }
    }
    // The function pointers are dead after this, so close() has to be called before the object
    // goes.
    ~HubCopy() {
        if (module_ != nullptr) {
            dlclose(module_);
        }
    }
    bool loaded() const { return module_ && init && close && acquire && setParam && getParam && decode; }

    int (*init)() = nullptr;
    int (*close)() = nullptr;
    PuxCodecHandle* (*acquire)(uint32_t, uint32_t) = nullptr;
    int (*setParam)(PuxCodecHandle*, const PuxCodecParam*) = nullptr;
    int (*getParam)(PuxCodecHandle*, PuxCodecParam*) = nullptr;
    int (*decode)(PuxCodecHandle*, uint8_t*, uint8_t*, int32_t*, uint32_t*) = nullptr;

private:
    void* module_ = nullptr;
};

// The first character lands in the lowest byte: "H264" becomes 0x34363248. The casts to uint8_t
// keep a character above 0x7F from spreading its sign into the higher bytes.
uint32_t fourCC(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
           uint32_t(uint8_t(text[3])) << 24;
}

} // namespace

TEST(HubFolder, OnlyTheHubsOwnFolderIsSearched) {
    // These two checks make sure that a search by bare name could find the scripted plug-ins;
    // without them the test would pass even if the hub did search elsewhere.
    ASSERT_EQ(std::filesystem::current_path().string(), QUOR_TEST_PLUGIN_DIR);
    ASSERT_NE(std::string(std::getenv("LD_LIBRARY_PATH") ? std::getenv("LD_LIBRARY_PATH") : "")
                  .find(QUOR_TEST_PLUGIN_DIR),
              std::string::npos);
    testsupport::ScratchFolder empty;
    HubCopy hub(empty.path());
    ASSERT_TRUE(hub.loaded());
    EXPECT_EQ(hub.init(), PUX_LIBRARY_MISSING);
    EXPECT_FALSE(scriptedPluginLoaded());
    EXPECT_EQ(hub.init(), PUX_LIBRARY_MISSING) << "nothing was registered, so it tries again";
    EXPECT_EQ(hub.close(), PUX_OK);
}

// The scripted plug-in: 'P' y is a 2 x 2 picture, 'I' n an incomplete picture that used n bytes.
class HubBesideScriptedPlugins : public testing::Test {
protected:
    // The plug-ins have to be in place before init(), which looks for them beside the hub.
    void SetUp() override {
        for (const char* plugin : {"HDec10.so", "MDec10.so", "JDec20.so", "XDec10.so"}) {
            std::filesystem::copy_file(std::string(QUOR_TEST_PLUGIN_DIR "/") + plugin, folder.file(plugin));
        }
        hub = std::make_unique<HubCopy>(folder.path());
        ASSERT_TRUE(hub->loaded());
        ASSERT_EQ(hub->init(), PUX_OK);
        // RTLD_NOLOAD gives a handle only if the library is already loaded, so this proves that
        // init() took the copy in the scratch folder. The dlclose below returns just this extra
        // reference; the hub's own keeps the counters valid.
        void* h264 = dlopen(folder.file("HDec10.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(h264, nullptr);
        auto countersOf = reinterpret_cast<ScriptedPluginCounters* (*)()>(dlsym(h264, "ScriptedPluginCountersOf"));
        ASSERT_NE(countersOf, nullptr);
        counters = countersOf();
        dlclose(h264);
    }
    void TearDown() override { hub->close(); }

    // The packet is a copy because the hub takes a writable pointer; whatever it changes there
    // does not reach the caller. The length it may write back is dropped.
    int decode(PuxCodecHandle* handle, std::vector<uint8_t> packet, std::vector<uint8_t>& output) {
        int32_t length = int32_t(packet.size());
        return hub->decode(handle, output.data(), packet.data(), &length, nullptr);
    }

    // Members are destroyed in reverse order, so the hub is unloaded before its folder object
    // goes.
    testsupport::ScratchFolder folder;
    std::unique_ptr<HubCopy> hub;
    ScriptedPluginCounters* counters = nullptr;
};

TEST_F(HubBesideScriptedPlugins, TheSecondPartOfAPacketCompletesThePicture) {
    PuxCodecHandle* handle = hub->acquire(fourCC("H264"), PUX_MODE_DECODER);
    ASSERT_NE(handle, nullptr);
    std::vector<uint8_t> output(8, 0xEE);
    // 'I' 2 uses up two bytes without a picture, so the hub calls the plug-in again with 'P' 0x40.
    // Hence two decode calls, and 2 x 2 pixels of luma 0x40 with neutral chroma.
    EXPECT_EQ(decode(handle, {'I', 2, 'P', 0x40}, output), PUX_OK);
    EXPECT_EQ(counters->decodeCalls, 2);
    EXPECT_EQ(output, (std::vector<uint8_t>{0x40, 128, 0x40, 128, 0x40, 128, 0x40, 128}));
    PuxCodecParam param{};
    param.size = sizeof param;
    ASSERT_EQ(hub->getParam(handle, &param), PUX_OK);
    EXPECT_EQ(std::make_pair(param.width, param.height), std::make_pair(2, 2));

    // A part that uses 0 bytes would be offered again forever, so the hub must stop even though a
    // picture follows.
    EXPECT_EQ(decode(handle, {'I', 0, 'P', 0x40}, output), DECODER_STATUS_INCOMPLETE)
        << "no progress ends the packet";
    EXPECT_EQ(decode(handle, {'I', 2, 'I', 2}, output), DECODER_STATUS_INCOMPLETE);
}

TEST_F(HubBesideScriptedPlugins, AForeignKeyNeverReachesThePlugin) {
    PuxCodecHandle* handle = hub->acquire(fourCC("264S"), PUX_MODE_DECODER);
    ASSERT_NE(handle, nullptr);
    PuxCodecParam param{};
    param.size = sizeof param;
    ASSERT_EQ(hub->getParam(handle, &param), PUX_OK);
    param.key0 = 0x1111;
    // The size is given up front because no picture gets decoded to supply it; the hub needs it to
    // clear 2 x 2 x 2 = 8 bytes.
    param.width = 2;
    param.height = 2;
    ASSERT_EQ(hub->setParam(handle, &param), PUX_OK);
    std::vector<uint8_t> output(8, 0xEE);
    const std::vector<uint8_t> prefix{0, 0, 0, 1, 0x1F, 8, 1, 0, 0, 0, 0x22, 0x22, 0, 0};
    std::vector<uint8_t> packet = prefix;
    packet.insert(packet.end(), {'P', 0x40});
    EXPECT_EQ(decode(handle, packet, output), PUX_KEY_MISSING);
    EXPECT_EQ(counters->decodeCalls, 0);
    EXPECT_EQ(output, std::vector<uint8_t>(8, 0));

    // Bytes 10 and 11 carry the key that is compared with key0; with 0x11 0x11 they match 0x1111
    // and the plug-in is reached.
    packet[10] = 0x11;
    packet[11] = 0x11;
    EXPECT_EQ(decode(handle, packet, output), PUX_KEY_MATCH);
    EXPECT_EQ(counters->decodeCalls, 1);
}
