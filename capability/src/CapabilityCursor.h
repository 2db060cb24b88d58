#pragma once

#include <libxml/xmlreader.h>

#include <string>

#include "XmlString.h"

namespace Quor {

// A forward-only cursor over the nodes of one capability file: a libxml2 text reader, opened for one call of
// the library and shared by every record reader of that call (a group read moves it on from member to
// member). A file that cannot be opened gives a closed cursor, which reports no nodes. Used under
// capabilityMutex only.
class CapabilityCursor {
public:
    explicit CapabilityCursor(const char* path);
    ~CapabilityCursor();
    CapabilityCursor(const CapabilityCursor&) = delete;
    CapabilityCursor& operator=(const CapabilityCursor&) = delete;

    bool isOpen() const { return reader_ != nullptr; }
    // Moves to the next node; false at the end of the document, at a parse error or when closed.
    bool next();
    // The current node's name ("Session", "#text", ...), or null when there is none.
    const char* name() const;
    // Whether the current node has this name.
    bool nodeIs(const char* wanted) const;
    int attributeCount() const;
    XmlString attribute(const char* attributeName) const;
    // The value of the current text node, or null.
    const char* value() const;
    // Starts again at the beginning of the file; a file that can no longer be read closes the cursor.
    void rewind();

private:
    void close();

    std::string path_;
    xmlTextReaderPtr reader_ = nullptr;
};

} // namespace Quor
