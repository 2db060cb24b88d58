#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quorsetting {

// A run of one-digit cells carried as one text, first cell first (key unit 1).
constexpr int32_t kDigitCellUnit = 1;

// True when every cell is one digit, 0 to 9.
bool areDigitCells(std::span<const int32_t> cells);
// The cells written one after the other.
std::string digitCellText(std::span<const int32_t> cells);
// Fills the first `number` cells (at most all of them) from the text: the i-th character as a digit, 0 for a
// non-digit or past the end of the text.
void readDigitCells(const char* value, int32_t number, std::span<int32_t> cells);

} // namespace quorsetting
