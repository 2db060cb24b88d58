/*
 * Runs two log searches behind one service: control starts and stops them, and notifications
 * reaching onNotify move them on. A notification's action number picks the search, and its value
 * goes to that search's readPage. Network errors and unreadable notifications end both searches
 * through abortSearches, as destruction does. Both searches work with this service's mutex.
 */
#include "DataSearchService.h"

#include <new>
#include <string_view>

#include "KyvCode.h"
#include "MessageNames.h"
#include "SearchReplyItems.h"
#include "XmlMessageReader.h"

namespace Quor {

namespace {

// These two numbers repeat the actionName of the searches' Kind records, so they must change
// together.
constexpr int32_t kEventLogAction = 9;
constexpr int32_t kPosAction = 11;

} // namespace

DataSearchService::DataSearchService(KyvMessageHandler messageHandler, Device* device)
    : Service(messageHandler, device, ServiceClassId::kDataSearch), eventLog_(*this, mutex_), pos_(*this, mutex_) {}

// The body runs before the members are destroyed, so the searches and the mutex still exist here.
DataSearchService::~DataSearchService() {
    abortSearches(KYVCODE_S_DATA_SEARCH_SERVICE_CLOSE);
}

std::unique_ptr<Service> DataSearchService::create(KyvMessageHandler messageHandler, Device* device) {
    return std::unique_ptr<Service>(new (std::nothrow) DataSearchService(messageHandler, device));
}

int DataSearchService::openService() {
    return KYVCODE_S_OKAY;
}

int DataSearchService::closeService() {
    return KYVCODE_S_OKAY;
}

int DataSearchService::control(int32_t option, intptr_t parameter1, intptr_t parameter2) {
    switch (option) {
    case KYVOPT_EVENT_LOG_SEARCH_START:
        return eventLog_.start(reinterpret_cast<const KyvEventLogSearchInfo*>(parameter1));
    case KYVOPT_EVENT_LOG_SEARCH_STOP:
        return eventLog_.stop();
    case KYVOPT_POS_SEARCH_START:
        return pos_.start(reinterpret_cast<const KyvPosSearchInfo*>(parameter1));
    case KYVOPT_POS_SEARCH_STOP:
        return pos_.stop();
    default:
        return Service::control(option, parameter1, parameter2);
    }
}

void DataSearchService::onNotify(int32_t event, const char* data, int32_t size) {
    // For this event size holds an error code, not a length, and data goes unread.
    if (event == KYVCODE_M_NETWORK_ERROR) {
        abortSearches(size);
        return;
    }
    XmlMessageReader reader;
    int32_t actionName = 0;
    int32_t sectionName = 0;
    int32_t itemName = 0;
    std::optional<int32_t> value;
    // The size test comes first, as a negative size would become a huge length in the string_view.
    if (data != nullptr && size > 0 && reader.parse(std::string_view(data, size), actionName) &&
        reader.nextSection(sectionName) && sectionName == kNotifySection && reader.nextItem(itemName) &&
        itemName == kNotifyValueItem)
        value = SearchReplyItems::numberOf(reader);
    // A value of 0 still counts, since the test asks whether the optional is filled. An unknown
    // action, say 10, ends both searches.
    if (value && actionName == kEventLogAction)
        eventLog_.readPage(*value);
    else if (value && actionName == kPosAction)
        pos_.readPage(*value);
    else
        abortSearches(KYVCODE_E_NETWORK_MALFORMED_ANSWER);
}

void DataSearchService::abortSearches(int32_t code) {
    std::lock_guard lock(mutex_);
    eventLog_.abortLocked(code);
    pos_.abortLocked(code);
}

} // namespace Quor
