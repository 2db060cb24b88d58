#pragma once

#include "QuorSDK.h"

// The message handlers that the connection manager registers with the SDK: one per service number 0 to 12
// (0 the device itself; the alive check's second settings service takes the handler of service 4). They
// are called on the SDK's threads: those of services 0 to 11 relay the event as the manager's
// receivedNotifciation with their own service number, that of service 12 is the IP-camera search callback.
KyvMessageHandler serviceMessageHandler(int service);
