#pragma once

#include <cstdint>
#include <string>

#include "ChainHandler.h"
#include "XmlMessageWriter.h"

namespace Quor {

class Service;

// The PTZ commands of one service: each control option becomes one document POSTed to the recorder's PTZ
// path; the reply is not read.
class PtzPacket : public ChainHandler {
public:
    static constexpr const char* PTZ_SERVICE_PREFIX = "/Quor/PTZService";
    static constexpr int32_t kFirstOption = 97;
    static constexpr int32_t kLastOption = 112;

    // `service` addresses the commands with its serial id and reaches the recorder through its device.
    explicit PtzPacket(Service& service) : service_(service) {}

    // The command text of a control option of 97 to 112, kept until the next command. parameter1 points to
    // the channel; parameter2 to the preset number (110, 111) or the speed (112). Null for another option
    // and for a missing parameter.
    const std::string* generate(int32_t option, intptr_t parameter1, intptr_t parameter2);
    // POSTs the option's command: 1 or the POST's code; 1004 when there is no command to send.
    int sendCommand(int32_t option, intptr_t parameter1, intptr_t parameter2);

private:
    const std::string* generatePtzXml(int32_t requestName, uint32_t channel, const uint32_t* parameter2);
    void addItem(int32_t name, uint32_t value);
    uint32_t identity() const;

    Service& service_;
    XmlMessageWriter writer_;
};

} // namespace Quor
