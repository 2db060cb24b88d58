/*
 * Stands in for the decoder core behind a table of plain functions. Those functions carry no
 * object pointer, so each that needs state finds it through the one installed instance.
 * Allocation, open and decode calls leave counts and context copies for the tests to read, while
 * scripted steps decide what a decode answers. The fake must outlive the decoders that use it,
 * since their close and free calls also go through the installed instance.
 */
#include "FakeDcxCore.h"

#include <cstring>
#include <stdexcept>

namespace {
FakeDcxCore* installed = nullptr;
// Its address serves as a non-null codec handle; open ignores the handle, so nothing reads through
// it.
int32_t codecIdToken = 0;
} // namespace

const DcxFunctions FakeDcxCore::functions{registerAll, findDecoder, allocContext, allocFrame,
                                          open,        decodeVideo, close,        free};

FakeDcxCore::FakeDcxCore(int width, int height)
    : width_(width), height_(height), codedWidth_(width), codedHeight_(height),
      planes_(size_t(width) * height * 2) {
    for (size_t i = 0; i < planes_.size(); ++i) {
        // The pattern wraps at 256: bytes 0 and 1 are 3 and 10, and byte 37 is 262 - 256 = 6.
        planes_[i] = uint8_t(i * 7 + 3);
    }
    installed = this;
}

FakeDcxCore::~FakeDcxCore() {
    // Frees what the code under test did not hand back. Objects already released have left the
    // sets, so they are not deleted twice.
    for (DcxCodecContext* left : contexts_) {
        delete left;
    }
    for (DcxFrame* left : frames_) {
        delete left;
    }
    installed = nullptr;
}

void FakeDcxCore::setCodedSize(int width, int height) {
    codedWidth_ = width;
    codedHeight_ = height;
}

FakeDcxCore& FakeDcxCore::current() {
    if (!installed) {
        throw std::logic_error("no fake core installed");
    }
    return *installed;
}

void FakeDcxCore::registerAll() {}

DcxCodec* FakeDcxCore::findDecoder(int32_t codecId) {
    FakeDcxCore& core = current();
    core.openedCodecId = codecId;
    return core.codecMissing ? nullptr : reinterpret_cast<DcxCodec*>(&codecIdToken);
}

DcxCodecContext* FakeDcxCore::allocContext() {
    FakeDcxCore& core = current();
    ++core.allocations;
    core.context = new DcxCodecContext{};
    core.context->downscale = core.initialDownscale;
    core.contexts_.insert(core.context);
    return core.context;
}

DcxFrame* FakeDcxCore::allocFrame() {
    FakeDcxCore& core = current();
    ++core.allocations;
    DcxFrame* frame = new DcxFrame{};
    core.frames_.insert(frame);
    return frame;
}

int32_t FakeDcxCore::open(DcxCodecContext* context, DcxCodec*) {
    FakeDcxCore& core = current();
    // A copy, so later changes to the live context cannot alter what the tests see as the settings
    // at open.
    core.openedWith = *context;
    return core.openFails ? -1 : 0;
}

// Without a script the default step applies, a picture with all bytes consumed. A script of A, B
// answers A, B, B and so on, because the last step stays in the queue.
FakeDecodeStep FakeDcxCore::nextStep() {
    if (steps_.empty()) {
        return {};
    }
    FakeDecodeStep step = steps_.front();
    if (steps_.size() > 1) {
        steps_.pop_front();
    }
    return step;
}

int32_t FakeDcxCore::decodeVideo(DcxCodecContext* context, DcxFrame* picture, int32_t* gotPicture,
                                 const uint8_t*, int32_t size) {
    FakeDcxCore& core = current();
    core.decodedLengths.push_back(size);
    // Taken before this call writes its results into the context, so it shows what the decoder had
    // set.
    core.contextAtDecode.push_back(*context);
    const FakeDecodeStep step = core.nextStep();
    *gotPicture = step.gotPicture;
    picture->keyFrame = step.keyFrame;
    context->streamKey = step.streamKey;
    context->width = core.width_;
    context->height = core.height_;
    context->codedWidth = core.codedWidth_;
    context->codedHeight = core.codedHeight_;
    const size_t luma = size_t(core.width_) * core.height_;
    picture->data[0] = core.planes_.data();
    picture->data[1] = core.planes_.data() + luma;
    // Each chroma plane gets half the luma size. For 32x16 the planes start at 0, 512 and 768 in a
    // buffer of 1024 bytes.
    picture->data[2] = core.planes_.data() + luma + luma / 2;
    picture->linesize[0] = core.width_;
    picture->linesize[1] = (core.width_ + 1) / 2;
    picture->linesize[2] = (core.width_ + 1) / 2;
    if (context->sideData) {
        std::memcpy(context->sideData + 20, &core.sideInfoWord, sizeof core.sideInfoWord);
    }
    // With size 100, a scripted 0 returns 100 and a scripted -5 returns -5.
    return step.result == 0 ? size : step.result;
}

int32_t FakeDcxCore::close(DcxCodecContext*) {
    ++current().closes;
    return 0;
}

void FakeDcxCore::free(void* object) {
    if (!object) {
        return;
    }
    FakeDcxCore& core = current();
    ++core.frees;
    // The set that holds the address tells which type to delete. A pointer found in neither is
    // counted but not deleted.
    if (core.contexts_.erase(static_cast<DcxCodecContext*>(object))) {
        delete static_cast<DcxCodecContext*>(object);
    } else if (core.frames_.erase(static_cast<DcxFrame*>(object))) {
        delete static_cast<DcxFrame*>(object);
    }
}
