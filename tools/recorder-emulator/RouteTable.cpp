/*
 * Finds the handler for a method and path in two maps, one of exact paths and one of prefixes. The
 * returned match points at the handler inside the table, so the table has to outlive it.
 */
#include "RouteTable.h"

namespace emulator {

void RouteTable::add(const std::string& method, const std::string& path, Handler handler,
                     Recording recording) {
    addTo(routes_, method, path, std::move(handler), recording);
}

void RouteTable::addPrefix(const std::string& method, const std::string& prefix, Handler handler,
                           Recording recording) {
    addTo(prefixRoutes_, method, prefix, std::move(handler), recording);
}

void RouteTable::addTo(std::map<std::string, Route>& routes, const std::string& method,
                       const std::string& path, Handler handler, Recording recording) {
    Route& route = routes[path];
    route.byMethod[method] = std::move(handler);
    // The flag belongs to the path, not to the method: the last handler added for a path decides
    // it for all of the path's methods.
    route.recorded = recording == Recording::Recorded;
}

// An exact path without the asked method ends the search with 405; it does not fall through to a
// prefix that might have the method.
RouteTable::Match RouteTable::find(const std::string& method, const std::string& path) const {
    auto route = routes_.find(path);
    if (route != routes_.end()) {
        Match match = matchOf(route->second, method);
        match.answersFaults = faultAnswering_.contains(path);
        return match;
    }
    if (const Route* prefixed = longestPrefixOf(path))
        return matchOf(*prefixed, method);
    return Match{};
}

RouteTable::Match RouteTable::matchOf(const Route& route, const std::string& method) {
    Match match;
    match.recorded = route.recorded;
    auto handler = route.byMethod.find(method);
    if (handler == route.byMethod.end())
        match.status = 405;
    else
        match.handler = &handler->second;
    return match;
}

const RouteTable::Route* RouteTable::longestPrefixOf(const std::string& path) const {
    const Route* longest = nullptr;
    std::size_t longestLength = 0;
    // The >= lets an empty prefix, of length 0, match as the last resort.
    for (const auto& [prefix, route] : prefixRoutes_)
        if (path.starts_with(prefix) && prefix.size() >= longestLength) {
            longest = &route;
            longestLength = prefix.size();
        }
    return longest;
}

} // namespace emulator
