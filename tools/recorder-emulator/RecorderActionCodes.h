#pragma once

namespace emulator {

// Whether a recorder knows the setting action (Action 15) of this Request name: the adds and deletes of
// alarms, users, POS devices and disks, its queries, clock, calculator, camera and relay actions, the
// advanced blocks of IP cameras, the write Request 35 and the reset and reboot.
bool isRecorderAction(int requestName);

} // namespace emulator
