/*
 * Drives one HTTP answer from head to end as socket events arrive and passes each step to the
 * subclass hooks. The stored status is the gate: content and end reach the subclass only while it
 * is 200. The object deletes itself on the end event, on an error event, or straight after a head
 * with content length 0, so no member may be touched after that.
 */
#include "HttpAnswerHandler.h"

#include "KyvCode.h"
#include "SdkLog.h"

namespace Quor {

int HttpAnswerHandler::processHttpContent(const char*, int32_t) {
    return 1;
}

int HttpAnswerHandler::upHandler(int32_t event, void* data, int32_t code) {
    switch (event) {
    case KYVCODE_M_NETWORK_HTTP_HEADER:
        onHead(code);
        // An empty answer has no further event.
        if (socket_->getContentLength() == 0) {
            onEnd();
            delete this;
        }
        return 1;
    case KYVCODE_M_NETWORK_HTTP_CONTENT:
        onContent(static_cast<const char*>(data), code);
        return 1;
    case KYVCODE_M_NETWORK_HTTP_END:
        onEnd();
        delete this;
        return 1;
    case KYVCODE_M_NETWORK_ERROR:
        fail(code);
        delete this;
        return 1;
    default:
        return 1;
    }
}

void HttpAnswerHandler::onHead(int32_t status) {
    noteHead();
    status_ = status;
    if (status != 200) {
        SDK_LOG(3, logOwner(), "server response: %d %s", status, socket_->getStatusText().c_str());
        fail(failureOfStatus(status));
        return;
    }
    const int result = processHttpHeader();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner(), "function processHttpHeader() return ERROR(%d)", result);
        fail(result);
        // Zero closes the 200 gate, so later content and the end skip the subclass and this
        // failure is not followed by one from those steps.
        status_ = 0;
    }
}

void HttpAnswerHandler::onContent(const char* data, int32_t size) {
    noteContent(size);
    if (status_ != 200)
        return;
    const int result = processHttpContent(data, size);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner(), "function processHttpContent(data, size) return ERROR(%d)", result);
        fail(result);
        status_ = 0;
    }
}

void HttpAnswerHandler::onEnd() {
    // The note hooks run before the status check, so they also see answers that were refused.
    noteEnd();
    if (status_ != 200)
        return;
    const int result = processHttpEnd();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, logOwner(), "function processHttpEnd() return ERROR(%d)", result);
        fail(result);
    }
}

} // namespace Quor
