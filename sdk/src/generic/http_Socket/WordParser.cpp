/*
 * Walks a text once from left to right, cutting out one word per call and keeping its place in
 * position_.
 */
#include "WordParser.h"

#include "CharClasses.h"

namespace Quor {

WordParser::WordParser(const std::string& text, const std::string& separators)
    : text_(text.substr(0, text.find('\0'))), separators_(separators.substr(0, separators.find('\0'))) {}

bool WordParser::isSeparator(char c) const { return separators_.find(c) != std::string::npos; }

bool WordParser::isWordEnd(char c) const {
    return isSpaceOrTab(c) || isLineEnd(c) || isSeparator(c);
}

// Skips leading blanks and separators, then takes characters up to the next one. For "a=b" with
// separator "=" it gives "a" with position_ 2, "b" with position_ 3, then an empty word.
const std::string& WordParser::nextWord() {
    size_t start = position_;
    while (start < text_.size() && isWordEnd(text_[start]))
        ++start;
    size_t end = start;
    while (end < text_.size() && !isWordEnd(text_[end]))
        ++end;
    word_.assign(text_, start < text_.size() ? start : text_.size(), end - start);
    // Past the character that ended the word; that character belongs to no word.
    position_ = end < text_.size() ? end + 1 : text_.size();
    return word_;
}

// Leaves position_ alone, so it can be called between words.
std::string WordParser::rest() const {
    size_t start = position_;
    while (start < text_.size() && (isSpaceOrTab(text_[start]) || isSeparator(text_[start])))
        ++start;
    return text_.substr(start);
}

} // namespace Quor
