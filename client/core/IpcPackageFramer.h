#pragma once

#include <QByteArray>

// Cuts the packages out of one peer's byte stream. Bytes before a package's "<?" are skipped, and a
// package that has not ended within kMaxPackageSize bytes is dropped, so one bad write never stops the
// packages behind it.
class IpcPackageFramer {
public:
    static constexpr qsizetype kMaxPackageSize = 64 * 1024;

    void append(const QByteArray& bytes) { buffer_.append(bytes); }

    // The next whole package, consumed from the buffer; empty while none is complete.
    QByteArray takePackage();

private:
    void skipToPackageStart();
    void dropOverlongPackage();

    QByteArray buffer_;
};
