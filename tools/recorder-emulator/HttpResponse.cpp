/*
 * Collects a status, head fields and a body, and turns them into the bytes of an HTTP/1.1 answer.
 * The setters return the object itself so that calls can be chained, and the static functions are
 * ready-made chains for common answers. Nothing is formatted until bytes() is called.
 */
#include "HttpResponse.h"

namespace emulator {

HttpResponse HttpResponse::text(int status, const std::string& content) {
    return HttpResponse(status).body(content, "text/plain");
}

HttpResponse HttpResponse::xml(int status, const std::string& content) {
    return HttpResponse(status).body(content, "text/xml; charset=utf-8");
}

HttpResponse HttpResponse::unauthorized() {
    return HttpResponse(401).field("WWW-Authenticate", "Basic realm=\"Recorder\"");
}

HttpResponse HttpResponse::multipartStream(const std::string& boundary) {
    return HttpResponse(200)
        .field("Content-Type", "multipart/x-mixed-replace;boundary=" + boundary)
        .streaming();
}

// Appends without looking for an earlier field of that name, so setting a name twice writes it
// twice, in call order. body() adds its Content-Type the same way.
HttpResponse& HttpResponse::field(const std::string& name, const std::string& value) {
    fields_.emplace_back(name, value);
    return *this;
}

HttpResponse& HttpResponse::body(const std::string& content, const std::string& contentType) {
    body_ = content;
    return field("Content-Type", contentType);
}

HttpResponse& HttpResponse::streaming() {
    streaming_ = true;
    return *this;
}

// A 404 starts with "HTTP/1.1 404 Not Found"; malformed, it is "HTTP/1.1 404" with no space after
// the number.
std::string HttpResponse::bytes(bool malformedStatusLine) const {
    std::string text = "HTTP/1.1 " + std::to_string(status_);
    if (!malformedStatusLine)
        text += std::string(" ") + statusText(status_);
    text += "\r\n";
    for (const auto& [name, value] : fields_)
        text += name + ": " + value + "\r\n";
    // Written for an empty body too, as 0, so that a client on a kept connection knows where the
    // answer ends.
    if (!streaming_)
        text += "Content-Length: " + std::to_string(body_.size()) + "\r\n";
    text += "Cache-Control: no-cache\r\n\r\n";
    return text + body_;
}

// Codes without a case of their own still get a text, so the status line keeps its usual form.
const char* HttpResponse::statusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Payload Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace emulator
