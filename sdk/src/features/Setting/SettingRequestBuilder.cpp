/*
 * Builds settings requests, either a document that grows item by item or a complete one asking for
 * a single item. Both use the same writer, so asking for one item discards whatever is queued.
 * While queueing, the group and uid of the open Request are remembered, and a new Request begins
 * only when the next item's pair differs. An item's key arrives as free text and is split into
 * name and number pairs, which become attributes of its Item.
 */
#include "SettingRequestBuilder.h"

#include <cctype>
#include <charconv>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

namespace Quor {

namespace {

struct KeyPair {
    std::string name;
    int32_t value;
};

bool isSpace(char letter) {
    // The cast is needed because isspace is undefined for negative char values.
    return std::isspace(static_cast<unsigned char>(letter)) != 0;
}

size_t skipSpaces(std::string_view text, size_t position) {
    while (position < text.size() && isSpace(text[position]))
        ++position;
    return position;
}

// A decimal integer at the start of `text`, a leading '+' or '-' allowed.
bool readInteger(std::string_view text, int32_t& value) {
    // from_chars accepts '-' but not '+', so the plus is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto [rest, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)rest;
    // On failure `value` is unchanged, which keyPairsOf relies on to repeat the previous number.
    return error == std::errc();
}

// "name=value" pairs separated by blanks. Each '=' becomes a blank and the word and the number that follow
// the pair's start are read; a pair without a number takes the value of the pair before it (at first -1).
std::vector<KeyPair> keyPairsOf(std::string text) {
    std::vector<KeyPair> pairs;
    int32_t value = -1;
    size_t position = 0;
    for (;;) {
        // "a=1 b=x c=3" gives a=1, b=1 and c=3: "x" is no number, so b takes over the 1.
        const size_t equals = text.find('=', position);
        if (equals == std::string::npos)
            return pairs;
        const size_t blank = text.find(' ', equals);
        // The word scan below ends at a blank, so without this "type=5" would be read as one word.
        // The blank after '=' was located beforehand, since it marks where the next pair starts.
        text[equals] = ' ';
        const std::string_view rest = std::string_view(text).substr(position);
        const size_t wordStart = skipSpaces(rest, 0);
        size_t wordEnd = wordStart;
        while (wordEnd < rest.size() && !isSpace(rest[wordEnd]))
            ++wordEnd;
        // "=5" has no word before the number, so it adds no pair and leaves the carried value
        // alone.
        if (wordEnd > wordStart) {
            readInteger(rest.substr(skipSpaces(rest, wordEnd)), value);
            pairs.push_back({std::string(rest.substr(wordStart, wordEnd - wordStart)), value});
        }
        if (blank == std::string::npos)
            return pairs;
        position = blank + 1;
    }
}

bool isNameStart(char letter) {
    return std::isalpha(static_cast<unsigned char>(letter)) || letter == '_';
}

// Only names that keep the document well-formed become attributes.
bool isAttributeName(std::string_view name) {
    if (name.empty() || !isNameStart(name.front()))
        return false;
    for (char letter : name)
        if (!isNameStart(letter) && !std::isdigit(static_cast<unsigned char>(letter)) && letter != '-' &&
            letter != '.')
            return false;
    return true;
}

} // namespace

void SettingRequestBuilder::queue(const SettingItem& item, int32_t actionName, int32_t serviceUid) {
    if (!documentStarted_) {
        startDocument(actionName, serviceUid);
        documentStarted_ = true;
    }
    openRequestFor(item);
    addItem(item);
}

std::optional<std::string> SettingRequestBuilder::finishQueued() {
    if (!documentStarted_)
        return std::nullopt;
    if (requestOpen_)
        writer_.closeWithText(nullptr);
    writer_.finish();
    // Resets only the builder's own state; the writer is not touched, so its content can still be
    // returned below.
    resetQueue();
    return writer_.getContent();
}

std::string SettingRequestBuilder::oneItem(const SettingItem& item, int32_t actionName, int32_t serviceUid) {
    resetQueue();
    startDocument(actionName, serviceUid);
    beginRequest(item, true);
    writer_.beginItem(item.kind);
    // The first call closes the Item, the second the Request.
    writer_.closeWithText(nullptr);
    writer_.closeWithText(nullptr);
    writer_.finish();
    return writer_.getContent();
}

void SettingRequestBuilder::startDocument(int32_t actionName, int32_t serviceUid) {
    writer_.beginAction(actionName);
    writer_.addIntAttribute("uid", serviceUid);
}

void SettingRequestBuilder::openRequestFor(const SettingItem& item) {
    // Only group and uid are compared: an item with another subCode joins the open Request and its
    // name. Pairs (1,0), (1,0), (2,0) give two Requests. A first item with -1 and -10 matches the
    // reset marks, so it gets none.
    if (item.settingId == openGroup_ && item.index == openUid_)
        return;
    // A Request is never opened inside another, whatever pair the items carry.
    if (requestOpen_)
        writer_.closeWithText(nullptr);
    beginRequest(item, false);
    requestOpen_ = true;
    openGroup_ = item.settingId;
    openUid_ = item.index;
}

void SettingRequestBuilder::beginRequest(const SettingItem& item, bool alwaysAddressed) {
    writer_.beginRequest(item.subCode);
    // Queued items leave out a group of 0 and a negative uid; a one-item request writes both
    // whatever their values.
    if (alwaysAddressed || item.settingId != 0)
        writer_.addIntAttribute("group", item.settingId);
    if (alwaysAddressed || item.index >= 0)
        writer_.addIntAttribute("uid", item.index);
}

void SettingRequestBuilder::addItem(const SettingItem& item) {
    writer_.beginItem(item.kind);
    // Kind 0 writes an empty Item; its key and value are ignored.
    if (item.kind == 0) {
        writer_.closeWithText(nullptr);
        return;
    }
    if (item.key != nullptr)
        addKeyAttributes(item.key);
    writer_.closeWithText(item.value);
}

void SettingRequestBuilder::addKeyAttributes(const char* key) {
    // XML allows an attribute name once per element, so the first of a repeated name is kept:
    // "type=1 type=2" writes type=1. A pair called "name" is dropped from the start.
    std::set<std::string> written{"name"};
    for (const KeyPair& pair : keyPairsOf(key))
        if (isAttributeName(pair.name) && written.insert(pair.name).second)
            writer_.addIntAttribute(pair.name.c_str(), pair.value);
}

void SettingRequestBuilder::resetQueue() {
    documentStarted_ = false;
    requestOpen_ = false;
    openGroup_ = kNoRequestGroup;
    openUid_ = kNoRequestUid;
}

} // namespace Quor
