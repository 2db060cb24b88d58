#pragma once

#include "HttpAsyncSocketHandler.h"
#include "SpooledAnswer.h"

namespace Quor::backup {

// Receives a block list into a temporary file and hands it to a BackupWork2.
class BackupAsyncSocketHandler1 : public HttpAsyncSocketHandler {
public:
    using HttpAsyncSocketHandler::HttpAsyncSocketHandler;

protected:
    int processHttpHeader() override;
    int processHttpContent(const char* data, int32_t size) override;
    int processHttpEnd() override;

private:
    SpooledAnswer answer_;
};

} // namespace Quor::backup
