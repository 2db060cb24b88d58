/*
 * Answers the recorder's own paths. A login checks the account, opens a session and then stays
 * inside its request while the notify stream runs; the session is closed once the run returns.
 * Requests that come meanwhile pass requireSession, which maps their credentials to that session,
 * and those with a message body also pass requireMessage. Both helpers send the error answer
 * themselves, so a handler whose check fails must return without responding.
 */
#include "DeviceRoutes.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "BasicAuthorization.h"
#include "ServerTime.h"
#include "XmlMessage.h"
#include "XmlReplyWriter.h"

namespace emulator {

namespace {

// Register messages carry this action too; the section number tells them from a login.
constexpr int kLoginAction = 7;
constexpr int kLoginRequest = 19;
constexpr int kRegisterRequest = 64;
constexpr int kLogoutAction = 16;
constexpr int kLogoutRequest = 19;
constexpr int kClientIdItem = 121;
constexpr int kChannelMaskItem = 17;
constexpr int kServerTimeItem = 117;

// The rights items of the register reply, in the order a client reads them.
constexpr int kRightItems[] = {114, 14, 1, 123, 100, 7, 85, 92, 37, 87, 95};
// These mask types are written in every register reply, configured or not.
constexpr int kChannelMaskTypes[] = {14, 55, 91, 64};

} // namespace

void DeviceRoutes::install(RouteTable& routes) {
    routes.add("GET", "/webFile.txt", [this](Exchange& exchange) { webFile(exchange); });
    routes.add("POST", "/Login", [this](Exchange& exchange) { login(exchange); });
    routes.add("POST", "/Quor/Register", [this](Exchange& exchange) { registerClient(exchange); });
    routes.add("POST", "/Logout", [this](Exchange& exchange) { logout(exchange); });
    routes.add("GET", "ALIVE", [this](Exchange& exchange) { alive(exchange); });
}

void DeviceRoutes::webFile(Exchange& exchange) {
    exchange.respond(HttpResponse::text(200, options_.webFile));
}

void DeviceRoutes::login(Exchange& exchange) {
    auto credentials = BasicAuthorization::of(exchange.request());
    // The credentials are tested for presence before they are dereferenced, so the order of these
    // conditions matters.
    if (options_.refuseLogin || !credentials ||
        !state_.checkAccount(credentials->user, credentials->password)) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    XmlMessage message;
    if (!requireMessage(exchange, message, kLoginAction, kLoginRequest))
        return;
    const std::string clientId = message.itemText(kClientIdItem).value_or(std::string());
    // The id later serves as the user name of Basic credentials, which end the name at the first
    // colon; an id containing one could not be matched again.
    if (clientId.empty() || clientId.find(':') != std::string::npos) {
        exchange.respond(HttpResponse(400));
        return;
    }
    // A second login under the same id takes over: the earlier stream is dropped before the new
    // session replaces the old one.
    if (auto previous = streams_.find(clientId))
        previous->drop();
    // The serial protects the newer login. If the first holds serial 1 and the second 2, the first
    // handler's closeSession with 1 leaves session 2 in place.
    const uint64_t session = state_.openSession(clientId, credentials->password);
    auto stream = std::make_shared<NotifyStream>(clientId, notifyTiming());
    // The stream is registered before it runs, so that pushes and a logout can find it during the
    // run. Shared ownership keeps it alive for a thread that has looked it up while this handler
    // removes it.
    streams_.add(stream);
    stream->run(exchange);
    streams_.remove(stream);
    state_.closeSession(clientId, session);
}

void DeviceRoutes::registerClient(Exchange& exchange) {
    XmlMessage message;
    // The session is checked first, so a client without one gets 401 even when its body is
    // malformed, and only one error answer is sent.
    if (requireSession(exchange).empty() ||
        !requireMessage(exchange, message, kLoginAction, kRegisterRequest))
        return;
    exchange.respond(HttpResponse::xml(200, registerReply()));
}

void DeviceRoutes::logout(Exchange& exchange) {
    XmlMessage message;
    const std::string clientId = requireSession(exchange);
    if (clientId.empty() || !requireMessage(exchange, message, kLogoutAction, kLogoutRequest))
        return;
    XmlReplyWriter reply;
    reply.open("Action", {{"name", std::to_string(kLogoutAction)}, {"uid", "0"}});
    reply.leaf("Response", {{"name", std::to_string(kLogoutRequest)}}, "");
    // The session is gone before the client hears of it; the stream follows the answer.
    state_.closeSession(clientId, 0);
    exchange.respond(HttpResponse::xml(200, reply.finish()));
    // The stream may already have ended by now, so finding none is normal. With LogoutNotify::Keep
    // neither branch applies and the stream runs on without its session.
    auto stream = streams_.find(clientId);
    if (!stream)
        return;
    if (options_.logoutNotify == LogoutNotify::End)
        stream->end();
    else if (options_.logoutNotify == LogoutNotify::Drop)
        stream->drop();
}

void DeviceRoutes::alive(Exchange& exchange) {
    // Without a session, requireSession has already answered 401, so nothing more is sent.
    if (!requireSession(exchange).empty())
        exchange.respond(HttpResponse::xml(200, ""));
}

std::string DeviceRoutes::requireSession(Exchange& exchange) {
    std::string clientId = state_.sessionOf(exchange.request());
    if (clientId.empty())
        exchange.respond(HttpResponse::unauthorized());
    return clientId;
}

bool DeviceRoutes::requireMessage(Exchange& exchange, XmlMessage& message, int actionName, int sectionName) {
    // The names are compared only after a successful parse; a body that fails any of the three
    // tests gets the same 400.
    if (message.parse(exchange.request().body) && message.actionName() == actionName &&
        message.sectionName() == sectionName)
        return true;
    exchange.respond(HttpResponse(400));
    return false;
}

std::string DeviceRoutes::registerReply() const {
    XmlReplyWriter reply;
    reply.open("Action", {{"name", std::to_string(kLoginAction)}, {"uid", "0"}});
    reply.open("Response", {{"name", std::to_string(kRegisterRequest)}});
    reply.leaf("Item", {{"name", std::to_string(kServerTimeItem)}}, ServerTime::nowText(options_.serverOs));

    // Remembers the rights already sent, so that a configured one from the fixed list is not
    // repeated below. Other configured rights follow in ascending order of their number.
    std::set<int> written;
    for (int item : kRightItems) {
        auto set = options_.rights.find(item);
        // A right that is not configured is granted with the value 1.
        reply.leaf("Item", {{"name", std::to_string(item)}},
                   std::to_string(set == options_.rights.end() ? 1 : set->second));
        written.insert(item);
    }
    for (const auto& [item, value] : options_.rights)
        if (!written.contains(item))
            reply.leaf("Item", {{"name", std::to_string(item)}}, std::to_string(value));

    // The fixed types come first in their own order, then configured types that are not among
    // them.
    std::vector<int> types(std::begin(kChannelMaskTypes), std::end(kChannelMaskTypes));
    for (const auto& [type, bits] : options_.channelMasks)
        if (std::find(types.begin(), types.end(), type) == types.end())
            types.push_back(type);
    for (int type : types) {
        auto configured = options_.channelMasks.find(type);
        // Without a configured mask all channels are on: 4 channels give "1111". The "number"
        // attribute follows the mask's own length, so a configured "10" is announced as 2 whatever
        // the channel count.
        const std::string bits = configured != options_.channelMasks.end()
                                     ? configured->second
                                     : std::string(static_cast<std::size_t>(options_.channels), '1');
        reply.leaf("Item",
                   {{"name", std::to_string(kChannelMaskItem)},
                    {"unit", "1"},
                    {"number", std::to_string(bits.size())},
                    {"type", std::to_string(type)}},
                   bits);
    }
    return reply.finish();
}

NotifyTiming DeviceRoutes::notifyTiming() const {
    return NotifyTiming{options_.heartbeatMs, options_.heartbeatLimit, options_.endNotifyAfterMs,
                        options_.dropNotifyAfterMs};
}

} // namespace emulator
