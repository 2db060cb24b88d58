#pragma once

#include <QString>

#include <cstddef>

// The zero-terminated UTF-8 text fields of fixed width in the records of the setup pages and dialogs. A
// field is read up to its first zero byte or its full width; a written field keeps at least one zero byte and
// never ends in part of a character.
class FixedTextField {
public:
    static QString read(const char* field, std::size_t width);
    // Zero-fills the field, then copies at most width - 1 bytes of text, cut at a character boundary.
    static void write(char* field, std::size_t width, const QString& text);

    template <std::size_t N>
    static QString read(const char (&field)[N]) {
        return read(field, N);
    }
    template <std::size_t N>
    static void write(char (&field)[N], const QString& text) {
        write(field, N, text);
    }
};
