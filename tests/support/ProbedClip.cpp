/*
 * Runs ffprobe and ffmpeg on a media file and turns what they print into values a test can
 * compare. Both probes read the text line by line: a section marker opens a new stream or the
 * container's part, and the "key=value" lines after it fill that target through one shared setter.
 * Keys the setter does not know are dropped.
 */
#include "ProbedClip.h"

#include <sstream>

#include "CapturedProgram.h"

namespace testsupport {

namespace {

void setField(ProbedStream& stream, const std::string& key, const std::string& value) {
    // Skipping these leaves the field at its default, so frames or duration of -1 means ffprobe
    // gave no value, and std::stoi never sees "N/A".
    if (value == "N/A" || value.empty())
        return;
    if (key == "codec_type")
        stream.type = value;
    else if (key == "codec_name")
        stream.codec = value;
    else if (key == "width")
        stream.width = std::stoi(value);
    else if (key == "height")
        stream.height = std::stoi(value);
    else if (key == "sample_rate")
        stream.sampleRate = std::stoi(value);
    else if (key == "channels")
        stream.channels = std::stoi(value);
    else if (key == "r_frame_rate")
        stream.frameRate = value;
    else if (key == "nb_read_frames")
        stream.frames = std::stoi(value);
    else if (key == "duration")
        stream.duration = std::stod(value);
}

} // namespace

std::optional<std::vector<ProbedStream>> probeClip(const std::string& path) {
    const auto output = CapturedProgram::run(
        {"ffprobe", "-v", "error", "-count_frames", "-show_entries",
         "stream=codec_type,codec_name,width,height,sample_rate,channels,r_frame_rate,nb_read_frames,duration",
         "-of", "default", path});
    if (!output)
        return std::nullopt;
    std::vector<ProbedStream> streams;
    std::istringstream lines(std::string(output->begin(), output->end()));
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "[STREAM]") {
            streams.emplace_back();
            continue;
        }
        const size_t equals = line.find('=');
        // The split is at the first '=', so "width=640" gives "width" and "640". A closing
        // "[/STREAM]" has no '=' and is passed over.
        if (equals != std::string::npos && !streams.empty())
            setField(streams.back(), line.substr(0, equals), line.substr(equals + 1));
    }
    return streams;
}

std::optional<ProbedContainer> probeContainer(const std::string& path) {
    const auto output = CapturedProgram::run({"ffprobe", "-v", "error", "-show_format", "-show_streams", path});
    if (!output)
        return std::nullopt;
    ProbedContainer container;
    std::istringstream lines(std::string(output->begin(), output->end()));
    std::string line;
    bool inFormat = false;
    while (std::getline(lines, line)) {
        if (line == "[STREAM]" || line == "[FORMAT]") {
            // Both sections have a "duration" key. The flag sends the one after "[FORMAT]" to the
            // container and the one after "[STREAM]" to the newest stream.
            inFormat = line == "[FORMAT]";
            if (!inFormat)
                container.streams.emplace_back();
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (inFormat && key == "format_name")
            container.format = value;
        else if (inFormat && key == "duration" && value != "N/A")
            container.duration = std::stod(value);
        else if (!inFormat && !container.streams.empty())
            setField(container.streams.back(), key, value);
    }
    return container;
}

std::optional<ProbedStream> streamOfType(const std::vector<ProbedStream>& streams, const std::string& type) {
    for (const ProbedStream& stream : streams)
        if (stream.type == type)
            return stream;
    return std::nullopt;
}

std::string clipDecodeErrors(const std::string& path) {
    // The null muxer discards the decoded frames, so an empty result means that ffmpeg succeeded
    // and printed nothing. With -nostdin it leaves the test's own input alone.
    const auto output =
        CapturedProgram::run({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-f", "null", "-"}, true);
    return output ? std::string(output->begin(), output->end()) : std::string("ffmpeg failed");
}

} // namespace testsupport
