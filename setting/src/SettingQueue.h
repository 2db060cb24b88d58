#pragma once

#include <cstddef>

#include "QuorSDK.h"
#include "SettingHeader.h"

namespace quorsetting {

// Value texts are at most 4095 characters and their zero; a longer one is cut there. Its length is counted
// only up to that bound, so the buffer made for it and the copy into it never exceed it.
constexpr size_t kLongestValue = 4096;

// One conversation's side of a settings or PTZ service: queues items on it, sends them as one request and
// fetches the reply's items. It counts what it queued, so that a conversation never sends an empty request.
// Lives in one export call; the caller holds the handle for the whole call.
class SettingQueue {
public:
    explicit SettingQueue(KyvHandle service) : service_(service) {}

    // One bare item for `id` under the header's category, sub-code and index; both texts empty.
    int queueSettingId(const SettingHeader& header, int32_t id);
    // One item of kind 0 with the header unchanged.
    int queueBareItem(const SettingHeader& header);
    // The integer `value` written "%d" as an item of `kind` with the key text.
    int queueIntItem(const SettingHeader& header, const char* key, int32_t kind, int32_t value);
    // The text as an item of `kind` with the key text; a text of more than 255 characters goes through a
    // heap buffer of its own size (1005, nothing queued, when it cannot be had).
    int queueTextItem(const SettingHeader& header, const char* text, int32_t kind, const char* key);
    // An id item (kind 121) and, when it was taken, a text item (kind 69).
    int queueIdWithText(const SettingHeader& header, int32_t id, const char* text);

    // Sends what was queued as one request; 1 when the recorder answered.
    int send();
    // Copies the next reply item into `item`; 1 when there was one.
    int fetch(SettingItem& item);
    // Forwards a control call to the service.
    int control(int32_t option, void* in, void* out);

    int queuedCount() const { return queued_; }

private:
    int queue(SettingItem& item);

    KyvHandle service_;
    int queued_ = 0;
};

} // namespace quorsetting
