#pragma once

#include <cstddef>
#include <string>

namespace Quor {

// Splits a line into words at blanks (space, tab, CR, LF) and at optional separator characters.
class WordParser {
public:
    // The text ends at its first NUL, as a C text would.
    explicit WordParser(const std::string& text, const std::string& separators = std::string());

    // The next word; empty only when the text is exhausted. It also becomes lastWord().
    const std::string& nextWord();
    // Everything after the position, past spaces, tabs and separators (CR and LF are kept).
    std::string rest() const;
    const std::string& lastWord() const { return word_; }

private:
    bool isSeparator(char c) const;
    bool isWordEnd(char c) const;

    std::string text_;
    std::string separators_;
    std::string word_;
    size_t position_ = 0;
};

} // namespace Quor
