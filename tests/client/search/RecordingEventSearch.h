#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "interface/search/IfEventSearch.h"

namespace searchtest {

// The event search logic with every request that reaches execute recorded, then sent on to the real SDK. The
// record outlives the logic, so that what its destruction sent can be read.
class RecordingEventSearch : public IfEventSearch {
public:
    struct Control {
        int id = 0;
        uint32_t pageSize = 0;
        void* userData = nullptr;
        // The request's address.
        const void* request = nullptr;
        // The first three entries of a search or result request.
        std::array<KyvEventSearchWindow, 3> entries{};
    };

    using IfEventSearch::IfEventSearch;

    int execute(const QUuid& recorder, int op, int service, int id, intptr_t param1, intptr_t param2) override {
        Control control;
        control.id = id;
        if (id == kOptionSearch || id == kOptionGetResult) {
            const auto* info = reinterpret_cast<const KyvEventSearchInfo*>(param1);
            control.pageSize = info->maximumHits;
            control.userData = info->userData;
            control.request = info;
            for (uint32_t i = 0; i < info->windowCount && i < control.entries.size(); ++i)
                control.entries[i] = info->windows[i];
        }
        log_->add(control);
        return IfEventSearch::execute(recorder, op, service, id, param1, param2);
    }

    class Log {
    public:
        void add(const Control& control) {
            std::lock_guard lock(mutex_);
            controls_.push_back(control);
        }
        std::vector<Control> controls() const {
            std::lock_guard lock(mutex_);
            return controls_;
        }
        std::vector<int> ids() const {
            std::vector<int> ids;
            for (const Control& control : controls())
                ids.push_back(control.id);
            return ids;
        }

    private:
        mutable std::mutex mutex_;
        std::vector<Control> controls_;
    };

    std::shared_ptr<Log> log() const { return log_; }
    std::vector<Control> controls() const { return log_->controls(); }
    std::vector<int> ids() const { return log_->ids(); }

private:
    std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

} // namespace searchtest
