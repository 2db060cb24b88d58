/*
 * Collects a clip's encoded pictures and PCM bytes in two temporary files and muxes them into an
 * AVI at the end. create must succeed before anything is added, and finish ends the clip; created_
 * guards that order. A null encoder_ stands for no video, an empty audio_ for no sound.
 */
#include "ClipWriter.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cstdint>

#include "AviClipMuxer.h"
#include "MjpegPictureEncoder.h"

namespace clipwriter {

// Defined here, where MjpegPictureEncoder is complete, because destroying the unique_ptr needs the
// full type.
ClipWriter::ClipWriter() = default;
ClipWriter::~ClipWriter() = default;

bool ClipWriter::create(const QString& path, int width, int height, const AudioFormat& audio) {
    if (created_ || path.isEmpty() || width < 0 || height < 0 || (!audio.isNone() && !audio.isValid())) {
        return false;
    }
    // The clip itself is written at the end; making it now tells at once whether the folder takes it.
    QFile clip(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!clip.open(QIODevice::WriteOnly | QIODevice::Truncate) || !openTemporary(pictures_, folder) ||
        !openTemporary(samples_, folder)) {
        return false;
    }
    if (width > 0 && height > 0) {
        encoder_ = std::make_unique<MjpegPictureEncoder>();
        if (!encoder_->open(width, height)) {
            clip.remove();
            return false;
        }
    }
    path_ = path;
    audio_ = audio;
    // Set last, so after a failed create the add methods and finish keep refusing.
    created_ = true;
    return true;
}

bool ClipWriter::openTemporary(QTemporaryFile& file, const QString& folder) {
    // QTemporaryFile replaces the X's with a unique name and deletes the file when the object
    // goes.
    file.setFileTemplate(folder + QStringLiteral("/.clip-XXXXXX"));
    return file.open();
}

bool ClipWriter::addPicture(const unsigned char* picture) {
    QByteArray jpeg;
    if (!created_ || encoder_ == nullptr || !encoder_->encode(picture, jpeg)) {
        return false;
    }
    // Stored in the machine's own byte order, just as AviClipMuxer reads it back.
    const auto size = static_cast<uint32_t>(jpeg.size());
    return pictures_.write(reinterpret_cast<const char*>(&size), sizeof size) == sizeof size &&
           pictures_.write(jpeg) == jpeg.size();
}

bool ClipWriter::addSamples(const unsigned char* data, int size) {
    if (!created_ || audio_.isNone() || data == nullptr || size < 0) {
        return false;
    }
    return samples_.write(reinterpret_cast<const char*>(data), size) == size;
}

bool ClipWriter::finish(int frameRate) {
    if (!created_) {
        return false;
    }
    // Cleared before the work, so a clip is finished once even if muxing fails.
    created_ = false;
    if (encoder_ == nullptr && audio_.isNone()) {
        QFile::remove(path_);
        return false;
    }
    AviClipMuxer muxer;
    AviClipMuxer::Content content{encoder_.get(), &pictures_, audio_, &samples_};
    // The muxer divides by the rate, so anything below 1 becomes 1.
    return muxer.write(path_, content, frameRate < 1 ? 1 : frameRate);
}

} // namespace clipwriter
