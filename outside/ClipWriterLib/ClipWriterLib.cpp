// The five exports over the one writer object.
#include "ClipWriterLib.h"

#include <QString>

#include <memory>

#include "ClipWriter.h"

namespace {

// One writer object, reached only from the caller's one writing thread.
std::unique_ptr<clipwriter::ClipWriter>& writerObject() {
    // Empty until newAVIObject fills it and again after deleteAVIObject; the other exports return
    // false while it is.
    static std::unique_ptr<clipwriter::ClipWriter> writer;
    return writer;
}

} // namespace

// A second object is refused until deleteAVIObject has run, so a clip in progress is not dropped.
bool newAVIObject(void) {
    if (writerObject() != nullptr) {
        return false;
    }
    writerObject() = std::make_unique<clipwriter::ClipWriter>();
    return true;
}

bool createAVI(unsigned short* path, int pathLength, int width, int height, int bitsPerSample,
               int samplesPerSecond, int channels) {
    if (writerObject() == nullptr || path == nullptr || pathLength <= 0) {
        return false;
    }
    // The length counts UTF-16 units, so the path needs no terminator.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(path), pathLength);
    return writerObject()->create(text, width, height,
                                  clipwriter::AudioFormat{bitsPerSample, samplesPerSecond, channels});
}

bool addFrame(unsigned char* frame) {
    return writerObject() != nullptr && writerObject()->addPicture(frame);
}

bool addAudioFrame(unsigned char* data, int size) {
    return writerObject() != nullptr && writerObject()->addSamples(data, size);
}

bool deleteAVIObject(int frameRate) {
    // Moving the object out empties the slot whether or not finish succeeds, so a new one can
    // follow; the old writer and its temporary files go on return.
    std::unique_ptr<clipwriter::ClipWriter> writer = std::move(writerObject());
    return writer != nullptr && writer->finish(frameRate);
}
