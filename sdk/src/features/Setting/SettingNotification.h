#pragma once

#include <cstdint>

#include "XmlMessageReader.h"

namespace Quor {

class Service;

// Turns one notification addressed to a settings service into the event of its section.
class SettingNotification {
public:
    // Section names of the notifications a settings service understands.
    static constexpr int32_t kDeviceStatus = 8;
    static constexpr int32_t kFormatProgress = 17;
    static constexpr int32_t kFormatAborted = 18;
    static constexpr int32_t kEmailTestResult = 42;
    static constexpr int32_t kCameraConnectStatus = 45;

    // Events read from a notification carry `notifyCode` as their code.
    SettingNotification(Service& service, int32_t notifyCode) : service_(service), notifyCode_(notifyCode) {}

    // Posts what the notification means: the event of its section; 4000017 with the channel's code when the
    // channel failed, or with 4000011 when the text cannot be used.
    void deliver(int32_t event, const char* text, int32_t size);

private:
    // Each is given the reader standing on the section's first Item; false when the section lacks what
    // it needs.
    bool deliverSection(int32_t sectionName, int32_t firstItem);
    bool deliverDeviceStatus(int32_t firstItem);
    bool deliverFormatProgress(int32_t firstItem);
    bool deliverItemValue(int32_t event, int32_t firstItem);

    Service& service_;
    int32_t notifyCode_;
    XmlMessageReader reader_;
};

} // namespace Quor
