/*
 * Counts every request and, once a file is open, appends its raw bytes there.
 */
#include "RequestRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace emulator {

RequestRecorder::~RequestRecorder() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool RequestRecorder::open(const std::string& path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    return fd_ >= 0;
}

void RequestRecorder::append(const std::string& rawRequest) {
    ++count_;
    if (fd_ < 0)
        return;
    // Held over the whole loop, because write() may take just part of the bytes and another
    // request must not land between the pieces.
    std::lock_guard lock(mutex_);
    const char* data = rawRequest.data();
    std::size_t left = rawRequest.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        // The rest of this request is given up, but it stays counted.
        if (written <= 0) {
            std::perror("recorder-emulator: record");
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

} // namespace emulator
