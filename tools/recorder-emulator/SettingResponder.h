#pragma once

#include <optional>
#include <string>
#include <vector>

#include "RecorderOwnReplies.h"
#include "SettingDocument.h"
#include "SettingOptions.h"
#include "SettingStore.h"
#include "StoreChangingActions.h"
#include "XmlReplyWriter.h"

namespace emulator {

// Answers the Requests of one settings document as a recorder does: reads and writes of the store under
// Action 12, scripted replies under Action 15 (which change no store), the actions that change the store
// as a recorder does, the recorder's clock and its own answers, and the entry faults.
class SettingResponder {
public:
    struct Response {
        XmlReplyWriter::Attributes attributes;
        std::vector<SettingRecord> items;
    };

    // `analogModel`: analogModelOf(options); `recorderSeconds`: the recorder's wall clock when the document
    // came.
    SettingResponder(const SettingOptions& options, const std::string& analogModel, SettingStore& store,
                     long long recorderSeconds, int cameras)
        : options_(options), store_(store), storeActions_(store, analogModel), ownReplies_(store, cameras),
          recorderSeconds_(recorderSeconds) {}

    // The model of the recorder's analog inputs in its scripted device information (Request 52, Item 66
    // type 106); empty when it names none.
    static std::string analogModelOf(const SettingOptions& options);

    // The HTTP status for a document holding a Request of a faulty entry.
    std::optional<int> faultOf(const SettingDocument& document) const;
    // Whether a recorder answers every Request of the document: any under Action 12, under Action 15 the
    // scripted ones and the actions it knows.
    bool knowsAll(const SettingDocument& document) const;
    // The Responses to one Request, in order; writes reach the store on the way.
    std::vector<Response> answer(int actionName, const SettingDocument::Request& request);

private:
    std::vector<Response> scriptedReply(const SettingDocument::Request& request);
    std::vector<Response> converse(const SettingDocument::Request& request);
    // Appends the Responses of the group's entries (the request's uid, or every entry) to a read.
    void readEntries(const SettingDocument::Request& request, int group,
                     const std::vector<const SettingDocument::Item*>& reads,
                     std::vector<Response>& responses) const;

    const SettingOptions& options_;
    SettingStore& store_;
    StoreChangingActions storeActions_;
    RecorderOwnReplies ownReplies_;
    long long recorderSeconds_;
};

} // namespace emulator
