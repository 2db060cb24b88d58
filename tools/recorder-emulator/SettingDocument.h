#pragma once

#include <optional>
#include <string>
#include <vector>

#include "SettingRecord.h"

namespace emulator {

// A settings request as a recorder reads it: the Action and its Request elements with their Items.
// Items outside a Request are not part of any entry and are left out.
class SettingDocument {
public:
    // The Item of a time, its type attribute telling which.
    static constexpr int kTimeItem = 28;
    // The Action of the setting actions and their scripted replies.
    static constexpr int kSettingAction = 15;
    // The Request name of a setting write.
    static constexpr int kWriteRequest = 35;

    struct Item {
        int name = 0;
        SettingRecord::Attributes attributes; // besides `name`, in document order
        std::string text;
    };

    struct Request {
        int name = 0;
        std::optional<int> group;
        std::optional<int> uid;
        std::vector<Item> items;
    };

    // False for malformed text or text without an Action element; then answer 400.
    bool parse(const std::string& text);

    int actionName() const { return actionName_; }
    // The Action's uid attribute as written, empty when absent.
    const std::string& actionUid() const { return actionUid_; }
    // The attributes of the reply's Action: the same name, and the uid when the request had one.
    SettingRecord::Attributes replyActionAttributes() const;
    const std::vector<Request>& requests() const { return requests_; }

private:
    int actionName_ = -1;
    std::string actionUid_;
    std::vector<Request> requests_;
};

} // namespace emulator
