#pragma once

#include <string>

#include "ClientConnection.h"
#include "HttpRequest.h"

namespace emulator {

// Reads requests off one connection; bytes after a request stay for the next one.
class HttpRequestReader {
public:
    enum class Result { Complete, Closed, Malformed };

    static constexpr std::size_t kMaxHeadBytes = 16384;
    static constexpr std::size_t kMaxBodyBytes = 8 * 1024 * 1024;

    explicit HttpRequestReader(ClientConnection& connection) : connection_(connection) {}

    // Complete fills the request; Malformed sets the status to answer before closing.
    Result read(HttpRequest& request, int& errorStatus);

private:
    bool fill();
    static bool parseHead(const std::string& head, HttpRequest& request, long long& contentLength,
                          int& errorStatus);

    ClientConnection& connection_;
};

} // namespace emulator
