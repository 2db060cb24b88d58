/*
 * Forwards both interface calls to the standard recursive mutex member.
 */
#include "Mutex.h"

namespace Quor {

void Mutex::Lock() { mutex_.lock(); }

void Mutex::Unlock() { mutex_.unlock(); }

} // namespace Quor
