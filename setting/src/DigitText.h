#pragma once

#include <cstdint>
#include <string>

namespace quorsetting {

// The words as one text of decimal digits, one character a word; every word is expected within 0 to 9.
std::string digitText(const int32_t* words, int32_t count);
// True when each of the words is a one-digit value, 0 to 9.
bool areDigits(const int32_t* words, int32_t count);
// Fills `count` words from the characters of a value text: the digit of each character, 0 for a character
// that is not a digit or lies past the end of the text.
void readDigitText(const char* value, int32_t count, int32_t* words);

} // namespace quorsetting
