#pragma once

#include <QString>

#include <array>

// The zero-filled 256-byte text of a setting action, in and out: a text goes in as UTF-8 cut at 255 bytes,
// so that it stays zero-terminated; the answer is read within the 256 bytes, terminated or not.
class SettingTextBuffer {
public:
    static constexpr int kSize = 256;

    void setText(const QString& text);
    QString text() const;
    char* data() { return bytes_.data(); }

private:
    std::array<char, kSize> bytes_{};
};
