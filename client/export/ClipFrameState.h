#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <deque>

#include "QuorSDK.h"

// A package kept until the camera's first clip file opens: its header and a copy of its payload, to which
// the header's data address points.
struct PendingClipPackage {
    KyvFrameData header{};
    QByteArray payload;
};

// What the clip export's frame pipeline keeps about the file being written: the frame counts and seconds
// of the rate measurement, the file's picture size and audio format, the split numbering, the packages
// waiting for the first file and the point-of-sale lines of the overlay. One per engine, under its clip
// mutex.
struct ClipFrameState {
    static constexpr int kMaxPending = 10;
    static constexpr int kMaxPosLines = 5;

    int totalVideoFrames = 0;
    int secondVideoFrames = 0;
    // Not touched by reset().
    double frameRate = 0;
    uint32_t firstSecond = 0;
    uint32_t lastSecond = 0;
    uint32_t noDataSeconds = 0;
    int width = 0;
    int height = 0;
    int bitsPerSample = 16;
    int channels = 1;
    int samplesPerSecond = 8000;
    int splitCount = 0;
    bool audioChanged = false;
    bool resolutionChanged = false;
    std::deque<PendingClipPackage> pendingFrames;
    QString posText;
    // The characters each line took in posText, its line break included.
    QList<int> posLineLengths;
    uint32_t lastPosSecond = 0;

    // Everything but the frame rate and the split number back to the start.
    void reset();
    // Keeps a copy of the package; its header's data then points into the copy.
    void appendPending(const KyvFrameData& header);
    bool pendingFull() const { return pendingFrames.size() >= kMaxPending; }
    // The package's text as a new line; the oldest of more than five lines goes.
    void addPosLine(const KyvFrameData& header, uint32_t second);
    void dropOldestPosLine();
    // frames / seconds, or the frames themselves when no whole second has passed.
    static double measuredRate(int frames, uint32_t seconds);
};
