#pragma once

#include <cstdint>
#include <string>

namespace Quor {

// The list texts of the search requests: values joined by "|".
class SearchRequestTexts {
public:
    // Each channel in list order; an empty list gives an empty text. Built whole, however many channels.
    static std::string channelList(const int32_t* channels, uint32_t count);
    // "SYSTEM", "NETWORK", "OPERATION", "EVENT" for the bits 1, 2, 4, 8.
    static std::string logKinds(uint32_t kinds);
    // "WHOLEWORD" for bit 1, "REVERSE" for bit 2.
    static std::string matchOptions(uint32_t options);
};

} // namespace Quor
