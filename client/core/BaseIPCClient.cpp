#include "core/BaseIPCClient.h"
