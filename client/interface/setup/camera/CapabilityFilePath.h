#pragma once

#include <QString>

#include <array>

// The path of a capability file as the readers pass it on: at most 255 bytes of UTF-8, "0" for no file.
class CapabilityFilePath {
public:
    static constexpr int kBytes = 256;

    CapabilityFilePath();

    void set(const QString& path);
    // The whole path, or "0" when it does not fit: a cut path would name another file.
    void setWhole(const QString& path);
    // No path at all, which is not the same as "0".
    void clear() { bytes.fill('\0'); }
    const char* text() const { return bytes.data(); }
    bool namesNoFile() const;

private:
    std::array<char, kBytes> bytes{};
};
