#pragma once

#include <string>
#include <utility>
#include <vector>

namespace emulator {

// An answer head and body as the recorder writes them.
class HttpResponse {
public:
    explicit HttpResponse(int status) : status_(status) {}

    static HttpResponse text(int status, const std::string& content);
    static HttpResponse xml(int status, const std::string& content);
    // The refusal of a request that lacks a valid login or session.
    static HttpResponse unauthorized();
    // The head of a multipart answer whose parts follow one by one.
    static HttpResponse multipartStream(const std::string& boundary);

    HttpResponse& field(const std::string& name, const std::string& value);
    HttpResponse& body(const std::string& content, const std::string& contentType);
    // For an answer whose body never ends (a multipart stream): no "Content-Length".
    HttpResponse& streaming();

    int status() const { return status_; }
    // The whole answer; with a malformed status line the status text is left out.
    std::string bytes(bool malformedStatusLine = false) const;

    static const char* statusText(int status);

private:
    int status_;
    std::vector<std::pair<std::string, std::string>> fields_;
    std::string body_;
    bool streaming_ = false;
};

} // namespace emulator
