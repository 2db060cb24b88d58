#pragma once

#include "PuxCodecBase.h"
#include "PuxCodecHandle.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Pux {

// The process-wide registry of codecs and list of open handles. Initialising and closing must not overlap
// anything else; acquiring and releasing handles is serialised by the handle lock, and the registry is only
// read between the two.
class CodecRegistry {
public:
    static CodecRegistry& instance();

    // Registers every codec whose libraries load: PUX_OK, or PUX_LIBRARY_MISSING when none did.
    int initialise();
    void close();
    int enumerate(PuxEnumCallback callback, void* callerValue) const;

    PuxCodecBase* findByName(const std::string& name) const;
    PuxCodecBase* findByFourCC(uint32_t fourCC) const;
    // A handle on a new instance of the codec, or null.
    PuxCodecHandle* acquire(PuxCodecBase* codec, uint32_t mode);
    // PUX_OK, or PUX_BAD_HANDLE when the handle is not in the list.
    int release(PuxCodecHandle* handle);

private:
    bool initialised_ = false;
    std::vector<std::unique_ptr<PuxCodecBase>> codecs_;

    // Guarded by handleLock_.
    std::mutex handleLock_;
    std::vector<PuxCodecHandle*> handles_;
};

} // namespace Pux
