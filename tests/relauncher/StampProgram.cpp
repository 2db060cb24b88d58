// A program for the relauncher's tests: appends "<pid> <milliseconds since the epoch>" to the file named
// by STAMP_FILE when it starts, then runs for STAMP_SECONDS seconds.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

int main() {
    const char* stampFile = std::getenv("STAMP_FILE");
    const char* seconds = std::getenv("STAMP_SECONDS");
    if (stampFile != nullptr) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        std::ofstream(stampFile, std::ios::app) << getpid() << ' ' << now.count() << '\n';
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds != nullptr ? std::atoi(seconds) : 0));
    return 0;
}
