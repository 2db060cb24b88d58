#pragma once

// The core's state behind a context or a picture record. Both public records start with a pointer to it, so
// one free call can tell them apart.
struct DcxPrivate {
    enum class Kind { context, frame };
    Kind kind;
};
