#pragma once

#include <string_view>

namespace emulator {

// How the recorder names and serves its HLS playlists, live and recorded.
constexpr std::string_view kPlaylistEnd = ".m3u8";
constexpr const char* kPlaylistType = "application/x-mpegURL";

} // namespace emulator
