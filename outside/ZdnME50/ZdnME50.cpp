/*
 * Exports the encoder library's C calls and passes them on to XvidEncoder. An encoder lives
 * through xvid_encore: create writes a heap object's address into the record's handle, encode
 * takes that handle back and destroy deletes it. Before the encoder sees a creation or frame
 * record, a copy goes into one mutex-guarded store, which the two ZdnME50_ calls read back.
 */
#include "ZdnME50.h"

#include "XvidEncoder.h"

#include <mutex>
#include <new>
#include <vector>

#define ZDN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// What tests read back through ZdnME50_lastRecords and ZdnME50_frameQuantizers.
struct LastRecords {
    std::mutex lock;
    ZdnXvidCreate create{};
    ZdnXvidPlugin plugin{};
    ZdnXvidSinglePass singlePass{};
    ZdnXvidFrame frame{};
    std::vector<int32_t> quantizers;
};

LastRecords& lastRecords() {
    static LastRecords records;
    return records;
}

void keepCreate(const ZdnXvidCreate& create, const ZdnXvidSinglePass* singlePass) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    lastRecords().create = create;
    // The caller's plug-in list may be gone when a test reads the record.
    const bool listed = create.pluginCount > 0 && create.plugins != nullptr;
    lastRecords().plugin = listed ? create.plugins[0] : ZdnXvidPlugin{};
    // The stored record points at the stored plug-in, not at the caller's list. pluginCount stays
    // as given, so with two plug-ins listed only entry 0 can be read here.
    lastRecords().create.plugins = listed ? &lastRecords().plugin : nullptr;
    lastRecords().singlePass = singlePass != nullptr ? *singlePass : ZdnXvidSinglePass{};
}

void keepFrame(const ZdnXvidFrame& frame) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    // Runs ahead of the encoder, so the fields hold what the caller passed in, not what encoding
    // writes.
    lastRecords().frame = frame;
    lastRecords().quantizers.push_back(frame.quantizer);
}

// The settings of the single-pass plug-in, or null without one; false for a plug-in this library lacks.
bool findSinglePass(const ZdnXvidCreate& create, const ZdnXvidSinglePass*& singlePass) {
    singlePass = nullptr;
    // A count of 0 skips the loop and succeeds with null; with several matching entries the last
    // one's param is kept.
    for (int i = 0; i < create.pluginCount; ++i) {
        if (create.plugins == nullptr || create.plugins[i].function != &xvid_plugin_single) {
            return false;
        }
        singlePass = static_cast<const ZdnXvidSinglePass*>(create.plugins[i].param);
    }
    return true;
}

int createEncoder(ZdnXvidCreate* create) {
    if (create == nullptr) {
        return ZDN_XVID_ERROR_FAIL;
    }
    const ZdnXvidSinglePass* singlePass = nullptr;
    const bool known = findSinglePass(*create, singlePass);
    // Kept before the check below, so that a refused record can be read back too.
    keepCreate(*create, singlePass);
    if (!known) {
        return ZDN_XVID_ERROR_FAIL;
    }
    std::unique_ptr<zdnme50::XvidEncoder> encoder;
    const int result = zdnme50::XvidEncoder::create(*create, singlePass, encoder);
    // The caller owns the encoder from here until ZDN_XVID_ENCODER_DESTROY; when none was made,
    // null is written.
    create->handle = encoder.release();
    return result;
}

int encode(void* handle, ZdnXvidFrame* frame, ZdnXvidStats* stats) {
    if (handle == nullptr || frame == nullptr) {
        return ZDN_XVID_ERROR_FAIL;
    }
    keepFrame(*frame);
    return static_cast<zdnme50::XvidEncoder*>(handle)->encode(*frame, stats);
}

} // namespace

ZDN_EXPORT int xvid_global(void*, int operation, void* param1, void*) {
    if (operation != ZDN_XVID_GLOBAL_INIT || param1 == nullptr) {
        return ZDN_XVID_ERROR_FAIL;
    }
    return zdnme50::XvidEncoder::initialise(*static_cast<const ZdnXvidGlobalInit*>(param1));
}

ZDN_EXPORT int xvid_encore(void* handle, int operation, void* param1, void* param2) {
    switch (operation) {
    case ZDN_XVID_ENCODER_CREATE:
        return createEncoder(static_cast<ZdnXvidCreate*>(param1));
    case ZDN_XVID_ENCODER_ENCODE:
        return encode(handle, static_cast<ZdnXvidFrame*>(param1), static_cast<ZdnXvidStats*>(param2));
    case ZDN_XVID_ENCODER_DESTROY:
        // Deleting null does nothing, so a null handle also gives 0.
        delete static_cast<zdnme50::XvidEncoder*>(handle);
        return 0;
    default:
        return ZDN_XVID_ERROR_FAIL;
    }
}

ZDN_EXPORT int xvid_plugin_single(void* handle, int operation, void* param1, void* param2) {
    return zdnme50::XvidEncoder::singlePass(handle, operation, param1, param2);
}

ZDN_EXPORT void ZdnME50_lastRecords(ZdnXvidCreate* create, ZdnXvidSinglePass* singlePass,
                                    ZdnXvidFrame* frame) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    if (create != nullptr) {
        *create = lastRecords().create;
    }
    if (singlePass != nullptr) {
        *singlePass = lastRecords().singlePass;
    }
    if (frame != nullptr) {
        *frame = lastRecords().frame;
    }
}

ZDN_EXPORT int ZdnME50_frameQuantizers(int32_t* quantizers, int capacity, int clear) {
    std::lock_guard<std::mutex> lock(lastRecords().lock);
    std::vector<int32_t>& kept = lastRecords().quantizers;
    // The result counts the entries kept, not those copied: with 10 kept and room for 4, four are
    // copied and 10 is returned. Null quantizers copies none, which lets a caller ask for the size
    // first.
    const int count = int(kept.size());
    for (int i = 0; i < count && i < capacity && quantizers != nullptr; ++i) {
        quantizers[i] = kept[size_t(i)];
    }
    if (clear) {
        // Comes after the copy and drops every entry, copied or not.
        kept.clear();
    }
    return count;
}
