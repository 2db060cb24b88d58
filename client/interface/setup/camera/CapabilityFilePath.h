#pragma once

#include <QString>

#include <array>

// The path of a capability file as the readers pass it on: at most 255 bytes of UTF-8, "0" for no file.
class CapabilityFilePath {
public:
    static constexpr int kBytes = 256;

    CapabilityFilePath();

    void set(const QString& path);
    const char* text() const { return bytes.data(); }
    bool namesNoFile() const;

private:
    std::array<char, kBytes> bytes{};
};
