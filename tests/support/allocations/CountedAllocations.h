#pragma once

#include <cstddef>

// A program that links this has its global operator new and delete replaced by counted ones over malloc.
namespace testsupport {

// Calls of operator new so far, in any form.
long allocationCount();

// The largest size asked of operator new since the last reset.
std::size_t largestAllocation();
void resetLargestAllocation();

// Asks above this size fail (std::bad_alloc, or null for the nothrow forms) without taking memory, so that
// a fault that asks for gigabytes is seen, not suffered; 0 refuses nothing.
void refuseAllocationsAbove(std::size_t bytes);

} // namespace testsupport
