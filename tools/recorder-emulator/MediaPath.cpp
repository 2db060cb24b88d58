#include "MediaPath.h"

#include <charconv>
#include <string_view>

namespace emulator {

namespace {

constexpr std::string_view kArea = "/Quor/PV/";
constexpr std::string_view kPlaylistEnd = ".m3u8";

template <typename Number> bool readNumber(std::string_view text, Number& value) {
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

} // namespace

std::optional<MediaPath> MediaPath::parse(const std::string& target) {
    std::string_view path(target);
    if (!path.starts_with(kArea))
        return std::nullopt;
    path.remove_prefix(kArea.size());
    MediaPath media;
    if (path.starts_with("list/")) {
        path.remove_prefix(5);
        if (!path.ends_with(kPlaylistEnd) ||
            !readNumber(path.substr(0, path.size() - kPlaylistEnd.size()), media.camera))
            return std::nullopt;
        return media;
    }
    const std::size_t kindEnd = path.find('/');
    const std::size_t streamEnd = kindEnd == std::string_view::npos ? kindEnd : path.find('/', kindEnd + 1);
    if (streamEnd == std::string_view::npos || kindEnd == 0 ||
        !readNumber(path.substr(kindEnd + 1, streamEnd - kindEnd - 1), media.stream))
        return std::nullopt;
    media.mediaKind = std::string(path.substr(0, kindEnd));
    std::string_view name = path.substr(streamEnd + 1);
    if (name.ends_with(kPlaylistEnd)) {
        media.kind = Kind::Playlist;
        return readNumber(name.substr(0, name.size() - kPlaylistEnd.size()), media.camera)
                   ? std::optional(media)
                   : std::nullopt;
    }
    const std::size_t dot = name.find('.');
    media.kind = Kind::Segment;
    if (dot == std::string_view::npos || !readNumber(name.substr(0, dot), media.camera) ||
        !readNumber(name.substr(dot + 1), media.sequence))
        return std::nullopt;
    return media;
}

} // namespace emulator
