// libFuzzer target over what another program of the session can send on the local channel: the input is a
// script of byte pieces, each appended to one framer a given number of times, so that a few input bytes reach
// the package size limit. Every package taken is read as the host and the programs read it: its command, a
// handshake, and the command texts the main window and the connection manager act on. A package is whole and
// within the limit, and the framer never keeps more than the limit once it has no package left to give.
#include <QByteArray>
#include <QString>
#include <QUuid>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/IPCPackageWrapper.h"
#include "core/IpcCommandText.h"
#include "core/IpcPackageFramer.h"

namespace {

void require(bool holds) {
    if (!holds)
        std::abort();
}

void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

class PieceScript {
public:
    PieceScript(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return position_ >= size_; }
    uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }
    // The next piece, up to 256 bytes, repeated up to 256 times.
    QByteArray piece() {
        const size_t wanted = size_t{byte()} + 1;
        const int repeat = byte() + 1;
        const size_t got = wanted < size_ - position_ ? wanted : size_ - position_;
        const QByteArray once(reinterpret_cast<const char*>(data_ + position_), static_cast<qsizetype>(got));
        position_ += got;
        return once.repeated(repeat);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

void readPackage(const QByteArray& package) {
    require(package.startsWith("<?"));
    require(package.contains("</CMD>"));
    require(package.size() <= IpcPackageFramer::kMaxPackageSize);
    QString text;
    int commandId = 0;
    if (IPCPackageWrapper::unwrapPackage(text, commandId, package.constData(), package.size()) < 0)
        return;
    QString pid;
    IPCPackageWrapper::readHandshake(pid, package.constData(), package.size());
    if (const auto refresh = IpcCommandText::cameraRefresh(text))
        require(!refresh->recorder.isNull() && refresh->camera >= 0);
    if (const auto user = IpcCommandText::loginUser(text))
        require(!user->isEmpty());
    IpcCommandText::minimized(text);
    static_cast<void>(QUuid(text));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(&dropMessage);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PieceScript script(data, size);
    IpcPackageFramer framer;
    while (!script.done()) {
        framer.append(script.piece());
        for (QByteArray package = framer.takePackage(); !package.isEmpty(); package = framer.takePackage())
            readPackage(package);
        require(framer.bufferedBytes() <= IpcPackageFramer::kMaxPackageSize);
    }
    return 0;
}
