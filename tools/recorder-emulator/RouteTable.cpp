#include "RouteTable.h"

namespace emulator {

void RouteTable::add(const std::string& method, const std::string& path, Handler handler,
                     Recording recording) {
    Route& route = routes_[path];
    route.byMethod[method] = std::move(handler);
    route.recorded = recording == Recording::Recorded;
}

RouteTable::Match RouteTable::find(const std::string& method, const std::string& path) const {
    Match match;
    auto route = routes_.find(path);
    if (route == routes_.end())
        return match;
    match.recorded = route->second.recorded;
    auto handler = route->second.byMethod.find(method);
    if (handler == route->second.byMethod.end())
        match.status = 405;
    else
        match.handler = &handler->second;
    return match;
}

} // namespace emulator
