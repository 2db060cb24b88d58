#pragma once

#include "DcxFunctions.h"

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

// What the fake core answers to one decode call.
struct FakeDecodeStep {
    int32_t result = 0; // 0 stands for "all bytes consumed"
    int32_t gotPicture = 1;
    int32_t keyFrame = 0;
    uint32_t streamKey = 0;
};

// A scripted decoder core for the plug-in logic: it records what the plug-in sets and answers each decode
// with the next step (the last step repeats). Pictures are a fixed pattern of the configured size. One fake
// at a time.
class FakeDcxCore {
public:
    FakeDcxCore(int width, int height);
    ~FakeDcxCore();
    FakeDcxCore(const FakeDcxCore&) = delete;
    FakeDcxCore& operator=(const FakeDcxCore&) = delete;

    static const DcxFunctions functions;

    void script(std::vector<FakeDecodeStep> steps) { steps_.assign(steps.begin(), steps.end()); }
    void setCodedSize(int width, int height);

    bool codecMissing = false;
    bool openFails = false;
    int32_t sideInfoWord = 0;     // written into bytes 20..23 of the side-data block on each decode
    int32_t initialDownscale = 0; // the context's downscale word when allocated
    DcxCodecContext openedWith{}; // the context as it was at open
    int32_t openedCodecId = 0;
    DcxCodecContext* context = nullptr; // the latest one
    std::vector<int32_t> decodedLengths;
    std::vector<DcxCodecContext> contextAtDecode;
    int allocations = 0;
    int frees = 0;
    int closes = 0;

private:
    static FakeDcxCore& current();
    static void registerAll();
    static DcxCodec* findDecoder(int32_t codecId);
    static DcxCodecContext* allocContext();
    static DcxFrame* allocFrame();
    static int32_t open(DcxCodecContext* context, DcxCodec* codec);
    static int32_t decodeVideo(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture,
                               const uint8_t* data, int32_t size);
    static int32_t close(DcxCodecContext* context);
    static void free(void* object);

    FakeDecodeStep nextStep();

    int width_;
    int height_;
    int codedWidth_;
    int codedHeight_;
    std::vector<uint8_t> planes_;
    std::set<DcxCodecContext*> contexts_;
    std::set<DcxFrame*> frames_;
    std::deque<FakeDecodeStep> steps_;
};
