#pragma once

#include <functional>
#include <map>
#include <string>

#include "Exchange.h"

namespace emulator {

// Request paths and the handlers that answer them.
class RouteTable {
public:
    using Handler = std::function<void(Exchange&)>;

    enum class Recording { Recorded, NotRecorded };

    struct Match {
        const Handler* handler = nullptr; // null: answer `status`
        int status = 404;
        bool recorded = true;
    };

    void add(const std::string& method, const std::string& path, Handler handler,
             Recording recording = Recording::Recorded);
    Match find(const std::string& method, const std::string& path) const;

private:
    struct Route {
        std::map<std::string, Handler> byMethod;
        bool recorded = true;
    };
    std::map<std::string, Route> routes_;
};

} // namespace emulator
