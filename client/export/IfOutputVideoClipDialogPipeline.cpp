// The clip export's frame pipeline: the packages of the camera being exported become the frames of its AVI
// files. Runs on the SDK's playback callback thread with clipMutex held.
#include <QDateTime>
#include <QMutexLocker>
#include <QtDebug>

#include <algorithm>
#include <cmath>

#include "export/IfOutputVideoClipDialog.h"
#include "export/IfOutputVideoClipThread.h"
#include "interface/search/Yuy2Converters.h"
#include "render/D3DRender.h"

namespace {

// The types the pipeline has a handler for; handlePackage relies on this filter when it takes
// whatever is left as the end of the stream.
bool isClipPackageType(uint32_t type) {
    return type == KYV_FRAME_TYPE_KEY || type == KYV_FRAME_TYPE_PREDICTED || type == KYV_FRAME_TYPE_AUDIO ||
           type == KYV_FRAME_TYPE_POS || type == KYV_FRAME_TYPE_END;
}

// Formatted in UTC, so that the computer's time zone does not shift the stamp.
QString clipTimeText(uint32_t second) {
    return QDateTime::fromSecsSinceEpoch(second, Qt::UTC).toString(QStringLiteral("yyyy MM dd - hh:mm:ss"));
}

} // namespace

// Takes one package through the filters, the second count, the opening of a file and the handler
// for its type. The result is 0 on every path, so a dropped package looks no different to the
// caller.
int IfOutputVideoClipDialog::onReceiveCallback(KyvHandle, KyvUserDefinedData*, KyvFramePackageHeader* package) {
    // Both flags are atomic and can be read before clipMutex is taken.
    if (package == nullptr || failed || !holdsPlaybackUnit) {
        return 0;
    }
    const KyvFrameData& header = package->header;
    const uint32_t type = header.frameType;
    if (type == KYV_FRAME_TYPE_NONE) {
        return 0;
    }
    if (!isClipPackageType(type)) {
        qDebug("Unknown type %u", type);
        return 0;
    }
    if (header.videoLoss == 1) {
        qDebug("video loss %d %u", header.time.type, header.time.high);
        return 0;
    }
    QMutexLocker lock(&clipMutex);
    const uint32_t second = header.time.high;
    // Runs once when a new second begins, before the package itself is counted, so that the
    // finished second is settled first.
    if ((second != state.lastSecond && second <= periodEnd) || type == KYV_FRAME_TYPE_END) {
        countSeconds(type, second);
    }
    // The end of the stream finishes the camera wherever its time lies.
    if (second > periodEnd && type != KYV_FRAME_TYPE_END) {
        return 0;
    }
    // False means that the package was put among the pending ones or that the file could not be
    // created.
    if (type != KYV_FRAME_TYPE_END && !clipOpen && !openForPackage(header)) {
        return 0;
    }
    // The pending packages are older than this one and have to reach the file first.
    flushPending();
    handlePackage(header, second);
    return 0;
}

// Fills a finished second up to the measured rate: with a rate of 25 and 22 pictures, the last one
// is written three more times. A rate of 12.5 fills up to 13. Without it, seconds with few
// pictures would play too fast.
void IfOutputVideoClipDialog::repeatLastPicture() {
    while (state.secondVideoFrames < state.frameRate) {
        ++state.secondVideoFrames;
        ++state.totalVideoFrames;
        if (!frameBuffer.empty()) {
            emit addAviVidioFrame(frameBuffer.data());
        }
    }
}

void IfOutputVideoClipDialog::countSeconds(uint32_t type, uint32_t second) {
    if (type == KYV_FRAME_TYPE_END) {
        if (clipOpen) {
            repeatLastPicture();
            state.noDataSeconds += periodEnd - state.lastSecond;
        } else if (currentCount == totalCount) {
            // No file is open for the last camera, so there is nothing to finish; the reset also
            // empties the pending packages before they are flushed.
            resetFrameState(false);
            closeClipFileLocked();
            emit closePlayback();
        }
        return;
    }
    // Point-of-sale text may come without any picture, so it does not move the measurement on.
    if (type == KYV_FRAME_TYPE_POS) {
        return;
    }
    // Zero means that no second has been counted since the last reset.
    if (state.lastSecond == 0) {
        state.firstSecond = second;
    } else if (clipOpen) {
        repeatLastPicture();
    }
    // Seconds without recording must not lower the rate. With 25 frames counted at second 100 and
    // the next package at 104, the gap is 4, so 3 seconds are empty, and 25 frames over 104 - 100
    // - 3 = 1 second give a rate of 25.
    const uint32_t gap = second - state.lastSecond;
    if (gap > 1 && state.lastSecond != 0) {
        state.noDataSeconds += gap - 1;
    }
    state.frameRate =
        ClipFrameState::measuredRate(state.totalVideoFrames, second - state.firstSecond - state.noDataSeconds);
    state.lastSecond = second;
    state.secondVideoFrames = 0;
}

// Decides when enough is known to create a file. After a format change the state already holds the
// new format, and the next package opens the file. Otherwise a sound package opens it at once,
// while other packages wait: ten are kept, and the eleventh opens a file without sound.
bool IfOutputVideoClipDialog::openForPackage(const KyvFrameData& header) {
    const bool split = state.audioChanged || state.resolutionChanged;
    if (split) {
        ++state.splitCount;
    } else if (header.frameType == KYV_FRAME_TYPE_AUDIO) {
        // In a sound package the width field carries the sample rate and the height field the bits
        // per sample.
        state.samplesPerSecond = header.width;
        state.bitsPerSample = header.height;
        state.channels = header.audioChannels;
    } else {
        // Only a key frame sets the file's picture size.
        if (header.frameType == KYV_FRAME_TYPE_KEY) {
            state.width = header.width;
            state.height = header.height;
        }
        if (!state.pendingFull()) {
            state.appendPending(header);
            return false;
        }
        // No sound came with the first pictures: a camera without sound gets a file without a sound track,
        // not an empty one. Sound that starts later is a format change and opens a file of its own.
        state.bitsPerSample = state.samplesPerSecond = state.channels = 0;
    }
    const QString folder = periodFolderName();
    makeChildFolder(storagePath, folder);
    openClipFile(storagePath + QLatin1Char('/') + folder, clipFileName(header.channel), state.width, state.height,
                 state.bitsPerSample, state.samplesPerSecond, state.channels);
    return clipOpen;
}

// Made from the period alone, so the cameras of one export share the folder and clipFileName has
// to tell them apart.
QString IfOutputVideoClipDialog::periodFolderName() const {
    const QString format = QStringLiteral("yyyyMMddhhmmss");
    return QDateTime::fromSecsSinceEpoch(periodStart, Qt::UTC).toString(format) + QLatin1Char('_') +
           QDateTime::fromSecsSinceEpoch(periodEnd, Qt::UTC).toString(format);
}

// Channel 0 gives "1.avi", and its second split "1_02.avi". Naming a split also clears its flag,
// so this must be called once per file, after openForPackage has read the flags.
QString IfOutputVideoClipDialog::clipFileName(int channel) {
    const QString camera = QString::number(channel + 1);
    if (state.audioChanged || state.resolutionChanged) {
        // The audio change names the file first; the flags clear one at a time.
        if (state.audioChanged) {
            state.audioChanged = false;
        } else {
            state.resolutionChanged = false;
        }
        return QStringLiteral("%1_%2.avi").arg(camera).arg(state.splitCount, 2, 10, QLatin1Char('0'));
    }
    return camera + QStringLiteral(".avi");
}

void IfOutputVideoClipDialog::openClipFile(const QString& folderPath, const QString& fileName, int width, int height,
                                           int bitsPerSample, int samplesPerSecond, int channels) {
    closeClipFileLocked();
    const QString path = folderPath + QLatin1Char('/') + fileName;
    if (keyFramesOnly) {
        // A file of key frames gets no sound track; handleAudio drops the sound to match.
        bitsPerSample = samplesPerSecond = channels = 0;
    }
    // Returns once the writer has run the library's create.
    emit initAviObject(const_cast<unsigned short*>(reinterpret_cast<const unsigned short*>(path.utf16())),
                       static_cast<int>(path.size()), width, height, bitsPerSample, samplesPerSecond, channels);
    // Valid at this point only because the signal above blocks until the writer is done.
    clipOpen = writer->isFileCreated();
    // Makes onReceiveCallback drop the packages still to come, until startExport clears it.
    failed = !clipOpen;
    if (clipOpen) {
        // Four bytes a pixel for the 32-bit picture: 704 x 576 takes 1622016 bytes. Its zeros are
        // what a repeat would write before the first picture.
        frameBuffer.assign(size_t(width) * size_t(height) * 4, 0);
        return;
    }
    closeClipFileLocked();
    // A file that cannot be created ends the whole export, not just this camera.
    emit closePlayback();
    emit exportFailed();
}

void IfOutputVideoClipDialog::closeClipFile() {
    QMutexLocker lock(&clipMutex);
    closeClipFileLocked();
}

// Does nothing to a file that is already closed, so callers need not check. It reads
// state.frameRate, so a caller that zeroes the rate must do so afterwards.
void IfOutputVideoClipDialog::closeClipFileLocked() {
    if (clipOpen) {
        // A finite rate of at least one frame a second, whatever the measurement gave.
        const double rate = std::isfinite(state.frameRate) ? state.frameRate : 0;
        // The fraction is cut and the rate kept within 1 to 1000: 0.4 gives 1, 12.9 gives 12.
        emit deleteAviObject(std::max(1, static_cast<int>(std::min(rate, 1000.0))));
        // The writer no longer reads the buffer, as each frame signal returned only after its slot
        // had run.
        frameBuffer.clear();
        frameBuffer.shrink_to_fit();
    }
    clipOpen = false;
}

// Writes the waiting pictures in the order they came; waiting sound and text are dropped.
void IfOutputVideoClipDialog::flushPending() {
    while (!state.pendingFrames.empty()) {
        // Moving the payload hands over its buffer, so the header's data address still points at
        // the picture.
        const PendingClipPackage package = std::move(state.pendingFrames.front());
        state.pendingFrames.pop_front();
        const uint32_t type = package.header.frameType;
        if (type == KYV_FRAME_TYPE_KEY || (type == KYV_FRAME_TYPE_PREDICTED && !keyFramesOnly)) {
            writePicture(package.header);
        }
    }
}

// Guards the buffers: the source needs two bytes a pixel, 811008 for 704 x 576, and the target was
// sized for the file's own picture size. The frame buffer is empty while no file is open.
bool IfOutputVideoClipDialog::fitsFile(const KyvFrameData& header) const {
    const size_t bytes = size_t(header.width) * header.height * 2;
    return header.width == state.width && header.height == state.height && header.data != nullptr &&
           header.dataSize >= bytes && !frameBuffer.empty();
}

bool IfOutputVideoClipDialog::writePicture(const KyvFrameData& header) {
    if (!fitsFile(header)) {
        qDebug("picture of %dx%d dropped from a file of %dx%d", header.width, header.height, state.width,
               state.height);
        return false;
    }
    // Counted only after the check, so a dropped picture does not raise the measured rate.
    ++state.secondVideoFrames;
    ++state.totalVideoFrames;
    drawPicture(header);
    emit addAviVidioFrame(frameBuffer.data());
    return true;
}

void IfOutputVideoClipDialog::drawPicture(const KyvFrameData& header) {
    const auto* picture = static_cast<const uchar*>(header.data);
    if (!textOverlay) {
        convertYuy2ToBgr32BottomUp(header.width, header.height, picture, frameBuffer.data());
        return;
    }
    // posText is appended directly because each of its lines begins with its own line break.
    const QString text = items.value(currentCount - 1).label + QStringLiteral("  ") +
                         clipTimeText(header.time.high) + state.posText;
    renderStampedFrame(picture, frameBuffer.data(), header.width, header.height, text, true);
}

void IfOutputVideoClipDialog::renderStampedFrame(const uchar* yuy2, uchar* buffer, int width, int height,
                                                 const QString& text, bool draw) {
    if (renderer != nullptr) {
        renderer->renderFrameToBuffer(yuy2, buffer, width, height, text, draw);
    }
}

void IfOutputVideoClipDialog::handlePackage(const KyvFrameData& header, uint32_t second) {
    switch (header.frameType) {
    case KYV_FRAME_TYPE_KEY:
        handleKeyFrame(header, second);
        break;
    case KYV_FRAME_TYPE_PREDICTED:
        handlePredictedFrame(header, second);
        break;
    case KYV_FRAME_TYPE_AUDIO:
        handleAudio(header);
        break;
    case KYV_FRAME_TYPE_POS:
        if (textOverlay) {
            state.addPosLine(header, second);
        }
        break;
    // Only the end of the stream gets here, as the other types were filtered out on arrival.
    default:
        handleEndOfStream();
        break;
    }
}

// A picture of the file's size is written; any other size ends the file. The new picture is then
// kept as pending and becomes the first one of the file that the next package opens.
void IfOutputVideoClipDialog::handleKeyFrame(const KyvFrameData& header, uint32_t second) {
    if (header.width == state.width && header.height == state.height) {
        writePicture(header);
        // Lets old text fade out: once more than 2 seconds have passed since the last line, each
        // key frame removes one.
        if (textOverlay && !state.posLineLengths.isEmpty() && second - state.lastPosSecond > 2) {
            state.dropOldestPosLine();
        }
        reportProgress(second);
        return;
    }
    // Closed before the rate is zeroed below, since the file is finished with that rate.
    closeClipFileLocked();
    // The closed file's audio format stays for the next one.
    const int bits = state.bitsPerSample;
    const int channels = state.channels;
    const int rate = state.samplesPerSecond;
    // Keeps the split number, so that the next file of this camera goes on counting.
    resetFrameState(true);
    state.frameRate = 0;
    state.bitsPerSample = bits;
    state.channels = channels;
    state.samplesPerSecond = rate;
    state.width = header.width;
    state.height = header.height;
    state.resolutionChanged = true;
    state.appendPending(header);
    qDebug("video resolution changed!");
}

// Key-frame exports still count these frames, so the file keeps the recording's rate and length.
void IfOutputVideoClipDialog::handlePredictedFrame(const KyvFrameData& header, uint32_t second) {
    if (keyFramesOnly) {
        // The last key frame's picture stands in for it.
        ++state.secondVideoFrames;
        ++state.totalVideoFrames;
        if (!frameBuffer.empty()) {
            emit addAviVidioFrame(frameBuffer.data());
        }
    } else {
        writePicture(header);
    }
    reportProgress(second);
}

void IfOutputVideoClipDialog::handleAudio(const KyvFrameData& header) {
    if (keyFramesOnly) {
        return;
    }
    // A file opened without sound has zeros here, so the first sound package counts as a change.
    if (header.height == state.bitsPerSample && header.audioChannels == state.channels &&
        header.width == state.samplesPerSecond) {
        if (header.data != nullptr && header.dataSize > 0) {
            emit addAviAudioFrame(static_cast<unsigned char*>(header.data), static_cast<int>(header.dataSize));
        }
        return;
    }
    // The reset sets the picture size to 0, and the next file needs it: no key frame of a new size
    // announces it.
    const int width = state.width;
    const int height = state.height;
    closeClipFileLocked();
    resetFrameState(true);
    state.frameRate = 0;
    state.width = width;
    state.height = height;
    state.samplesPerSecond = header.width;
    state.bitsPerSample = header.height;
    state.channels = header.audioChannels;
    // The next package, unless it ends the stream, opens the new file. The samples of this one are
    // not kept.
    state.audioChanged = true;
    qDebug("audio format changed!");
}

// Finishes one camera. The rate is measured before the reset clears the counts, survives the
// reset, is used by the close and is zeroed only after that, ready for the next camera.
void IfOutputVideoClipDialog::handleEndOfStream() {
    state.frameRate = ClipFrameState::measuredRate(state.totalVideoFrames,
                                                   periodEnd - state.firstSecond - state.noDataSeconds);
    resetFrameState(false);
    closeClipFileLocked();
    if (currentCount == totalCount) {
        emit closePlayback();
    } else {
        emit continueExport();
    }
    state.frameRate = 0;
    // Still the finished camera's number: exportNext cannot raise it before clipMutex is released.
    // The first of four gives 25.
    emit currentProgress(totalCount != 0 ? currentCount * 100 / totalCount : 0);
}

void IfOutputVideoClipDialog::reportProgress(uint32_t second) {
    if (totalCount == 0) {
        return;
    }
    // The share of the finished cameras plus this camera's part. Halfway through the second of
    // four: 100 / 4 = 25, plus 50 / 4 = 12, makes 37.
    uint32_t progress = (uint32_t(currentCount) * 100 - 100) / uint32_t(totalCount);
    if (second > periodStart && periodEnd > periodStart) {
        progress += uint32_t((uint64_t(second - periodStart) * 100 / (periodEnd - periodStart)) / totalCount);
    }
    // 100 is held back for handleEndOfStream, which reports it once the last file has been closed.
    emit currentProgress(progress == 100 ? 99 : static_cast<int>(progress));
}

// A format change within a camera keeps the split number; the end of a camera or a cancel starts
// it again at 0. The frame rate is left as it is, so callers that need it zeroed do that
// themselves.
void IfOutputVideoClipDialog::resetFrameState(bool keepSplitCount) {
    const int splitCount = state.splitCount;
    state.reset();
    state.splitCount = keepSplitCount ? splitCount : 0;
}
