/*
 * Logs in with one POST to /Login and keeps that connection as a member, so it lives as long as
 * the session object. The login itself carries user and password, while credential_ is built from
 * client id and password.
 */
#include "EmulatorSession.h"

namespace testsupport {

EmulatorSession::EmulatorSession(uint16_t port, const std::string& clientId, const std::string& user,
                                 const std::string& password)
    : notify_(std::make_unique<RawHttpClient>(port)), credential_(RawHttpClient::base64(clientId + ":" + password)) {
    if (!notify_->send(notify_->makeRequest("POST", "/Login", loginBody(clientId), user + ":" + password)))
        return;
    auto answer = notify_->readAnswer();
    // Status 200 alone is not enough: the answer must also name a multipart boundary.
    loggedIn_ = answer && answer->status == 200 && !RawHttpClient::boundaryOf(*answer).empty();
}

std::string EmulatorSession::loginBody(const std::string& clientId) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Action name=\"7\" uid=\"0\">\n\t<Request "
           "name=\"19\">\n\t\t<Item name=\"121\">" +
           clientId + "</Item>\n\t\t<Item name=\"125\">v0.0</Item>\n\t</Request>\n</Action>\n";
}

} // namespace testsupport
