/*
 * Returns the socket to the device and maps HTTP statuses to event search codes.
 */
#include "HttpAsyncSocketHandler.h"

#include "Device.h"
#include "KyvCode.h"

namespace Quor::eventsearch {

HttpAsyncSocketHandler::~HttpAsyncSocketHandler() {
    // job_ is destroyed after this body, so the search still counts the job and closeAndWait keeps
    // waiting while the device is used.
    job_.search().device().releaseAsyncSocket(socket());
}

int32_t HttpAsyncSocketHandler::failureOfStatus(int32_t status) const {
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

const Service* HttpAsyncSocketHandler::logOwner() const {
    return &job_.search().service();
}

} // namespace Quor::eventsearch
