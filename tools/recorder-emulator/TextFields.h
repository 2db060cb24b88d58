#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace emulator {

// The small text pieces of option values, event lines and request paths.
class TextFields {
public:
    // The pieces between the separators, empty ones kept: "a,,b" is {"a", "", "b"}.
    static std::vector<std::string> split(const std::string& text, char separator);
    // The text before and after the first separator; false when there is none or nothing stands before it.
    static bool splitAt(const std::string& text, char separator, std::string& left, std::string& right);

    struct Line {
        int number;
        std::string text;
    };
    // The lines of a file that hold something, without line ends, numbered from 1; blank lines and lines
    // starting with '#' are left out. False with the reason when the file cannot be read.
    static bool readLines(const std::string& path, std::vector<Line>& lines, std::string& error);
    // The whole file as it is stored; false when it cannot be read.
    static bool readBytes(const std::string& path, std::string& bytes);

    // A whole decimal int; `out` may hold a leading number of a text that is not one.
    static bool parseInt(const std::string& text, int& out);
    // At most 12 decimal digits, the numbers of a request path.
    template <typename Number> static bool pathNumber(std::string_view text, Number& value) {
        if (text.empty() || text.size() > 12 ||
            text.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
    }
    // A whole decimal number within [low, high]; `out` is left alone when it is not.
    template <typename Number>
    static bool number(const std::string& text, Number& out, Number low, Number high) {
        Number value{};
        const char* end = text.data() + text.size();
        auto [rest, error] = std::from_chars(text.data(), end, value);
        if (error != std::errc() || rest != end || text.empty() || value < low || value > high)
            return false;
        out = value;
        return true;
    }
};

} // namespace emulator
