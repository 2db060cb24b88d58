#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

// A virtual X display of its own for the window tests: Xvfb picks a free display number and tells it
// through a pipe (-displayfd). Stopped with the object.
class XvfbDisplay {
public:
    // Geometry as Xvfb's -screen takes it, e.g. "1280x720x24".
    explicit XvfbDisplay(const std::string& screen);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // ":N", or empty when Xvfb could not be started.
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = -1;
    std::string name_;
};

} // namespace testsupport
