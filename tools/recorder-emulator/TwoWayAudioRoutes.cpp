/*
 * Streams audio parts to reading clients and collects what writing clients send, while control
 * requests feed, end and inspect both. Each reader has a queue and a dropped flag in readers_; its
 * handler waits on the shared condition variable, takes the queued parts and sends them without
 * holding the mutex. Control handlers only change that state and signal it. Written bytes pile up
 * per stream number. The one mutex guards the readers, their queues and the written bytes.
 */
#include "TwoWayAudioRoutes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "AudioTrack.h"

namespace emulator {

namespace {

constexpr const char* kReadPrefix = "/Quor/ToolService/TwoWayAudioRead/";
constexpr const char* kWritePrefix = "/Quor/ToolService/TwoWayAudioWrite/";
// Without a tone the stream still looks at its connection this often.
constexpr int kIdleCheckMs = 200;
constexpr int kToneHz = 1000;
constexpr int kReceiveSliceMs = 200;

// Leading digits are enough: "3/x" gives 3. No number at all, or one too large for an int, gives
// -1.
int streamNumberOf(const std::string& path, const char* prefix) {
    try {
        return std::stoi(path.substr(std::string(prefix).size()));
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace

void TwoWayAudioRoutes::install(RouteTable& routes) {
    routes.addPrefix("GET", kReadPrefix, [this](Exchange& exchange) { read(exchange); });
    routes.addPrefix("POST", kWritePrefix, [this](Exchange& exchange) { write(exchange); });
    routes.add(
        "POST", "/emulator/two-way/part", [this](Exchange& exchange) { pushPart(exchange); }, kNotRecorded);
    routes.add(
        "POST", "/emulator/two-way/drop", [this](Exchange& exchange) { drop(exchange); }, kNotRecorded);
    routes.add(
        "GET", "/emulator/two-way/written", [this](Exchange& exchange) { written(exchange); }, kNotRecorded);
}

void TwoWayAudioRoutes::read(Exchange& exchange) {
    exchange.closeAfterwards();
    if (state_.sessionOf(exchange.request()).empty()) {
        exchange.respond(HttpResponse::unauthorized());
        return;
    }
    auto stream = std::make_shared<ReadStream>();
    stream->stream = streamNumberOf(exchange.request().path(), kReadPrefix);
    // The reader is listed only after its head has been sent, so pushPart never counts a client
    // that has not been accepted yet.
    if (!exchange.respond(HttpResponse::multipartStream(kBoundary)))
        return;
    {
        std::lock_guard lock(mutex_);
        readers_.push_back(stream);
    }
    std::vector<std::string> parts;
    while (exchange.connection().isOpen() && !exchange.stopper().stopping() && nextParts(*stream, parts)) {
        // A failed send leaves only this inner loop; the outer condition then decides whether the
        // stream goes on.
        for (const std::string& payload : parts)
            if (!exchange.send(part(payload)))
                break;
        parts.clear();
    }
    exchange.connection().shutdown();
    std::lock_guard lock(mutex_);
    // The search always succeeds, because only this handler adds and removes its own stream.
    readers_.erase(std::find(readers_.begin(), readers_.end(), stream));
}

bool TwoWayAudioRoutes::nextParts(ReadStream& stream, std::vector<std::string>& parts) {
    // Stopper does not signal changed_, so this wait also bounds how long a reader takes to notice
    // a stop.
    const int waitMs = options_.twoWayToneMs > 0 ? options_.twoWayToneMs : kIdleCheckMs;
    std::unique_lock lock(mutex_);
    // The result is the predicate's value: false means the time ran out with nothing queued and no
    // drop.
    const bool woken = changed_.wait_for(lock, std::chrono::milliseconds(waitMs),
                                         [&] { return stream.dropped || !stream.parts.empty(); });
    // A drop wins over queued parts, which are then not sent.
    if (stream.dropped)
        return false;
    parts.assign(stream.parts.begin(), stream.parts.end());
    stream.parts.clear();
    // The tone fills only a full period of silence. A pushed part takes its place for that round,
    // and the next wait starts afresh.
    if (!woken && options_.twoWayToneMs > 0)
        parts.push_back(tone());
    return true;
}

// Mu-law samples of a steady tone, one part's worth, going on where the last part ended.
std::string TwoWayAudioRoutes::tone() {
    // At 8000 samples a second, for instance, 40 ms would make 320 samples. nextParts calls this
    // with the mutex held, so two readers do not advance toneSamples_ at the same time.
    const int samples = AudioTrack::kSampleRate * options_.twoWayToneMs / 1000;
    std::string payload(static_cast<size_t>(samples), '\0');
    for (int index = 0; index < samples; ++index, ++toneSamples_) {
        const double phase = 2.0 * M_PI * kToneHz * static_cast<double>(toneSamples_) / AudioTrack::kSampleRate;
        payload[static_cast<size_t>(index)] =
            static_cast<char>(AudioTrack::muLaw(static_cast<int16_t>(8000.0 * std::sin(phase))));
    }
    return payload;
}

std::string TwoWayAudioRoutes::part(const std::string& payload) {
    char length[16];
    // The length is written as eight hexadecimal digits: 320 bytes give "00000140".
    std::snprintf(length, sizeof length, "%08X", static_cast<unsigned>(payload.size()));
    return std::string("--") + kBoundary + "\r\nContent-type: Audio/NVR\r\nContent-length: " + length + "\r\n\r\n" +
           payload + "\r\n";
}

// The body never ends by length: it is kept until the client closes.
void TwoWayAudioRoutes::write(Exchange& exchange) {
    exchange.closeAfterwards();
    const int stream = streamNumberOf(exchange.request().path(), kWritePrefix);
    ClientConnection& connection = exchange.connection();
    // Bytes that arrived along with the request are kept first, or the start of the recording
    // would be lost. They are then cleared from the connection, as they have been consumed.
    keepWritten(stream, exchange.request().raw + connection.unread());
    connection.unread().clear();
    char buffer[16384];
    while (!exchange.stopper().stopping()) {
        const long received = connection.receive(buffer, sizeof buffer, kReceiveSliceMs);
        // -2 only leads back to the stop check; zero and the other negative results end the
        // recording.
        if (received == -2)
            continue;
        if (received <= 0)
            break;
        keepWritten(stream, std::string(buffer, static_cast<size_t>(received)));
    }
}

void TwoWayAudioRoutes::keepWritten(int stream, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    // Later connections for the same number append to the earlier bytes.
    written_[stream] += bytes;
}

void TwoWayAudioRoutes::pushPart(Exchange& exchange) {
    const std::string wanted = exchange.request().queryValue("stream");
    int reached = 0;
    {
        std::lock_guard lock(mutex_);
        for (const auto& stream : readers_) {
            // Without "stream" every reader gets the part. The numbers are compared as text, so
            // "03" does not match stream 3.
            if (!wanted.empty() && std::to_string(stream->stream) != wanted)
                continue;
            stream->parts.push_back(exchange.request().body);
            ++reached;
        }
        // All readers wait on the same condition variable, so all are woken and each looks at its
        // own queue.
        changed_.notify_all();
    }
    if (reached == 0)
        exchange.respond(HttpResponse::text(409, "no read stream\n"));
    else
        exchange.respond(HttpResponse::text(200, "delivered " + std::to_string(reached) + "\n"));
}

void TwoWayAudioRoutes::drop(Exchange& exchange) {
    int dropped = 0;
    {
        std::lock_guard lock(mutex_);
        for (const auto& stream : readers_) {
            // Only marks the stream; its own handler shuts the connection down and removes it from
            // the list.
            stream->dropped = true;
            ++dropped;
        }
        changed_.notify_all();
    }
    exchange.respond(HttpResponse::text(200, "dropped " + std::to_string(dropped) + "\n"));
}

void TwoWayAudioRoutes::written(Exchange& exchange) {
    const std::string wanted = exchange.request().queryValue("stream");
    std::string bytes;
    {
        std::lock_guard lock(mutex_);
        // No "stream" means stream 0, and a number without written bytes gives a 200 with an empty
        // body.
        auto found = written_.find(wanted.empty() ? 0 : std::atoi(wanted.c_str()));
        if (found != written_.end())
            bytes = found->second;
    }
    exchange.respond(HttpResponse(200).body(bytes, "application/octet-stream"));
}

} // namespace emulator
