#pragma once

#include "QuorSDK.h"

// The message handlers that the connection manager registers with the SDK: one per service number 0 to 12
// (0 the device itself; the alive check's second settings service takes the handler of service 4). They
// are called on the SDK's threads; the events are not relayed to the client yet, so they only return.
KyvMessageHandler serviceMessageHandler(int service);
