#pragma once

// The log line of the playback streaming control, shared by the files that implement it.
#include "core/PlaybackLog.h"

// The levels the streaming controls log at.
inline constexpr int kTrace = 0;
inline constexpr int kError = 3;

#define PLAYBACK_LOG(level, function, ...)                                                                   \
    writePlaybackLog(kPlaybackLogStream, level, __LINE__, "IfPlaybackStreamingControl::" function,           \
                     __VA_ARGS__)
