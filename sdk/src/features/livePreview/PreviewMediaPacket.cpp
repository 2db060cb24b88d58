/*
 * Gives the media packets their list url, their connection and their restart after a pause. The
 * url built by buildCommand is kept, and restartFromList sends it again on the open connection, so
 * a start has to come before a resume.
 */
#include "PreviewMediaPacket.h"

#include <thread>

#include "Service.h"
#include "generic/http_Socket/SockHandlerPool.h"

namespace Quor {

PreviewMediaPacket::PreviewMediaPacket(Service* service, const DeviceInfo& record)
    : HLSPacket(service, record), record_(record) {}

PreviewMediaPacket::~PreviewMediaPacket() = default;

const char* PreviewMediaPacket::buildCommand(int32_t option, void* parameter, intptr_t) {
    if (setsListUrl(option) && parameter != nullptr) {
        const auto* request = static_cast<const KyvPreviewInfo*>(parameter);
        setListUrl("/Quor/PV/list/" + std::to_string(request->cameraUid) + ".m3u8");
    }
    // The returned pointer refers to command_, so it holds only until the next buildCommand or the
    // packet's end.
    command_ = listUrl();
    return command_.c_str();
}

void PreviewMediaPacket::openConnection(int32_t keyOffset) {
    // Without a service the preview class id is used; a class id of 3 with an offset of 20 would
    // give key 3020.
    const int32_t classId = service() != nullptr ? service()->getClassId() : ServiceClassId::kPreview;
    const int waitSeconds = kGroupWaitSeconds;
    setConnection(SockHandlerPool::getInstance().openConnection(classId * 1000 + keyOffset, record_,
                                                                &waitSeconds, this));
}

// The connection is forgotten first: the group destroys it later, and its address may then come back for
// another stream's connection.
void PreviewMediaPacket::closeConnection(bool wait) {
    HttpTool* connection = this->connection();
    setConnection(nullptr);
    if (connection != nullptr)
        SockHandlerPool::getInstance().closeConnection(connection, wait ? 1 : 0);
}

bool PreviewMediaPacket::waitForPauseComplete(std::chrono::milliseconds limit,
                                              std::chrono::milliseconds step) {
    // The flag is checked before each sleep and once more at the limit: 2000 ms in steps of 500
    // makes five checks and four sleeps.
    for (auto waited = std::chrono::milliseconds(0); !pauseComplete(); waited += step) {
        if (waited >= limit)
            return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

int PreviewMediaPacket::restartFromList() {
    // Cleared before the request goes out, so that the next pause does not find the old
    // completion.
    setPauseComplete(false);
    setMode(kModeRunning);
    setProtocolState(kStateWaitingForList);
    clearChosenPaths();
    return SockHandlerPool::getInstance().sendRequest(connection(), "GET", listUrl().c_str(), std::string());
}

} // namespace Quor
