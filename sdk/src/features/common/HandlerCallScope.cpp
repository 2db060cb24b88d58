#include "HandlerCallScope.h"

namespace Quor {

namespace {
// A handler may cause further events, so calls nest.
thread_local int depth = 0;
} // namespace

HandlerCallScope::HandlerCallScope() {
    ++depth;
}

HandlerCallScope::~HandlerCallScope() {
    --depth;
}

bool HandlerCallScope::active() {
    return depth > 0;
}

} // namespace Quor
