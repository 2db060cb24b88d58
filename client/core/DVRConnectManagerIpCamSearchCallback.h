#pragma once

#include "QuorSDK.h"

// The message handler of service 12, the recorder's IP-camera search: copies each camera record of the
// search's result list into a result buffer of its own and relays the buffer (its address as the data, its
// index as the code), 50 ms apart; a search that found nothing is relayed once with no data. The receiver
// frees the buffer.
int32_t DVRConnectManagerIpCamSearchCallback(KyvHandle device, KyvHandle service, int32_t event, void* data,
                                             int32_t code);
