#include "BackupAsyncSocketHandler1.h"

#include <memory>
#include <new>

#include "BackupService.h"
#include "BackupWork2.h"
#include "KyvCode.h"
#include "TemporaryFile.h"
#include "ThreadPool.h"

namespace Quor::backup {

BackupAsyncSocketHandler1::~BackupAsyncSocketHandler1() {
    if (file_ != nullptr)
        std::fclose(file_);
}

int BackupAsyncSocketHandler1::processHttpHeader() {
    file_ = TemporaryFile::open();
    return file_ != nullptr ? KYVCODE_S_OKAY : KYVCODE_E_FILE_OPEN_FAILED;
}

int BackupAsyncSocketHandler1::processHttpContent(const char* data, int32_t size) {
    return std::fwrite(data, 1, static_cast<size_t>(size), file_) == static_cast<size_t>(size) ? 1 : 0;
}

int BackupAsyncSocketHandler1::processHttpEnd() {
    if (service().isStopping() || file_ == nullptr)
        return KYVCODE_S_OKAY;
    std::rewind(file_);
    std::unique_ptr<BackupWork2> work(new (std::nothrow) BackupWork2(service(), file_));
    if (!work)
        return KYVCODE_E_OUT_OF_MEMORY;
    file_ = nullptr;
    ThreadPool::instance().addWork(std::move(work));
    return KYVCODE_S_OKAY;
}

} // namespace Quor::backup
