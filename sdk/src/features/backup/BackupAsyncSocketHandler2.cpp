/*
 * Writes an HTTP answer to the end of a local file and announces the file once it is closed. A
 * non-null file_ marks an answer that has not ended, which is how the destructor recognises a cut
 * download.
 */
#include "BackupAsyncSocketHandler2.h"

#include <utility>

#include "BackupService.h"
#include "KyvCode.h"

namespace Quor::backup {

BackupAsyncSocketHandler2::BackupAsyncSocketHandler2(BackupService& service, SimpleAsyncSocket* socket,
                                                     std::string path, bool resumable)
    : HttpAsyncSocketHandler(service, socket), path_(std::move(path)), resumable_(resumable) {}

BackupAsyncSocketHandler2::~BackupAsyncSocketHandler2() {
    if (file_ == nullptr)
        return;
    std::fclose(file_);
    // A partial file stays only if a later run can continue it; otherwise it is removed, after the
    // close above.
    if (!resumable_ || !answerHasRange())
        std::remove(path_.c_str());
}

int BackupAsyncSocketHandler2::processHttpHeader() {
    file_ = std::fopen(path_.c_str(), "ab");
    return file_ != nullptr ? KYVCODE_S_OKAY : KYVCODE_E_FILE_OPEN_FAILED;
}

int BackupAsyncSocketHandler2::processHttpContent(const char* data, int32_t size) {
    return std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size) ? 1 : 0;
}

int BackupAsyncSocketHandler2::processHttpEnd() {
    // Closing flushes buffered data, so a write error may show up only here. file_ is cleared even
    // then, because the destructor must not close the stream twice.
    const bool written = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written)
        return KYVCODE_E_FILE_OPEN_FAILED;
    service().postFileWritten(path_);
    return KYVCODE_S_OKAY;
}

} // namespace Quor::backup
