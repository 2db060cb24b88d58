/*
 * Keeps the running numbers, waiting packages and overlay lines of one clip file. posText and
 * posLineLengths change together, so that the oldest line can be cut off the front by its stored
 * length.
 */
#include "export/ClipFrameState.h"

#include <cstring>

void ClipFrameState::reset() {
    totalVideoFrames = 0;
    secondVideoFrames = 0;
    firstSecond = 0;
    lastSecond = 0;
    noDataSeconds = 0;
    width = 0;
    height = 0;
    bitsPerSample = 16;
    channels = 1;
    samplesPerSecond = 8000;
    audioChanged = false;
    resolutionChanged = false;
    pendingFrames.clear();
    posText.clear();
    posLineLengths.clear();
    lastPosSecond = 0;
}

void ClipFrameState::appendPending(const KyvFrameData& header) {
    PendingClipPackage package;
    package.header = header;
    if (header.data != nullptr && header.dataSize > 0) {
        package.payload = QByteArray(static_cast<const char*>(header.data), static_cast<qsizetype>(header.dataSize));
    }
    pendingFrames.push_back(std::move(package));
    // Until here the stored header still holds the caller's address; it has to point at the
    // payload kept beside it.
    PendingClipPackage& kept = pendingFrames.back();
    kept.header.data = kept.payload.isEmpty() ? nullptr : kept.payload.data();
}

void ClipFrameState::addPosLine(const KyvFrameData& header, uint32_t second) {
    const char* text = static_cast<const char*>(header.data);
    // The text may fill dataSize without a closing zero; a null text adds an empty line.
    const size_t length = text != nullptr ? strnlen(text, header.dataSize) : 0;
    const QString line = QStringLiteral("\n") + QString::fromLatin1(text, static_cast<qsizetype>(length));
    posText += line;
    posLineLengths.append(static_cast<int>(line.size()));
    if (posLineLengths.size() > kMaxPosLines) {
        dropOldestPosLine();
    }
    lastPosSecond = second;
}

void ClipFrameState::dropOldestPosLine() {
    if (!posLineLengths.isEmpty()) {
        posText.remove(0, posLineLengths.takeFirst());
    }
}

// 50 frames over 2 seconds give 25.
double ClipFrameState::measuredRate(int frames, uint32_t seconds) {
    return seconds == 0 ? frames : static_cast<double>(frames) / seconds;
}
