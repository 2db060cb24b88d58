#pragma once

#include <atomic>
#include <mutex>
#include <string>

namespace emulator {

// Counts the device requests and, when given a file, appends their exact bytes to it
// before they are answered, so a client that has its answer finds its request there.
class RequestRecorder {
public:
    RequestRecorder() = default;
    ~RequestRecorder();
    RequestRecorder(const RequestRecorder&) = delete;
    RequestRecorder& operator=(const RequestRecorder&) = delete;

    bool open(const std::string& path);
    void append(const std::string& rawRequest);
    long count() const { return count_.load(); }

private:
    std::mutex mutex_;
    int fd_ = -1;
    std::atomic<long> count_{0};
};

} // namespace emulator
