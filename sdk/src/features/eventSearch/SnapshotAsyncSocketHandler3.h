#pragma once

#include <cstdint>

#include "HttpAsyncSocketHandler.h"

namespace Quor::eventsearch {

// Copies a day index into the caller's buffer from its start, dropping what does not fit, and reports the
// fetch done at the answer's end.
class SnapshotAsyncSocketHandler3 : public HttpAsyncSocketHandler {
public:
    using HttpAsyncSocketHandler::HttpAsyncSocketHandler;

protected:
    int processHttpHeader() override;
    int processHttpContent(const char* data, int32_t size) override;
    int processHttpEnd() override;

private:
    uint8_t* position_ = nullptr;
    uint8_t* end_ = nullptr;
};

} // namespace Quor::eventsearch
