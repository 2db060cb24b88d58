#include "core/BaseIPCServer.h"
