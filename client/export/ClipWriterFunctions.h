#pragma once

// The five calls of the AVI clip writer library, reached through this table so that a test can put counting
// stand-ins in their place. The writer thread is their only caller.
struct ClipWriterFunctions {
    bool (*newAVIObject)();
    bool (*createAVI)(unsigned short* path, int pathLength, int width, int height, int bitsPerSample,
                      int samplesPerSecond, int channels);
    bool (*addFrame)(unsigned char* frame);
    bool (*addAudioFrame)(unsigned char* data, int size);
    bool (*deleteAVIObject)(int frameRate);

    // The library's own functions.
    static ClipWriterFunctions library();
};
