// A decoder plug-in for tests, built under each plug-in's file name into a folder of its own. Its data
// scripts it: 'P' y makes a 2 x 2 picture of luma y; 'I' n reports an incomplete picture after n bytes;
// anything else fails. Loading it sets QUOR_TEST_PLUGIN_LOADED, so a test sees when it was loaded.
#include <cstdlib>
#include <vector>

#include "DecoderPlugin.h"

namespace {

struct Instance {
    std::vector<uint8_t> picture;
};

} // namespace

extern "C" {

struct ScriptedPluginCounters {
    int initCalls;
    int decodeCalls;
    int freeCalls;
};

static ScriptedPluginCounters counters;

__attribute__((constructor)) static void announceLoading() {
    setenv("QUOR_TEST_PLUGIN_LOADED", "1", 1);
}

DECODER_PLUGIN_API ScriptedPluginCounters* ScriptedPluginCountersOf() {
    return &counters;
}

DECODER_PLUGIN_API void* InitDecoder(DecoderInitInfo* info) {
    ++counters.initCalls;
    info->status = DECODER_STATUS_OK;
    return new Instance;
}

DECODER_PLUGIN_API uint8_t* DecodeFrame(void* decoder, const uint8_t* data, int32_t* length,
                                        DecoderFrameInfo* info) {
    ++counters.decodeCalls;
    if (decoder == nullptr) {
        info->status = DECODER_STATUS_NULL_HANDLE;
        return nullptr;
    }
    if (*length >= 2 && data[0] == 'P') {
        Instance* instance = static_cast<Instance*>(decoder);
        instance->picture = {data[1], 128, data[1], 128, data[1], 128, data[1], 128};
        info->width = 2;
        info->height = 2;
        info->status = DECODER_STATUS_OK;
        return instance->picture.data();
    }
    if (*length >= 2 && data[0] == 'I') {
        *length = data[1];
        info->status = DECODER_STATUS_INCOMPLETE;
        return nullptr;
    }
    info->status = DECODER_STATUS_FAILURE;
    return nullptr;
}

DECODER_PLUGIN_API int FreeDecoder(void* decoder) {
    ++counters.freeCalls;
    delete static_cast<Instance*>(decoder);
    return 0;
}

} // extern "C"
