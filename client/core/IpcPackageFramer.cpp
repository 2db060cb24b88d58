#include "core/IpcPackageFramer.h"

#include "core/IPCPackageWrapper.h"

#include <QDebug>

QByteArray IpcPackageFramer::takePackage() {
    for (;;) {
        skipToPackageStart();
        const qint64 length = IPCPackageWrapper::packageLength(buffer_.constData(), buffer_.size());
        if (length < 0 || (length == 0 && buffer_.size() <= kMaxPackageSize))
            return {};
        if (length == 0 || length > kMaxPackageSize) {
            dropOverlongPackage();
            continue;
        }
        const qsizetype taken = qMin<qsizetype>(length, buffer_.size());
        const QByteArray package = buffer_.left(taken);
        buffer_.remove(0, taken);
        return package;
    }
}

// A package starts at the last "<?" before the first "</CMD>": whatever lies before it is the remains of a
// broken package or garbage.
void IpcPackageFramer::skipToPackageStart() {
    const qsizetype end = buffer_.indexOf("</CMD>");
    const qsizetype start = end >= 0 ? buffer_.lastIndexOf("<?", end) : buffer_.indexOf("<?");
    if (start > 0) {
        qDebug() << "IpcPackageFramer: skipped" << start << "bytes";
        buffer_.remove(0, start);
    } else if (start < 0) {
        // A lone "<" at the end may be the first half of the next package's "<?".
        buffer_ = buffer_.endsWith('<') ? QByteArray("<") : QByteArray();
    }
}

void IpcPackageFramer::dropOverlongPackage() {
    qDebug() << "IpcPackageFramer: package longer than" << kMaxPackageSize << "bytes dropped";
    const qsizetype next = buffer_.indexOf("<?", 2);
    if (next < 0)
        buffer_.clear();
    else
        buffer_.remove(0, next);
}
