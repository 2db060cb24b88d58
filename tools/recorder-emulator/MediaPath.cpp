/*
 * Splits a live-media request target into its kind, stream, camera and sequence, working on views
 * of the string. The fixed prefix is removed first, then the media list form is tried, then the
 * playlist and segment forms, which share their first two parts. A part that does not fit yields
 * no result.
 */
#include "MediaPath.h"

#include <string_view>

#include "PlaylistNames.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr std::string_view kPreviewArea = "/Quor/PV/";

} // namespace

std::optional<MediaPath> MediaPath::parse(const std::string& target) {
    std::string_view path(target);
    if (!path.starts_with(kPreviewArea))
        return std::nullopt;
    path.remove_prefix(kPreviewArea.size());
    MediaPath media;
    if (path.starts_with("list/")) {
        path.remove_prefix(5);
        if (!path.ends_with(kPlaylistEnd) ||
            !TextFields::pathNumber(path.substr(0, path.size() - kPlaylistEnd.size()), media.camera))
            return std::nullopt;
        // The kind is still List, its default.
        return media;
    }
    const std::size_t kindEnd = path.find('/');
    // Without a first slash npos is passed on, because npos + 1 wraps to 0 and would restart the
    // search at the beginning.
    const std::size_t streamEnd = kindEnd == std::string_view::npos ? kindEnd : path.find('/', kindEnd + 1);
    if (streamEnd == std::string_view::npos || kindEnd == 0 ||
        !TextFields::pathNumber(path.substr(kindEnd + 1, streamEnd - kindEnd - 1), media.stream))
        return std::nullopt;
    // For "V/0/3.120" the slashes are at 1 and 3, giving kind "V", stream 0 and the name "3.120".
    media.mediaKind = std::string(path.substr(0, kindEnd));
    std::string_view name = path.substr(streamEnd + 1);
    if (name.ends_with(kPlaylistEnd)) {
        media.kind = Kind::Playlist;
        return TextFields::pathNumber(name.substr(0, name.size() - kPlaylistEnd.size()), media.camera)
                   ? std::optional(media)
                   : std::nullopt;
    }
    // Playlist names also contain a dot, so they are handled above; here "3.120" becomes camera 3,
    // sequence 120.
    const std::size_t dot = name.find('.');
    media.kind = Kind::Segment;
    if (dot == std::string_view::npos || !TextFields::pathNumber(name.substr(0, dot), media.camera) ||
        !TextFields::pathNumber(name.substr(dot + 1), media.sequence))
        return std::nullopt;
    return media;
}

} // namespace emulator
