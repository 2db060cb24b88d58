/*
 * First stage of a backup: fetches the list of each camera in turn and requests the block lists
 * named there, whose answers go to BackupAsyncSocketHandler1. The pending unit taken in the
 * constructor keeps the run from ending while lists are still being read, even if the downloads
 * started so far have finished.
 */
#include "BackupWork1.h"

#include <cctype>
#include <new>

#include "BackupAsyncSocketHandler1.h"
#include "BackupService.h"
#include "CameraSection.h"
#include "CharClasses.h"
#include "Device.h"
#include "KyvCode.h"
#include "PeriodRequest.h"
#include "SdkLog.h"

namespace Quor::backup {

BackupWork1::BackupWork1(BackupService& service) : service_(service) {
    service_.addPending(1);
}

BackupWork1::~BackupWork1() {
    // This may be the report that ends the run, after which the service may go away, so nothing
    // may use service_ after it.
    service_.report(1);
}

Device* BackupWork1::owner() const {
    return &service_.getDevice();
}

void BackupWork1::doWork() {
    const KyvBackupPeriod& period = service_.period();
    if (service_.isStopping())
        return;
    for (uint32_t i = 0; i < period.cameraCount; ++i) {
        const int result = foreachHeader(PeriodRequest::cameraListPath(period, period.cameras[i]));
        if (result != KYVCODE_S_OKAY) {
            SDK_LOG(3, &service_, "function foreachHeader(header) return ERROR(%d)", result);
            // A stop arrives here as result 0; fail then does nothing, because the state is
            // already kStopping.
            service_.fail(result);
            return;
        }
    }
}

int BackupWork1::foreachHeader(const std::string& header) {
    std::string list;
    const int result = service_.getDevice().doHttpGetRequest(header, &list);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &service_, "function service->getDevice().doHttpGetRequest(header, &httpResponse) return ERROR(%d)",
                result);
        return result;
    }
    if (service_.isStopping())
        return 0;
    const auto length = static_cast<int64_t>(list.size());
    // A list of 120 bytes raises pending from 1 to 121; the report below takes the 120 off again,
    // and the destructor the last 1.
    service_.addPending(length);
    int outcome = KYVCODE_S_OKAY;
    for (size_t at = 0; at < list.size() && outcome == KYVCODE_S_OKAY;) {
        if (isWhiteSpace(list[at])) {
            ++at;
        } else if (list[at] == '#') {
            // A comment without a line end gives npos, which ends the loop.
            at = list.find('\n', at);
        } else {
            size_t end = at;
            while (end < list.size() && !isWhiteSpace(list[end]))
                ++end;
            outcome = foreachLine(list.substr(at, end - at));
            if (outcome != KYVCODE_S_OKAY)
                SDK_LOG(3, &service_, "function foreachLine(filename) return ERROR(%d)", outcome);
            at = end;
        }
    }
    // Reported whatever the outcome, so that a failed run still drains.
    service_.report(length);
    return outcome;
}

int BackupWork1::foreachLine(const std::string& filename) {
    // The section is written before the download starts, so it is in the ini file even if the
    // download fails.
    service_.writeIni(CameraSection::of(filename, service_.period()));
    SimpleAsyncSocket* socket = nullptr;
    const int result = service_.getDevice().getSocketPool().acquireAsyncSocket(&socket);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &service_, "function service->getDevice().acquireAsyncSocket(&sock) return ERROR(%d)", result);
        return result;
    }
    // A stop may have come in while the socket was being acquired; no handler has it yet, so it is
    // released by hand.
    if (service_.isStopping()) {
        service_.getDevice().releaseAsyncSocket(socket);
        return 0;
    }
    auto* handler = new (std::nothrow) BackupAsyncSocketHandler1(service_, socket);
    if (handler == nullptr) {
        service_.getDevice().releaseAsyncSocket(socket);
        return KYVCODE_E_OUT_OF_MEMORY;
    }
    socket->doHttpRequest(handler, "GET", filename, "");
    return KYVCODE_S_OKAY;
}

} // namespace Quor::backup
