#pragma once

#include <functional>
#include <map>
#include <set>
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
        // The handler answers the path's --status and --body itself.
        bool answersFaults = false;
    };

    void add(const std::string& method, const std::string& path, Handler handler,
             Recording recording = Recording::Recorded);
    // A handler for every path that starts with `prefix` and has no route of its own; the longest
    // prefix wins.
    void addPrefix(const std::string& method, const std::string& prefix, Handler handler,
                   Recording recording = Recording::Recorded);
    Match find(const std::string& method, const std::string& path) const;
    // The handler of `path` is called also when the path has a --status or --body fault.
    void answerFaults(const std::string& path) { faultAnswering_.insert(path); }

private:
    struct Route {
        std::map<std::string, Handler> byMethod;
        bool recorded = true;
    };

    static void addTo(std::map<std::string, Route>& routes, const std::string& method,
                      const std::string& path, Handler handler, Recording recording);
    static Match matchOf(const Route& route, const std::string& method);
    const Route* longestPrefixOf(const std::string& path) const;

    std::map<std::string, Route> routes_;
    std::map<std::string, Route> prefixRoutes_;
    std::set<std::string> faultAnswering_;
};

constexpr auto kNotRecorded = RouteTable::Recording::NotRecorded;

} // namespace emulator
