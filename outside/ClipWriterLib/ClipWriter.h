#pragma once

#include <QString>
#include <QTemporaryFile>

#include <memory>

#include "AudioFormat.h"

namespace clipwriter {

class MjpegPictureEncoder;

// The library's writer object: one clip from create to finish. Pictures are encoded as they come and wait,
// with the audio bytes, in temporary files beside the clip, never all in memory; finish muxes them with the
// frame rate, which is known only then. One thread.
class ClipWriter {
public:
    ClipWriter();
    ~ClipWriter();
    ClipWriter(const ClipWriter&) = delete;
    ClipWriter& operator=(const ClipWriter&) = delete;

    // A width or height of 0 makes a clip without video, an audio format of three 0 one without audio.
    bool create(const QString& path, int width, int height, const AudioFormat& audio);
    bool addPicture(const unsigned char* picture);
    bool addSamples(const unsigned char* data, int size);
    // Writes the clip; a clip with neither stream leaves no file.
    bool finish(int frameRate);

private:
    bool openTemporary(QTemporaryFile& file, const QString& folder);

    QString path_;
    bool created_ = false;
    std::unique_ptr<MjpegPictureEncoder> encoder_;
    AudioFormat audio_;
    QTemporaryFile pictures_;
    QTemporaryFile samples_;
};

} // namespace clipwriter
