#pragma once

#include <optional>
#include <string>

namespace emulator {

// A live-media request target: "/Quor/PV/list/C.m3u8" (the camera's media list),
// "/Quor/PV/K/S/C.m3u8" (playlist of kind K, stream S) or "/Quor/PV/K/S/C.N" (segment N).
struct MediaPath {
    enum class Kind { List, Playlist, Segment };

    Kind kind = Kind::List;
    std::string mediaKind;
    int stream = 0;
    int camera = 0;
    long long sequence = 0;

    // Nothing for any other target; numbers are plain decimals.
    static std::optional<MediaPath> parse(const std::string& path);
};

} // namespace emulator
