#pragma once

#include <vector>

namespace emulator {

// The groups whose items answer a read of `group`: a recorder keeps one network interface (group 1210000)
// as five blocks of groups of their own and answers a read of the interface with all five; any other group
// answers for itself.
std::vector<int> answeringGroups(int group);

} // namespace emulator
