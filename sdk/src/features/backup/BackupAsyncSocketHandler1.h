#pragma once

#include <cstdio>

#include "HttpAsyncSocketHandler.h"

namespace Quor::backup {

// Receives a block list into a temporary file and hands it to a BackupWork2.
class BackupAsyncSocketHandler1 : public HttpAsyncSocketHandler {
public:
    using HttpAsyncSocketHandler::HttpAsyncSocketHandler;
    ~BackupAsyncSocketHandler1() override;

protected:
    int processHttpHeader() override;
    int processHttpContent(const char* data, int32_t size) override;
    int processHttpEnd() override;

private:
    FILE* file_ = nullptr;
};

} // namespace Quor::backup
