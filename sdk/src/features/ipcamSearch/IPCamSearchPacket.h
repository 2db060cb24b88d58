#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Packet.h"
#include "QuorSDK.h"
#include "XmlMessageReader.h"
#include "XmlMessageWriter.h"

namespace Quor {

class Service;

// The exchanges of an IP-camera search service with "/Quor/IPCamSearchService" (Action 10): the search of
// the recorder's network for cameras, handed over one at a time (mode 1) or all at once (mode 0), and the
// read and write of one camera's active-IP settings.
//
// The search exchanges run under the packet's mutex, held across the HTTP request, and post their events
// with it held. The active-IP exchanges take no lock; they use a writer and a reader of their own.
class IPCamSearchPacket : public Packet {
public:
    // The search documents of buildCommand; `value` is the number of cameras asked for (search) or the
    // notify value (read).
    enum : int32_t { kSearchCommand = 38, kStopCommand = 39, kReadCommand = 36 };

    explicit IPCamSearchPacket(Service& service) : service_(service) {}
    // Ends a running search with 4040006.
    ~IPCamSearchPacket() override;

    // 1, 1004 for a null request or result, 4004001 while one runs, or the POST's code.
    int startIpcamSearch(const KyvIpCamSearchInfo* info);
    // 1, 4004002 when idle, or the POST's code (the search then keeps running).
    int stopIpcamSearch();
    // A notification routed to the service (4000015 with its text, or 4000017 with the channel's code).
    void onNotify(int32_t event, const char* text, int32_t size);
    // Reads the cameras a notification announced (a negative value ends the search); 4000011 when idle.
    int readIpcamSearch(int32_t value);
    void abortSearch(int32_t code);

    // 1, 1004 for a null request or record, 4000011 for an unusable reply, or the POST's code.
    int getActiveIpInfo(int32_t cameraNumber, const IpCamActiveIpRequest* request);
    // 1, 1004 for a null request or record, or the POST's code. The camera's password goes to the recorder
    // in clear, as it needs it.
    int setActiveIpInfo(int32_t cameraNumber, const IpCamActiveIpRequest* request);

    const char* buildCommand(int32_t option, void* parameter, intptr_t value) override;
    // POSTs a search document without reading the reply.
    int sendCommand(int32_t option, void* parameter, intptr_t value) override;

private:
    int post(XmlMessageWriter& writer, std::string* reply);
    // False for an unusable reply; else true with the reply's camera count.
    bool parseCameras(const std::string& reply, uint32_t& number);
    void storeOneByOne();
    void storeAllAtOnce(uint32_t number);
    // Ends the search with the event; count 0 unless `count` says otherwise.
    void endSearch(int32_t event, int32_t code, uint32_t count = 0);

    Service& service_;
    // Guards the fields below and serialises the search exchanges.
    std::mutex mutex_;
    XmlMessageWriter writer_;
    XmlMessageReader reader_;
    int32_t reserved_ = 0;
    // Non-null exactly while a search runs.
    KyvSearchedIpCamResult* result_ = nullptr;
};

} // namespace Quor
