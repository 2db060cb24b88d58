#pragma once

#include "DcxFunctions.h"

#include <cstdint>
#include <memory>

// What a plug-in asks of its core decoder when it opens it.
struct DcxSessionSettings {
    int32_t codecId = 0;
    uint32_t flags = 0;
    int32_t threadCount = 0;
    uint32_t key0 = 0;
    uint32_t key1 = 0;
    bool sideDataEnabled = false;
    bool allocateSideData = false;
    const void* sideDataParam = nullptr;
};

// One open core decoder with its context, picture record and side-data block.
class DcxSession {
public:
    // The opened session, or null with `status` set (DECODER_STATUS_CODEC_MISSING or DECODER_STATUS_FAILURE).
    static std::unique_ptr<DcxSession> open(const DcxFunctions& core, const DcxSessionSettings& settings,
                                            int32_t& status);
    ~DcxSession();
    DcxSession(const DcxSession&) = delete;
    DcxSession& operator=(const DcxSession&) = delete;

    int32_t decode(const uint8_t* data, int32_t length, int32_t& gotPicture);
    DcxCodecContext& context() { return *context_; }
    const DcxFrame& picture() const { return *picture_; }
    // Copies the side-data word for the caller, when there is a side-data block.
    void copySideInfo(int32_t& sideInfo) const;
    // DECODER_STATUS_OK, or the key verdict when the stream carries a key.
    int32_t keyStatus() const;

private:
    explicit DcxSession(const DcxFunctions& core);
    int32_t start(const DcxSessionSettings& settings);
    void configure(const DcxSessionSettings& settings);

    DcxFunctions core_;
    DcxCodecContext* context_ = nullptr;
    DcxFrame* picture_ = nullptr;
    std::unique_ptr<uint8_t[]> sideData_;
    bool opened_ = false;
};
