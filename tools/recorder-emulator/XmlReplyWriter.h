#pragma once

#include <string>
#include <utility>
#include <vector>

namespace emulator {

// Writes a reply or notification document: the declaration, then one element per line,
// indented by one tab per level.
class XmlReplyWriter {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;

    XmlReplyWriter();

    void open(const std::string& element, const Attributes& attributes);
    // An element without children: with text on one line, or an empty-element tag.
    void leaf(const std::string& element, const Attributes& attributes, const std::string& text);
    void close();
    // The document, with every element still open closed.
    std::string finish();

    static std::string escape(const std::string& text);

private:
    std::string startTag(const std::string& element, const Attributes& attributes) const;

    std::string text_;
    std::vector<std::string> open_;
};

} // namespace emulator
