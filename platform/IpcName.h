#pragma once

#include <string>

// The system-wide name of a named semaphore or shared block for a key. When QUORPLD_IPC_SCOPE is set, its
// value is added to every name, so that programs run side by side (tests) meet only their own partners.
std::string ipcName(const std::string& key);
