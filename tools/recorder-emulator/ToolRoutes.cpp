/*
 * Serves downloads and takes uploads, with the kept uploads and the latest e-map set shared
 * between connections under one mutex. A download passes the login and path checks, then tries the
 * configured folder and after it the built-in files. An upload is parsed, stored, answered and
 * only then followed by its progress notifications on the notify streams. All file contents leave
 * through serveBytes, which is where a configured stall takes effect.
 */
#include "ToolRoutes.h"

#include <sstream>

#include "HeadStall.h"
#include "TextFields.h"
#include "XmlReplyWriter.h"

namespace emulator {

namespace {

constexpr const char* kUploadPath = "/Quor/ToolService/Upload";
constexpr const char* kEmapSetPath = "/Download/Quor/emap";
constexpr const char* kEmapUploadForm = "EmapUpload";

// A relative path that stays inside its folder.
bool staysInside(const std::string& path) {
    // The result is appended to the download folder, so an absolute path is refused here and a
    // ".." piece, as in "a/../../b", below.
    if (path.empty() || path.front() == '/')
        return false;
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    return true;
}

// The value of `name="..."` in a part head line.
std::string quotedValue(const std::string& head, const std::string& name) {
    const std::string marker = name + "=\"";
    // The leading "; " keeps a search for name from matching inside filename="...".
    std::size_t start = head.find("; " + marker);
    if (start == std::string::npos)
        return {};
    // Skips the two characters of "; " and the marker, up to the first character of the value.
    start += 2 + marker.size();
    const std::size_t end = head.find('"', start);
    return end == std::string::npos ? std::string() : head.substr(start, end - start);
}

// The first part of a multipart/form-data body: its head and its content.
bool firstPart(const std::string& contentType, const std::string& body, std::string& head, std::string& content) {
    const std::size_t at = contentType.find("boundary=");
    if (at == std::string::npos)
        return false;
    // 9 is the length of "boundary=". Everything after it is taken as the boundary, so it has to
    // be the last parameter and stand without quotes.
    const std::string delimiter = "--" + contentType.substr(at + 9);
    const std::size_t partStart = body.find(delimiter + "\r\n");
    if (partStart == std::string::npos)
        return false;
    const std::size_t headStart = partStart + delimiter.size() + 2;
    const std::size_t headEnd = body.find("\r\n\r\n", headStart);
    // A missing head end is passed on as npos, so the one check below covers both searches.
    const std::size_t contentEnd = headEnd == std::string::npos ? headEnd : body.find("\r\n" + delimiter, headEnd);
    if (contentEnd == std::string::npos)
        return false;
    head = body.substr(headStart, headEnd - headStart);
    // Both 4s stand for the blank line's "\r\n\r\n" between head and content. Further parts of the
    // body are ignored.
    content = body.substr(headEnd + 4, contentEnd - headEnd - 4);
    return true;
}

std::string progressNotification(const std::string& uuid, int value, const std::string& kind) {
    XmlReplyWriter writer;
    writer.open("Action", {{"name", "15"}, {"uid", uuid}});
    writer.open("Notify", {{"name", "20"}});
    writer.leaf("Item", {{"name", "90"}}, std::to_string(value));
    writer.leaf("Item", {{"name", "69"}}, kind);
    return writer.finish();
}

} // namespace

void ToolRoutes::install(RouteTable& routes) {
    routes.addPrefix("GET", BuiltInDownloads::kArea, [this](Exchange& exchange) { download(exchange); });
    // The handler holds its own copy of the file name, as it outlives the loop; the file is read
    // anew for each request.
    for (const auto& [path, file] : options_.files)
        routes.add("GET", path, [this, file = file](Exchange& exchange) { serveFile(exchange, file); });
    // downloadEmapSet looks in the given files itself, so a file configured for this path is still
    // found.
    routes.add("GET", kEmapSetPath, [this](Exchange& exchange) { downloadEmapSet(exchange); });
    routes.add("POST", kUploadPath, [this](Exchange& exchange) { upload(exchange); });
    routes.answerFaults(kUploadPath);
    routes.add(
        "GET", "/emulator/uploads", [this](Exchange& exchange) { listUploads(exchange); }, kNotRecorded);
}

// Sends the 401 itself, so a caller that gets false must return without responding.
bool ToolRoutes::loggedIn(Exchange& exchange) const {
    if (!state_.sessionOf(exchange.request()).empty())
        return true;
    exchange.respond(HttpResponse::unauthorized());
    return false;
}

void ToolRoutes::download(Exchange& exchange) {
    if (!loggedIn(exchange))
        return;
    const std::string relative =
        exchange.request().path().substr(std::string(BuiltInDownloads::kArea).size());
    std::string bytes;
    if (!staysInside(relative)) {
        exchange.respond(HttpResponse(404));
        return;
    }
    // A file in the folder hides a built-in one of the same path; one that cannot be read there
    // falls through to the built-in files.
    if (!options_.downloadFolder.empty() &&
        TextFields::readBytes(options_.downloadFolder + "/" + relative, bytes)) {
        serveBytes(exchange, bytes);
        return;
    }
    const std::optional<std::string> own = builtIn_.file(relative);
    if (own)
        serveBytes(exchange, *own);
    else
        exchange.respond(HttpResponse(404));
}

void ToolRoutes::downloadEmapSet(Exchange& exchange) {
    std::optional<std::string> uploaded;
    {
        // The set is copied under the lock and sent after it is released, so a slow client does
        // not hold up uploads.
        std::lock_guard lock(mutex_);
        uploaded = emapSet_;
    }
    if (uploaded) {
        if (loggedIn(exchange))
            serveBytes(exchange, *uploaded);
        return;
    }
    const auto given = options_.files.find(kEmapSetPath);
    if (given != options_.files.end())
        serveFile(exchange, given->second);
    else
        download(exchange);
}

void ToolRoutes::serveFile(Exchange& exchange, const std::string& file) {
    std::string bytes;
    if (!TextFields::readBytes(file, bytes)) {
        exchange.respond(HttpResponse(404));
        return;
    }
    serveBytes(exchange, bytes);
}

// The head goes alone, so that a slow sender's pieces are runs of the body.
void ToolRoutes::serveBytes(Exchange& exchange, const std::string& bytes) {
    HttpResponse head(200);
    // The length is announced before any of the body is sent, so in a stall the client is left
    // waiting for bytes it was promised.
    head.field("Content-Type", "application/octet-stream")
        .field("Content-Length", std::to_string(bytes.size()))
        .streaming();
    if (!exchange.respond(head))
        return;
    if (exchange.faults().stallAfterHead)
        stallUntilClosed(exchange);
    else
        exchange.send(bytes);
}

void ToolRoutes::upload(Exchange& exchange) {
    if (!loggedIn(exchange))
        return;
    const HttpRequest& request = exchange.request();
    Upload upload;
    upload.uuid = request.queryValue("uuid");
    std::string head;
    if (!firstPart(request.field("Content-Type").value_or(""), request.body, head, upload.content)) {
        exchange.respond(HttpResponse::text(400, "no multipart form\n"));
        return;
    }
    upload.formName = quotedValue(head, "name");
    upload.fileName = quotedValue(head, "filename");
    {
        // Stored before the answer goes out, so a client that has its answer finds the upload in
        // the list and the new e-map set in place.
        std::lock_guard lock(mutex_);
        uploads_.push_back(upload);
        if (upload.formName == kEmapUploadForm)
            emapSet_ = upload.content;
    }
    const PathFaults& faults = exchange.faults();
    // A configured fault changes only the status or the text: the upload stays kept, and its
    // notifications still follow if the answer could be sent.
    if (!exchange.respond(HttpResponse::text(faults.status != 0 ? faults.status : 200, faults.body.value_or("OK\r\n"))))
        return;
    notifyProgress(exchange, upload.uuid, options_.uploadKind.empty() ? upload.formName : options_.uploadKind);
}

void ToolRoutes::notifyProgress(Exchange& exchange, const std::string& uuid, const std::string& kind) {
    for (int value : options_.uploadProgress) {
        // The pause follows the push, so three values at 20 ms go out at about 0, 20 and 40 ms. A
        // push that returns 0 or a stop of the emulator ends the sequence early. This runs inside
        // the upload's own handler, which returns only after the last pause.
        if (streams_.push(progressNotification(uuid, value, kind), std::string()) == 0 ||
            !exchange.stopper().sleepFor(options_.uploadProgressPauseMs))
            return;
    }
}

void ToolRoutes::listUploads(Exchange& exchange) {
    std::string text;
    std::lock_guard lock(mutex_);
    // One line per upload in order of arrival, with the content given only as its size in bytes,
    // such as "7 EmapUpload map.zip 1200".
    for (const Upload& upload : uploads_)
        text += upload.uuid + " " + upload.formName + " " + upload.fileName + " " +
                std::to_string(upload.content.size()) + "\n";
    exchange.respond(HttpResponse::text(200, text));
}

} // namespace emulator
