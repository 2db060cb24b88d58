#include "HttpAsyncSocketHandler.h"

#include "Device.h"
#include "KyvCode.h"
#include "SdkLog.h"

namespace Quor::eventsearch {

namespace {

int32_t failureOf(int32_t status) {
    switch (status) {
    case 400:
        return KYVCODE_E_EVENT_SEARCH_BAD_REQUEST;
    case 404:
        return KYVCODE_E_EVENT_SEARCH_MEDIA_NO_ENTRY_DATA;
    case 503:
        return KYVCODE_E_EVENT_SEARCH_SERVER_BUSY;
    default:
        return KYVCODE_E_NETWORK_HTTP_ERROR;
    }
}

} // namespace

HttpAsyncSocketHandler::~HttpAsyncSocketHandler() {
    job_.search().device().releaseAsyncSocket(socket_);
}

int HttpAsyncSocketHandler::processHttpContent(const char*, int32_t) {
    return 1;
}

int HttpAsyncSocketHandler::upHandler(int32_t event, void* data, int32_t code) {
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
        job_.finish(code);
        delete this;
        return 1;
    default:
        return 1;
    }
}

void HttpAsyncSocketHandler::onHead(int32_t status) {
    status_ = status;
    if (status != 200) {
        SDK_LOG(3, &job_.search().service(), "server response: %d %s", status, socket_->getStatusText().c_str());
        job_.finish(failureOf(status));
        return;
    }
    const int result = processHttpHeader();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &job_.search().service(), "function processHttpHeader() return ERROR(%d)", result);
        job_.finish(result);
        status_ = 0;
    }
}

void HttpAsyncSocketHandler::onContent(const char* data, int32_t size) {
    if (status_ != 200)
        return;
    const int result = processHttpContent(data, size);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &job_.search().service(), "function processHttpContent(data, size) return ERROR(%d)", result);
        job_.finish(result);
        status_ = 0;
    }
}

void HttpAsyncSocketHandler::onEnd() {
    if (status_ != 200)
        return;
    const int result = processHttpEnd();
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &job_.search().service(), "function processHttpEnd() return ERROR(%d)", result);
        job_.finish(result);
    }
}

} // namespace Quor::eventsearch
