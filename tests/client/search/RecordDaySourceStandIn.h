#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interface/search/RecordDaySource.h"

namespace searchtest {

// Answers every query with its flags (or null while it does not answer) and writes down what was asked.
class RecordDaySourceStandIn : public RecordDaySource {
public:
    uint8_t* getChannelRecordDays(int channel, int year, int month) override {
        return answer("channel " + std::to_string(channel), year, month);
    }
    uint8_t* getAllRecordDays(int year, int month) override { return answer("all", year, month); }
    const uint8_t* getRecordDaysOfMonth(int year, int month) override { return answer("instant", year, month); }

    std::vector<std::string> takeAsked() { return std::exchange(asked, {}); }

    std::array<uint8_t, 32> flags{};
    bool answers = true;

private:
    uint8_t* answer(const std::string& query, int year, int month) {
        asked.push_back(query + " " + std::to_string(year) + "-" + std::to_string(month));
        return answers ? flags.data() : nullptr;
    }

    std::vector<std::string> asked;
};

} // namespace searchtest
