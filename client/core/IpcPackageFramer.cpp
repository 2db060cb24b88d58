#include "core/IpcPackageFramer.h"

#include <QDebug>

namespace {

const QByteArray kPackageStart = QByteArrayLiteral("<?");
const QByteArray kCommandEnd = QByteArrayLiteral("</CMD>");
// A package ends with the one byte after "</CMD>" (its line break).
constexpr qsizetype kBytesAfterCommandEnd = 7;

} // namespace

// Consumed bytes are given back once they are half the buffer: each byte is moved a bounded number of times.
void IpcPackageFramer::append(const QByteArray& bytes) {
    if (head_ > 0 && head_ >= buffer_.size() / 2) {
        buffer_.remove(0, head_);
        scanned_ -= head_;
        head_ = 0;
    }
    buffer_.append(bytes);
}

QByteArray IpcPackageFramer::takePackage() {
    for (;;) {
        skipToPackageStart();
        if (bufferedBytes() < kPackageStart.size())
            return {};
        const qsizetype end = buffer_.indexOf(kCommandEnd, qMax(scanned_, head_));
        if (end < 0) {
            // A "</CMD>" cut by the end of the bytes is searched again with the next ones.
            scanned_ = qMax(head_, buffer_.size() - (kCommandEnd.size() - 1));
            if (bufferedBytes() <= kMaxPackageSize)
                return {};
            dropOverlongPackage(qMax(head_ + kPackageStart.size(), buffer_.size() - kMaxPackageSize));
            continue;
        }
        // A package starts at the last "<?" before its "</CMD>": what lies before it is the remains of a
        // broken package.
        const qsizetype start = buffer_.lastIndexOf(kPackageStart, end);
        if (start > head_) {
            qDebug() << "IpcPackageFramer: skipped" << start - head_ << "bytes";
            consumeTo(start);
        }
        const qsizetype length = end + kBytesAfterCommandEnd - start;
        if (length > kMaxPackageSize) {
            dropOverlongPackage(end);
            continue;
        }
        const qsizetype taken = qMin(length, bufferedBytes());
        const QByteArray package = buffer_.mid(start, taken);
        consumeTo(start + taken);
        return package;
    }
}

// The buffer begins with "<?", or holds at most a lone "<" that may be the first half of the next one.
void IpcPackageFramer::skipToPackageStart() {
    if (bufferedBytes() >= kPackageStart.size() && buffer_.at(head_) == '<' && buffer_.at(head_ + 1) == '?')
        return;
    const qsizetype start = buffer_.indexOf(kPackageStart, head_);
    if (start > head_) {
        qDebug() << "IpcPackageFramer: skipped" << start - head_ << "bytes";
        consumeTo(start);
    } else if (start < 0) {
        consumeTo(buffer_.endsWith('<') ? buffer_.size() - 1 : buffer_.size());
    }
}

// The bytes before the given position go; the next package start from there on is found by
// skipToPackageStart.
void IpcPackageFramer::dropOverlongPackage(qsizetype from) {
    qDebug() << "IpcPackageFramer: package longer than" << kMaxPackageSize << "bytes dropped";
    refusedOverlong_ = true;
    consumeTo(from);
}

void IpcPackageFramer::consumeTo(qsizetype position) {
    head_ = position;
    scanned_ = qMax(scanned_, head_);
    if (head_ == buffer_.size()) {
        buffer_.clear();
        head_ = 0;
        scanned_ = 0;
    }
}
