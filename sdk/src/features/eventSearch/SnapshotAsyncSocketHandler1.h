#pragma once

#include <cstdio>

#include "HttpAsyncSocketHandler.h"
#include "SpooledAnswer.h"

namespace Quor::eventsearch {

// Receives the playback list into a temporary file and hands it to a SnapshotWork2.
class SnapshotAsyncSocketHandler1 : public HttpAsyncSocketHandler {
public:
    using HttpAsyncSocketHandler::HttpAsyncSocketHandler;

protected:
    int processHttpHeader() override;
    int processHttpContent(const char* data, int32_t size) override;
    int processHttpEnd() override;
    // Queues the job that reads the file; false when it cannot be made (the file is then still ours).
    virtual bool queueNextWork(FILE* file);

private:
    SpooledAnswer answer_;
};

} // namespace Quor::eventsearch
