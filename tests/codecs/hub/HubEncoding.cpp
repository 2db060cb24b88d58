#include "HubEncoding.h"

#include "CapturedProgram.h"

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>

namespace hubtest {

namespace {

// A failed run becomes an empty string, so the callers parse it like output that holds no lines.
std::string text(const std::optional<Bytes>& output) {
    return output ? std::string(output->begin(), output->end()) : std::string();
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

} // namespace

Bytes testsrcPictures(int width, int height, int frames, const std::string& pixelFormat) {
    const std::optional<Bytes> pictures = testsupport::CapturedProgram::run(
        {"ffmpeg", "-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
         "testsrc=s=" + sizeText(width, height) + ":r=25", "-frames:v", std::to_string(frames), "-pix_fmt",
         pixelFormat, "-f", "rawvideo", "-"});
    return pictures.value_or(Bytes());
}

// The output is one key=value pair a line, such as width=176. nb_read_frames is filled in only
// because -count_frames makes ffprobe decode the stream; when it is N/A, frames stays 0. Without a
// codec_name there is no usable stream, and the result is nullopt.
std::optional<ProbedStream> probeStream(const std::string& path, const std::string& format) {
    const std::string output = text(testsupport::CapturedProgram::run(
        {"ffprobe", "-v", "error", "-f", format, "-count_frames", "-select_streams", "v:0", "-show_entries",
         "stream=codec_name,width,height,nb_read_frames", "-of", "default=noprint_wrappers=1", path}));
    ProbedStream stream;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "codec_name") {
            stream.codec = value;
        } else if (key == "width") {
            stream.width = std::stoi(value);
        } else if (key == "height") {
            stream.height = std::stoi(value);
        } else if (key == "nb_read_frames" && value != "N/A") {
            stream.frames = std::stoi(value);
        }
    }
    if (stream.codec.empty()) {
        return std::nullopt;
    }
    return stream;
}

std::string probePixelFormat(const std::string& path) {
    std::string output = text(testsupport::CapturedProgram::run(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=pix_fmt", "-of",
         "default=noprint_wrappers=1:nokey=1", path}));
    // ffprobe ends its line with a newline, which would spoil a comparison with a name like
    // yuvj422p.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) {
        output.pop_back();
    }
    return output;
}

double lowestPsnr(const std::string& encoded, const std::string& format, const std::string& raw, int width,
                  int height, const std::string& rawPixelFormat) {
    // The filter writes its figures beside the encoded file, so that folder must be writable.
    const std::string stats = encoded + ".psnr";
    // Both sides in the raw pictures' pixel format, so that only the coding differs.
    const std::optional<Bytes> run = testsupport::CapturedProgram::run(
        {"ffmpeg",    "-nostdin",
         "-loglevel", "error",
         "-f",        format,
         "-i",        encoded,
         "-f",        "rawvideo",
         "-pix_fmt",  rawPixelFormat,
         "-s",        sizeText(width, height),
         "-i",        raw,
         "-lavfi",    "[0:v]format=" + rawPixelFormat + "[coded];[coded][1:v]psnr=stats_file=" + stats,
         "-f",        "null",
         "-"});
    if (!run) {
        return -1;
    }
    std::ifstream lines(stats);
    std::string line;
    double lowest = std::numeric_limits<double>::max();
    int frames = 0;
    while (std::getline(lines, line)) {
        const size_t at = line.find("psnr_avg:");
        if (at == std::string::npos) {
            continue;
        }
        // The value starts after the 9 characters of "psnr_avg:" and ends before the next space:
        // "psnr_avg:41.25 psnr_y:40.10" gives 41.25. With no space after it, the length is huge
        // and substr stops at the end of the line.
        const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
        // Identical frames are reported as inf. They count as the largest double, so they never
        // lower the result, and a stream of nothing but identical frames returns that value.
        lowest = std::min(lowest, value == "inf" ? std::numeric_limits<double>::max() : std::stod(value));
        ++frames;
    }
    return frames > 0 ? lowest : -1;
}

PuxCodecHandle* openEncoder(const char* name, const std::function<void(PuxCodecParam&)>& change) {
    PuxCodecHandle* handle = PUX_AcquireCodec(name, PUX_MODE_ENCODER);
    // A handle whose settings are refused is released here, so the caller gets either a fully
    // configured handle or null and has nothing to clean up.
    if (handle != nullptr && changeParams(handle, change) != PUX_OK) {
        PUX_ReleaseCodec(handle);
        return nullptr;
    }
    return handle;
}

void* standInSymbol(const char* library, const char* name) {
    // Never closed, so that the records outlive the hub's own reference.
    void* module = dlopen((testsupport::programFolder() + "/" + library).c_str(), RTLD_NOW | RTLD_LOCAL);
    return module != nullptr ? dlsym(module, name) : nullptr;
}

const PlanarFormat planarFormats[3] = {{"I420", fourCC("I420"), "yuv420p", 4, false},
                                       {"YV12", fourCC("YV12"), "yuv420p", 4, true},
                                       {"YVU9", fourCC("YVU9"), "yuv410p", 16, true}};

// At 176 x 144 the luma plane has 25344 bytes. Divisor 4 adds two planes of 6336 for 38016 in all,
// and divisor 16 adds two of 1584 for 28512.
size_t planarPictureSize(const PlanarFormat& format, int width, int height) {
    const size_t lumaSize = size_t(width) * size_t(height);
    return lumaSize + 2 * (lumaSize / size_t(format.chromaDivisor));
}

Bytes planarPictures(const PlanarFormat& format, int width, int height, int frames) {
    Bytes pictures = testsrcPictures(width, height, frames, format.ffmpegFormat);
    const size_t lumaSize = size_t(width) * size_t(height);
    const size_t chromaSize = lumaSize / size_t(format.chromaDivisor);
    const size_t pictureSize = planarPictureSize(format, width, height);
    // ffmpeg writes U before V, so the two equally large chroma planes of each picture change
    // places. An incomplete picture at the end is left as it is, and an empty result from ffmpeg
    // passes straight through.
    for (size_t at = 0; format.swapChroma && at + pictureSize <= pictures.size(); at += pictureSize) {
        std::swap_ranges(pictures.begin() + long(at + lumaSize), pictures.begin() + long(at + lumaSize + chromaSize),
                         pictures.begin() + long(at + lumaSize + chromaSize));
    }
    return pictures;
}

} // namespace hubtest
