/*
 * Registers a chain of playlists with the recorder emulator through its control requests: the
 * camera list holds the path of one block list, and the block list holds the paths of the files.
 */
#include "CameraPeriodFiles.h"

#include <gtest/gtest.h>

namespace exporttest {

void serveCameraPeriod(const testsupport::RecorderEmulatorProcess& emulator, uint32_t start, uint32_t end,
                       int camera, const std::vector<std::string>& files, int fileBytes) {
    const std::string period = "LINUX-" + std::to_string(start) + "-0/LINUX-" + std::to_string(end) + "-0/";
    const std::string blockList = "/Quor/BU/B/" + period + std::to_string(camera) + ".m3u8";
    // A failed ASSERT returns from this helper alone, so a test that must stop as well wraps the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(200, emulator.control("POST", "/emulator/backup-file?path=/Quor/BU/list/" + period +
                                                std::to_string(camera) + ".m3u8",
                                    blockList + "\n"));
    std::string lines;
    for (const std::string& file : files) {
        lines += file + "\n";
        ASSERT_EQ(200, emulator.control("POST",
                                        "/emulator/backup-file?path=" + file + "&size=" + std::to_string(fileBytes),
                                        ""));
    }
    ASSERT_EQ(200, emulator.control("POST", "/emulator/backup-file?path=" + blockList, lines));
}

} // namespace exporttest
