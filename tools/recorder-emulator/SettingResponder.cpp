/*
 * Turns one Request into the Responses of a recorder, on one of two paths chosen by the Action's
 * name. Action 15 takes a scripted reply first and otherwise asks the store-changing actions, the
 * clock and the recorder's own answers in turn; other Actions read and write the store directly.
 * faultOf and knowsAll look at the whole document and change nothing, so they can be asked before
 * the first call of answer, which may write. A Request for which no answer is found gets one
 * Response without items.
 */
#include "SettingResponder.h"

#include <algorithm>
#include <string>

#include "RecorderActionCodes.h"
#include "RecorderClockReply.h"
#include "SettingBlockGroups.h"

namespace emulator {

namespace {

// The model a recorder gives its analog inputs, in its device information.
constexpr int kAnalogModelItem = 66;
constexpr const char* kAnalogModelType = "106";

XmlReplyWriter::Attributes sectionAttributes(int name, const std::optional<int>& group,
                                             const std::optional<int>& uid) {
    XmlReplyWriter::Attributes attributes{{"name", std::to_string(name)}};
    if (group)
        attributes.emplace_back("group", std::to_string(*group));
    if (uid)
        attributes.emplace_back("uid", std::to_string(*uid));
    return attributes;
}

// Group 0 and uid -1 stand for none.
XmlReplyWriter::Attributes entryAttributes(int name, int group, int uid) {
    return sectionAttributes(name, group == 0 ? std::nullopt : std::optional<int>(group),
                             uid == -1 ? std::nullopt : std::optional<int>(uid));
}

// Repeats the Request's own name, group and uid, so the client can tell which Request found
// nothing.
SettingResponder::Response emptyResponse(const SettingDocument::Request& request) {
    return {sectionAttributes(request.name, request.group, request.uid), {}};
}

// An Item without text and without attributes besides its name asks for that item (name 0: the whole entry),
// except in a write Request, where every Item is a value to keep.
bool isRead(const SettingDocument::Request& request, const SettingDocument::Item& item) {
    return request.name != SettingDocument::kWriteRequest && item.text.empty() && item.attributes.empty();
}

} // namespace

std::optional<int> SettingResponder::faultOf(const SettingDocument& document) const {
    for (const SettingDocument::Request& request : document.requests()) {
        const auto found = options_.statuses.find({request.group.value_or(0), request.uid.value_or(-1)});
        if (found != options_.statuses.end())
            return found->second;
    }
    return std::nullopt;
}

std::string SettingResponder::analogModelOf(const SettingOptions& options) {
    const auto device = options.replies.find(RecorderOwnReplies::kDeviceInformation);
    if (device == options.replies.end())
        return {};
    const SettingRecord::Attributes analogType{{"type", kAnalogModelType}};
    // The attributes have to be exactly this one pair; an item 66 with another type or with a
    // further attribute is passed over. The first match wins.
    for (const SettingRecord& item : device->second)
        if (item.item == kAnalogModelItem && item.attributes == analogType)
            return item.text;
    return {};
}

bool SettingResponder::knowsAll(const SettingDocument& document) const {
    if (document.actionName() != SettingDocument::kSettingAction)
        return true;
    // One unknown Request is enough to fail the document, while a document without Requests
    // passes.
    return std::all_of(document.requests().begin(), document.requests().end(),
                       [this](const SettingDocument::Request& request) {
                           return options_.replies.contains(request.name) || isRecorderAction(request.name);
                       });
}

std::vector<SettingResponder::Response> SettingResponder::answer(int actionName,
                                                                 const SettingDocument::Request& request) {
    return actionName == SettingDocument::kSettingAction ? scriptedReply(request) : converse(request);
}

std::vector<SettingResponder::Response>
SettingResponder::scriptedReply(const SettingDocument::Request& request) {
    const auto found = options_.replies.find(request.name);
    // A script takes precedence: when one exists for this name, the store-changing actions below
    // are not run. Without one, each later source is asked only if those before it gave no value.
    if (found == options_.replies.end()) {
        std::optional<std::vector<SettingRecord>> acted = storeActions_.act(request);
        if (!acted)
            acted = recorderClockReply(request, recorderSeconds_);
        if (!acted)
            acted = ownReplies_.answer(request);
        // An empty list still counts as an answer here and gives a Response without items.
        if (acted)
            return {{sectionAttributes(request.name, request.group, request.uid), std::move(*acted)}};
        return {emptyResponse(request)};
    }
    // The recorder's own device information stands beside what the script says of it.
    const std::vector<SettingRecord> items =
        request.name == RecorderOwnReplies::kDeviceInformation
            ? RecorderOwnReplies::joined(found->second,
                                         ownReplies_.answer(request).value_or(std::vector<SettingRecord>()))
            : found->second;
    std::vector<Response> responses;
    // Points into `items`, which must stay unchanged while the loop runs.
    const SettingRecord* previous = nullptr;
    for (const SettingRecord& item : items) {
        // A new Response starts whenever group or uid differs from the item just before, not from
        // all earlier ones. Items of the entries 5/1, 5/1, 5/2, 5/1 therefore give three
        // Responses, and the script's order is kept.
        if (previous == nullptr || previous->group != item.group || previous->uid != item.uid)
            responses.push_back({entryAttributes(request.name, item.group, item.uid), {}});
        responses.back().items.push_back(item);
        previous = &item;
    }
    return responses;
}

void SettingResponder::readEntries(const SettingDocument::Request& request, int group,
                                   const std::vector<const SettingDocument::Item*>& reads,
                                   std::vector<Response>& responses) const {
    // A read without uid answers every entry of the group, as a recorder answers a table.
    const std::vector<int> uids = request.uid ? std::vector<int>{*request.uid} : store_.uids(group);
    // The Response names the group that answers, not the one asked for: a read of 1210000 comes
    // back with 1210001 to 1210005. A Request without a group gets none back.
    const std::optional<int> groupAttribute = request.group ? std::optional<int>(group) : std::nullopt;
    for (int uid : uids) {
        Response response{sectionAttributes(request.name, groupAttribute,
                                            uid == -1 ? std::nullopt : std::optional<int>(uid)),
                          {}};
        // The items follow the order of the reads. Two reads that match the same item give it
        // twice.
        for (const SettingDocument::Item* read : reads) {
            const std::vector<SettingRecord> found =
                read->name == 0 ? store_.entry(group, uid) : store_.items(group, uid, read->name);
            response.items.insert(response.items.end(), found.begin(), found.end());
        }
        // Entries that hold none of the wanted items are left out; converse adds the empty
        // Response if nothing at all is found.
        if (!response.items.empty())
            responses.push_back(std::move(response));
    }
}

// Handles a Request in two passes: the writes are done first, in document order, and the reads are
// only collected. A read therefore sees the values written by the same Request, even by Items that
// stand after it.
std::vector<SettingResponder::Response> SettingResponder::converse(const SettingDocument::Request& request) {
    // The list of alarm rules is answered by its own object and has to be caught before the Items
    // are taken as plain reads or writes.
    if (storeActions_.alarmRules().isListRead(request))
        return {{sectionAttributes(request.name, request.group, request.uid),
                 storeActions_.alarmRules().listItems()}};
    const int group = request.group.value_or(0);
    std::vector<const SettingDocument::Item*> reads;
    for (const SettingDocument::Item& item : request.items) {
        if (isRead(request, item))
            reads.push_back(&item);
        else
            store_.write(
                SettingRecord{group, request.uid.value_or(-1), item.name, item.attributes, item.text});
    }
    std::vector<Response> responses;
    for (int answering : answeringGroups(group))
        readEntries(request, answering, reads, responses);
    // A Request with writes alone ends here too, as it has no reads, and its empty Response serves
    // as the acknowledgement.
    if (responses.empty())
        responses.push_back(emptyResponse(request));
    return responses;
}

} // namespace emulator
