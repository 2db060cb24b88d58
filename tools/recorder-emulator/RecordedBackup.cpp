/*
 * Answers GET paths of the backup area by working out lists and file bytes from the recording
 * spans, with nothing stored. A camera list names block lists, a block list names files, and each
 * of these paths comes back through answer(), which picks the step by the number of parts and the
 * first folder. Block lists and files are checked against the spans again, so a path need not come
 * from an earlier list.
 */
#include "RecordedBackup.h"

#include <algorithm>
#include <cstdint>

#include "RecordingPath.h"
#include "TextFields.h"

namespace emulator {

namespace {

constexpr const char* kRecordedListFolder = "list";
constexpr const char* kRecordedBlockFolder = "B";
constexpr const char* kRecordedListEnd = ".m3u8";
constexpr const char* kRecordedFilePrefix = "DayBlockFile_";
constexpr const char* kRecordedFileEnd = ".dat";
// Bounds a file's start second, so that adding kSecondsPerFile to it cannot overflow.
constexpr long long kRecordedLatestSecond = 1LL << 40;

std::string recordedTimeText(long long seconds) {
    return "LINUX-" + std::to_string(seconds) + "-0";
}

} // namespace

std::optional<std::string> RecordedBackup::answer(const std::string& path) const {
    if (!path.starts_with(kArea))
        return std::nullopt;
    const std::vector<std::string> parts = TextFields::split(path.substr(std::string(kArea).size()), '/');
    if (parts.size() == 4 && parts[0] == kRecordedListFolder)
        return cameraList(parts[1], parts[2], parts[3]);
    if (parts.size() == 4 && parts[0] == kRecordedBlockFolder)
        return blockList(parts[1], parts[2], parts[3]);
    if (parts.size() == 3)
        return file(path, parts[0], parts[1], parts[2]);
    return std::nullopt;
}

// With 4 cameras "3.m3u8" gives 3, while "4.m3u8" gives nothing.
std::optional<int> RecordedBackup::listedCamera(const std::string& name) const {
    int camera = -1;
    if (!name.ends_with(kRecordedListEnd) ||
        !TextFields::pathNumber(
            std::string_view(name).substr(0, name.size() - std::string(kRecordedListEnd).size()), camera) ||
        camera >= cameras_)
        return std::nullopt;
    return camera;
}

std::optional<std::string> RecordedBackup::cameraList(const std::string& begin, const std::string& end,
                                                      const std::string& name) const {
    const std::optional<int> camera = listedCamera(name);
    const auto from = RecordingPath::secondsOf(begin);
    const auto to = RecordingPath::secondsOf(end);
    // A period of zero length is accepted here, but not in blockList().
    if (!camera || !from || !to || *to < *from)
        return std::nullopt;
    std::string list = "#EXTM3U\r\n";
    for (const auto& [first, last] : spans_.within(*camera, *from, *to))
        list += std::string(kArea) + kRecordedBlockFolder + "/" + recordedTimeText(first) + "/" +
                recordedTimeText(last) + "/" + name + "\r\n";
    return list;
}

std::optional<std::string> RecordedBackup::blockList(const std::string& begin, const std::string& end,
                                                     const std::string& name) const {
    const std::optional<int> camera = listedCamera(name);
    const auto from = RecordingPath::secondsOf(begin);
    const auto to = RecordingPath::secondsOf(end);
    if (!camera || !from || !to || *to <= *from || !recordedWhole(*camera, *from, *to))
        return std::nullopt;
    std::string list = "#EXTM3U\r\n";
    // A run from 1000 to 1600 gives the files 1000-1256, 1256-1512 and 1512-1600; min() cuts the
    // last one short.
    for (long long first = *from; first < *to; first += kSecondsPerFile) {
        const long long last = std::min(*to, first + kSecondsPerFile);
        list += std::string(kArea) + std::to_string(*camera) + "/" + std::to_string(first) + "-" +
                std::to_string(last) + "/" + kRecordedFilePrefix + std::to_string(first) + kRecordedFileEnd +
                "\r\n";
    }
    return list;
}

std::optional<std::string> RecordedBackup::file(const std::string& path, const std::string& camera,
                                                const std::string& span, const std::string& name) const {
    int number = -1;
    std::string firstText, endText;
    long long first = 0, last = 0;
    // The order matters: the start is read first because it bounds the end, which must lie 1 to
    // 256 seconds after it. That also limits the size of the generated file. The name must repeat
    // the start exactly as the span writes it.
    if (!TextFields::pathNumber(camera, number) || number >= cameras_ ||
        !TextFields::splitAt(span, '-', firstText, endText) ||
        !TextFields::number(firstText, first, 0LL, kRecordedLatestSecond) ||
        !TextFields::number(endText, last, first + 1, first + kSecondsPerFile) ||
        name != kRecordedFilePrefix + firstText + kRecordedFileEnd || !recordedWhole(number, first, last))
        return std::nullopt;
    // The span 1512-1600 has 88 seconds, so 88 * 65536 = 5767168 bytes.
    return generatedBytes(path, static_cast<std::size_t>((last - first) * kBytesPerSecond));
}

std::string RecordedBackup::generatedBytes(const std::string& path, std::size_t size) {
    // FNV-1a hash of the path; the unsigned 32-bit product is meant to wrap.
    uint32_t seed = 2166136261u;
    for (unsigned char c : path)
        seed = (seed ^ c) * 16777619u;
    std::string content(size, '\0');
    // Each byte mixes one of the four seed bytes, chosen by i % 4, with its position, and the cast
    // keeps the low 8 bits. A byte does not depend on the size, so a shorter result for the same
    // path is a prefix of a longer one.
    for (std::size_t i = 0; i < size; ++i)
        content[i] = static_cast<char>((seed >> (i % 4 * 8)) + i * 7 + i / 4093);
    return content;
}

// True only for a single run equal to the asked span. For 1000 to 1256, a run that stops at 1200
// fails, and so do two runs with a gap between them.
bool RecordedBackup::recordedWhole(int camera, long long first, long long end) const {
    const std::vector<RecordingSpans::Span> runs = spans_.within(camera, first, end);
    return runs.size() == 1 && runs.front() == RecordingSpans::Span(first, end);
}

} // namespace emulator
