#pragma once

#include <optional>
#include <string>

#include "RecordingSpans.h"

namespace emulator {

// The backup of the cameras' own recordings, laid out as the backup service walks it:
//   "/Quor/BU/list/<B>/<E>/<C>.m3u8"   camera C's list for the period B to E: one block list per run of
//                                      recording in it, "/Quor/BU/B/LINUX-<b>-0/LINUX-<e>-0/<C>.m3u8"
//   "/Quor/BU/B/LINUX-<b>-0/LINUX-<e>-0/<C>.m3u8"
//                                      the files of that run, each at most kSecondsPerFile seconds:
//                                      "/Quor/BU/<C>/<f>-<t>/DayBlockFile_<f>.dat"
//   "/Quor/BU/<C>/<f>-<t>/DayBlockFile_<f>.dat"
//                                      the recorded seconds f to t - 1, kBytesPerSecond each; only for a
//                                      span the camera recorded whole.
// The files' bytes are the same for the same path on every run. Times are the recorder's seconds.
class RecordedBackup {
public:
    static constexpr const char* kArea = "/Quor/BU/";
    static constexpr long long kBytesPerSecond = 65536;
    // 16 MiB a file: below the size up to which the client continues a day block file it has in part.
    static constexpr long long kSecondsPerFile = 256;

    RecordedBackup(int cameras, const RecordingSpans& spans) : cameras_(cameras), spans_(spans) {}

    // The answer to a GET of the path; nothing when the path names nothing recorded.
    std::optional<std::string> answer(const std::string& path) const;

    // The bytes of a generated file: the same for the same path and size on every run.
    static std::string generatedBytes(const std::string& path, std::size_t size);

private:
    std::optional<std::string> cameraList(const std::string& begin, const std::string& end,
                                          const std::string& name) const;
    std::optional<std::string> blockList(const std::string& begin, const std::string& end,
                                         const std::string& name) const;
    std::optional<std::string> file(const std::string& path, const std::string& camera,
                                    const std::string& span, const std::string& name) const;
    // The camera number of "<C>.m3u8"; nothing for another name or a camera the recorder does not have.
    std::optional<int> listedCamera(const std::string& name) const;
    bool recordedWhole(int camera, long long first, long long end) const;

    const int cameras_;
    const RecordingSpans& spans_;
};

} // namespace emulator
