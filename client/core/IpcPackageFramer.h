#pragma once

#include <QByteArray>

// Cuts the packages out of one peer's byte stream. Bytes before a package's "<?" are skipped, and a
// package that has not ended within kMaxPackageSize bytes is dropped, so one bad write never stops the
// packages behind it; the work is linear in the bytes received, whatever they are. The framer does not
// close anything: a host asks refusedOverlong() and closes a peer that sent such a package.
class IpcPackageFramer {
public:
    static constexpr qsizetype kMaxPackageSize = 64 * 1024;

    void append(const QByteArray& bytes);

    // The next whole package, consumed from the buffer; empty while none is complete.
    QByteArray takePackage();

    // Whether a package over kMaxPackageSize has been dropped since the framer was made.
    bool refusedOverlong() const { return refusedOverlong_; }
    // The bytes kept for packages still to come (at most kMaxPackageSize after takePackage).
    qsizetype bufferedBytes() const { return buffer_.size() - head_; }

private:
    void skipToPackageStart();
    void dropOverlongPackage(qsizetype from);
    void consumeTo(qsizetype position);

    // The bytes before head_ are consumed; no "</CMD>" begins in [head_, scanned_).
    QByteArray buffer_;
    qsizetype head_ = 0;
    qsizetype scanned_ = 0;
    bool refusedOverlong_ = false;
};
