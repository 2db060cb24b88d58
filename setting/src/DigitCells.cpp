#include "DigitCells.h"

#include <algorithm>
#include <cstring>

namespace quorsetting {

bool areDigitCells(std::span<const int32_t> cells) {
    return std::all_of(cells.begin(), cells.end(), [](int32_t cell) { return cell >= 0 && cell <= 9; });
}

std::string digitCellText(std::span<const int32_t> cells) {
    std::string text;
    for (int32_t cell : cells)
        text += static_cast<char>('0' + cell);
    return text;
}

void readDigitCells(const char* value, int32_t number, std::span<int32_t> cells) {
    const size_t length = value == nullptr ? 0 : std::strlen(value);
    const size_t count = std::min(static_cast<size_t>(std::max(number, 0)), cells.size());
    for (size_t i = 0; i < count; ++i) {
        const char letter = i < length ? value[i] : '\0';
        cells[i] = letter >= '0' && letter <= '9' ? letter - '0' : 0;
    }
}

} // namespace quorsetting
