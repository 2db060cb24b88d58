#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SearchEntry.h"
#include "SettingDocument.h"

namespace emulator {

// What a page request of a log search asks for: its time range, log kinds, channels and keyword, and
// how many entries the page may hold.
class SearchCriteria {
public:
    explicit SearchCriteria(const SettingDocument::Request& request);

    std::size_t pageSize() const { return pageSize_; }
    // The entry's time (Item 117) lies in the range, its kind (Item 120) and channel (Item 14) are among
    // those asked for, and its text (Item 26) holds the keyword; a criterion left empty takes everything.
    bool matches(const SearchEntry& entry) const;

    // "FORM-HIGH-LOW" as one number in time order; none for another text.
    static std::optional<uint64_t> timeOrder(const std::string& text);

private:
    std::optional<uint64_t> start_;
    std::optional<uint64_t> end_;
    std::vector<std::string> kinds_;
    std::vector<std::string> channels_;
    std::string keyword_;
    std::size_t pageSize_ = 0;
};

} // namespace emulator
