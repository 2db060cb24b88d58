/*
 * Builds setting items and passes them to the service through its general set, get and control
 * calls. Each queueing method fills an item from the header, points its key and value at local
 * buffers and hands it to queue, which counts those accepted. After send, each fetch call asks for
 * one reply item.
 */
#include "SettingQueue.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace quorsetting {

namespace {

constexpr int kQueueOption = 51;
constexpr int kSendOption = 52;
constexpr int kFetchOption = 54;
constexpr size_t kTextBufferSize = 256;

constexpr int32_t kIdKind = 121;
constexpr int32_t kTextKind = 69;

// Value-initialised, so the fields not set here start as zero or null.
SettingItem itemFrom(const SettingHeader& header, int32_t kind) {
    SettingItem item{};
    item.category = header.category;
    item.subCode = header.subCode;
    item.settingId = header.settingId;
    item.index = header.index;
    item.kind = kind;
    return item;
}

// Copies the key into the item's key buffer, cut to 255 characters.
void setKey(SettingItem& item, char (&buffer)[kTextBufferSize], const char* key) {
    std::snprintf(buffer, sizeof buffer, "%s", key);
    item.key = buffer;
    // Lengths include the closing zero: "index=3" gives 8.
    item.keyLength = static_cast<int32_t>(std::strlen(buffer)) + 1;
}

} // namespace

int SettingQueue::queueSettingId(const SettingHeader& header, int32_t id) {
    SettingItem item = itemFrom(header, 0);
    // Replaces the header's id, so a group read can ask for each member under one shared header.
    item.settingId = id;
    char value[kTextBufferSize] = {};
    char key[kTextBufferSize] = {};
    item.value = value;
    item.valueLength = 1;
    item.key = key;
    item.keyLength = 1;
    return queue(item);
}

int SettingQueue::queueBareItem(const SettingHeader& header) {
    SettingItem item = itemFrom(header, 0);
    char value[kTextBufferSize] = "0";
    char key[kTextBufferSize] = {};
    item.value = value;
    item.valueLength = 2;
    item.key = key;
    item.keyLength = 1;
    return queue(item);
}

int SettingQueue::queueIntItem(const SettingHeader& header, const char* key, int32_t kind, int32_t value) {
    if (key == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    SettingItem item = itemFrom(header, kind);
    char valueBuffer[kTextBufferSize] = {};
    char keyBuffer[kTextBufferSize] = {};
    // snprintf returns the length without the zero, so 120 gives 4. No 32-bit integer comes near
    // the buffer's size.
    item.valueLength = std::snprintf(valueBuffer, sizeof valueBuffer, "%d", value) + 1;
    item.value = valueBuffer;
    setKey(item, keyBuffer, key);
    return queue(item);
}

int SettingQueue::queueTextItem(const SettingHeader& header, const char* text, int32_t kind,
                                const char* key) {
    if (text == nullptr || key == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    SettingItem item = itemFrom(header, kind);
    char valueBuffer[kTextBufferSize] = {};
    char keyBuffer[kTextBufferSize] = {};
    // A text of 255 characters gives 256 and stays in the local buffer, 256 characters give 257
    // and go to the heap, and 5000 are cut to 4095 and give 4096.
    const size_t size = strnlen(text, kLongestValue - 1) + 1;
    // Declared outside the branch so that the heap buffer lives until the item has been queued.
    std::unique_ptr<char[]> longValue;
    item.value = valueBuffer;
    if (size > kTextBufferSize) {
        longValue.reset(new (std::nothrow) char[size]);
        if (!longValue)
            return KYVCODE_E_OUT_OF_MEMORY;
        item.value = longValue.get();
    }
    // The zero is written separately because a cut text has none at that place.
    std::memcpy(item.value, text, size - 1);
    item.value[size - 1] = '\0';
    item.valueLength = static_cast<int32_t>(size);
    setKey(item, keyBuffer, key);
    return queue(item);
}

int SettingQueue::queueIdWithText(const SettingHeader& header, int32_t id, const char* text) {
    // Tested before the id is queued, so a null text does not leave an id item without its text.
    if (text == nullptr)
        return KYVCODE_E_INVALID_PARAMETER;
    const int result = queueIntItem(header, "", kIdKind, id);
    if (result != KYVCODE_S_OKAY)
        return result;
    return queueTextItem(header, text, kTextKind, "");
}

int SettingQueue::send() {
    return kyvSetInfo(service_, kSendOption, 0, 0);
}

int SettingQueue::fetch(SettingItem& item) {
    return kyvGetInfo(service_, kFetchOption, reinterpret_cast<intptr_t>(&item), 0);
}

int SettingQueue::control(int32_t option, void* in, void* out) {
    return kyvControl(service_, option, reinterpret_cast<intptr_t>(in), reinterpret_cast<intptr_t>(out));
}

int SettingQueue::queue(SettingItem& item) {
    // The item and its texts are locals of the calling method and end with it, so they must not be
    // needed after this call.
    const int result = kyvSetInfo(service_, kQueueOption, reinterpret_cast<intptr_t>(&item), 0);
    // Refused items are not counted, so a write whose items were all refused has a count of 0.
    if (result == KYVCODE_S_OKAY)
        ++queued_;
    return result;
}

} // namespace quorsetting
