// libFuzzer target over a recorder's answer to a request: the head read line by line as the blocking socket
// reads it, then the body read as a message, walked with every call of the reader and through the settings
// service's reply reader. The first byte's low bit makes the rest a bare body, so that the message reader is
// reached without a head too. A message the reader takes must not nest deeper than it allows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "FuzzSupport.h"
#include "HttpProtocol.h"
#include "HttpResponseHead.h"
#include "KyvCode.h"
#include "XmlMessageReader.h"
#include "features/Setting/SettingReplyReader.h"

namespace {

using Quor::Fuzz::require;

constexpr int64_t kMaxContentLength = 0x7fffffff;

// The body as the blocking socket hands it over, or nothing when the head does not end well.
bool readHead(std::string_view& answer) {
    Quor::HttpResponseHead head(kMaxContentLength);
    bool statusRead = false;
    const char* cursor = answer.data();
    const char* end = answer.data() + answer.size();
    while (const char* lineEnd = Quor::findLineEnd(cursor, end)) {
        const int result =
            statusRead ? head.readField(cursor, lineEnd) : head.readStatusLine(cursor, lineEnd);
        if (result == KYVCODE_E_NETWORK_MALFORMED_ANSWER)
            return false;
        require(result == KYVCODE_S_OKAY || (statusRead && result == 2));
        statusRead = true;
        cursor = lineEnd + 2;
        if (result == 2) {
            require(head.status() >= 0 && head.status() <= 999 && !head.statusText().empty());
            if (head.contentLength() < 0)
                return false;
            const auto rest = static_cast<size_t>(end - cursor);
            answer = {cursor, std::min(rest, static_cast<size_t>(head.contentLength()))};
            return true;
        }
    }
    return false;
}

void readText(const Quor::XmlMessageReader& reader) {
    for (size_t size : {size_t{1}, size_t{7}, size_t{256}}) {
        char text[256];
        std::memset(text, 'x', sizeof text);
        reader.copyText(text, size);
        require(std::memchr(text, '\0', size) != nullptr);
    }
    uint32_t unsignedValue = 0;
    reader.readUnsigned(unsignedValue);
    int32_t value = 0;
    reader.readInt(value);
    KyvTime time{};
    reader.readTime(time);
    require(time.type >= KYV_TIME_UNKNOWN && time.type <= KYV_TIME_IOS);
}

void readAttributes(Quor::XmlMessageReader& reader) {
    std::string_view name;
    int32_t value = 0;
    while (reader.nextAttribute(name, value))
        require(value >= -1);
    require(!reader.nextAttribute(name, value));
    for (const char* attribute : {"name", "group", "uid", "unit", "number", "type"})
        require(reader.getIntAttribute(attribute) >= -1);
}

// How deep the parser nests the elements of a document, read with the reader's flags; 0 when it fails.
int parsedDepth(std::string_view text) {
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    rapidxml::xml_document<> document;
    try {
        document.parse<rapidxml::parse_no_data_nodes | rapidxml::parse_validate_closing_tags>(copy.data());
    } catch (const rapidxml::parse_error&) {
        return 0;
    }
    const rapidxml::xml_node<>* node = document.first_node();
    int depth = 1;
    int deepest = node != nullptr ? 1 : 0;
    while (node != nullptr) {
        if (const rapidxml::xml_node<>* child = node->first_node()) {
            node = child;
            deepest = std::max(deepest, ++depth);
            continue;
        }
        while (node != &document && node->next_sibling() == nullptr) {
            node = node->parent();
            --depth;
        }
        node = node != &document ? node->next_sibling() : nullptr;
    }
    return deepest;
}

void walkMessage(std::string_view body) {
    Quor::XmlMessageReader reader;
    int32_t actionName = 0;
    if (!reader.parse(body, actionName))
        return;
    // An empty element below the deepest level adds one that costs the parser no recursion.
    require(parsedDepth(body) <= Quor::XmlMessageReader::kMaxNesting + 1);
    readAttributes(reader);
    int32_t sectionName = 0;
    while (reader.nextSection(sectionName)) {
        readAttributes(reader);
        int32_t itemName = 0;
        while (reader.nextItem(itemName)) {
            readAttributes(reader);
            readText(reader);
        }
    }
}

void readSettingReply(std::string_view body) {
    Quor::SettingReplyReader reply;
    reply.accept(body);
    char value[Quor::SettingReplyReader::kTextBufferSize];
    char key[Quor::SettingReplyReader::kTextBufferSize];
    SettingItem item{};
    item.value = value;
    item.key = key;
    while (reply.next(item)) {
        require(item.valueLength >= 1 && static_cast<size_t>(item.valueLength) <= sizeof value);
        require(item.keyLength >= 1 && static_cast<size_t>(item.keyLength) <= sizeof key);
        require(value[item.valueLength - 1] == '\0' && key[item.keyLength - 1] == '\0');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    std::string_view answer(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 1) == 0 && !readHead(answer))
        return 0;
    walkMessage(answer);
    readSettingReply(answer);
    return 0;
}
