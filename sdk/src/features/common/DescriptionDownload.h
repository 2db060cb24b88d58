#pragma once

#include <cstddef>

#include <upnp/ixml.h>

namespace Quor {

// Fetches a device description named by a search answer with a plain HTTP/1.0 GET. Only the answering
// address is asked and only a document of bounded size is read, so an answer cannot send the client to
// another host or make it read without end.
class DescriptionDownload {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr int kTimeoutSeconds = 30;

    // The parsed document (the caller frees it), or null.
    static IXML_Document* fetch(const char* location, const char* answeringAddress);
};

} // namespace Quor
