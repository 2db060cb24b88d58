#include "DigitText.h"

#include <algorithm>
#include <cstring>

namespace quorsetting {

std::string digitText(const int32_t* words, int32_t count) {
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += static_cast<char>('0' + words[i]);
    return text;
}

bool areDigits(const int32_t* words, int32_t count) {
    return std::all_of(words, words + std::max(count, 0),
                       [](int32_t word) { return word >= 0 && word <= 9; });
}

void readDigitText(const char* value, int32_t count, int32_t* words) {
    const size_t length = value == nullptr ? 0 : std::strlen(value);
    for (int32_t i = 0; i < count; ++i) {
        const char letter = static_cast<size_t>(i) < length ? value[i] : '\0';
        words[i] = letter >= '0' && letter <= '9' ? letter - '0' : 0;
    }
}

} // namespace quorsetting
