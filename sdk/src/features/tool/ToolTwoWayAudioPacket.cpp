/*
 * Carries two-way audio over two channels: the recorder's audio arrives as the answer to a GET on
 * the read connection, and the caller's audio leaves as multipart parts of a POST on the write
 * socket. start sends the GET, waits for its status and opens the POST only once the stream is
 * accepted. Received payloads are copied into reusable entries and queued, and deliverOne hands
 * them to the callback. responseMutex_ guards the read status, writeMutex_ the writing and closing
 * of the socket, and queueMutex_ the queue.
 */
#include "ToolTwoWayAudioPacket.h"

#include <cstring>
#include <new>
#include <thread>

#include "ConsoleTrace.h"
#include "HttpProtocol.h"
#include "KyvCode.h"
#include "MediaConnectionRelease.h"
#include "SimpleSocket.h"
#include "ToolPacket.h"
#include "ToolTwoWayWriteThread.h"
#include "generic/http_Socket/HttpConnection.h"

namespace Quor {

namespace {

// Shared by all packets; a wait already running keeps the value it read at its beginning.
std::atomic<int64_t> readResponseWaitMs{ToolTwoWayAudioPacket::kDefaultReadResponseWait.count()};

constexpr std::chrono::milliseconds kEntryPause{1};

} // namespace

// The packet takes over releasing the read connection, but only refers to the write socket, which
// must outlive it.
ToolTwoWayAudioPacket::ToolTwoWayAudioPacket(Service& service, const DeviceInfo& record,
                                             HttpConnection& readConnection, SimpleSocket& writeSocket,
                                             KyvTwoWayAudioCallback callback)
    : HLSPacket(&service, record, &readConnection), readConnection_(&readConnection), writeSocket_(writeSocket),
      record_(record), callback_(callback) {
    setMode(kModeRunning);
}

ToolTwoWayAudioPacket::~ToolTwoWayAudioPacket() {
    // Set first, so that a receive thread waiting in takeFreeEntry gives up instead of waiting on
    // for a free entry.
    destroying_.store(true);
    releaseReadConnection();
    if (started_.load())
        ToolTwoWayWriteThread::stop(this);
}

void ToolTwoWayAudioPacket::setReadResponseWait(std::chrono::milliseconds wait) {
    readResponseWaitMs.store(wait.count());
}

int ToolTwoWayAudioPacket::downHandler(int32_t, void*, int32_t) {
    return 1;
}

const char* ToolTwoWayAudioPacket::buildCommand(int32_t option, void*, intptr_t value) {
    const char* kind = option == 0 ? "/TwoWayAudioWrite" : "/TwoWayAudioRead";
    // Stream 3 with option 0 gives "/Quor/ToolService/TwoWayAudioWrite/3". The returned pointer is
    // into command_ and lasts until the next call, so start copies each path into its own string.
    command_ = std::string(ToolPacket::kServicePath) + kind + "/" + std::to_string(static_cast<int32_t>(value));
    return command_.c_str();
}

int ToolTwoWayAudioPacket::sendCommand(int32_t option, void* parameter, intptr_t value) {
    switch (option) {
    case kStart:
        return start(static_cast<int32_t>(reinterpret_cast<intptr_t>(parameter)),
                     reinterpret_cast<KyvUserDefinedData>(value));
    case kStop:
        return stop();
    case kSend:
        return send(static_cast<const KyvTwoWayAudio*>(parameter));
    default:
        return KYVCODE_E_INVALID_PARAMETER;
    }
}

int ToolTwoWayAudioPacket::start(int32_t streamNumber, KyvUserDefinedData userData) {
    if (started_.load())
        return KYVCODE_S_OKAY;
    if (readConnection_ == nullptr)
        return KYVCODE_E_FAILURE;
    writePath_ = buildCommand(0, nullptr, streamNumber);
    readPath_ = buildCommand(1, nullptr, streamNumber);
    setClosing(false);
    {
        std::lock_guard lock(responseMutex_);
        // Cleared before the request goes out, or waitForReadResponse would take the answer to an
        // earlier start for this one.
        readStatus_ = 0;
    }
    readConnection_->setUpperHandler(this);
    setProtocolState(kStateReceivingSegment);
    readConnection_->sendHttpRequest("GET", "HTTP/1.1", readPath_, std::string());
    const int answer = waitForReadResponse();
    if (answer != kReadAccepted)
        return answer;
    {
        std::lock_guard lock(writeMutex_);
        boundary_ = generateMultipartBoundary();
        const std::string head = "POST " + writePath_ + " HTTP/1.1\r\nAuthorization: Basic " + record_.credential +
                                 "\r\nContent-Type: multipart/x-mixed-replace;boundary=" + boundary_ + "\r\n\r\n";
        writeSocket_.sendAll(head.data(), head.size());
    }
    // Stored before the stream counts as started, because deliverOne passes it to the callback.
    userData_.store(userData);
    started_.store(true);
    if (!ToolTwoWayWriteThread::serve(this)) {
        started_.store(false);
        return 0;
    }
    return KYVCODE_S_OKAY;
}

// Status 0 means no answer yet. The wait lasts at most kReadResponseWaits rounds, and a wake-up
// without an answer uses up a round. A connection lost before a round shows in OwnerDeletes, one
// lost during it in closing.
int ToolTwoWayAudioPacket::waitForReadResponse() {
    const std::chrono::milliseconds wait(readResponseWaitMs.load());
    std::unique_lock lock(responseMutex_);
    if (readStatus_ == kReadAccepted)
        return kReadAccepted;
    for (int round = 0; round < kReadResponseWaits; ++round) {
        if (readStatus_ != 0)
            return readStatus_;
        if (readConnection_->OwnerDeletes())
            return kReadUnavailable;
        ConsoleTrace::print("<TWOWAYAUDIO> =====> pthread_cond_timedwait\n");
        responded_.wait_for(lock, wait);
        if (closing())
            return kReadUnavailable;
        if (readStatus_ != 0)
            return readStatus_;
    }
    return kReadUnavailable;
}

int ToolTwoWayAudioPacket::send(const KyvTwoWayAudio* audio) {
    if (!started_.load())
        return KYVCODE_E_FAILURE;
    std::lock_guard lock(writeMutex_);
    if (!writeSocket_.isOpen()) {
        ConsoleTrace::print("TwoWay Send fail : writeSock is not Valid\n");
        return KYVCODE_E_FAILURE;
    }
    // The record must be non-null with a positive length, as ToolService::sendTwoWay ensures. For
    // 160 bytes the header says 160; the line break after the data isn't counted.
    std::string part = "--" + boundary_ + "\r\nContent-type: Audio/NVR\r\nContent-length: " +
                       std::to_string(audio->length) + "\r\n\r\n";
    part.append(reinterpret_cast<const char*>(audio->data), static_cast<size_t>(audio->length));
    part += "\r\n";
    writeSocket_.sendAll(part.data(), part.size());
    ConsoleTrace::print("TwoWay Send : %d\n", audio->length);
    return KYVCODE_S_OKAY;
}

int ToolTwoWayAudioPacket::stop() {
    closeWriteStream();
    releaseReadConnection();
    if (started_.load())
        ToolTwoWayWriteThread::stop(this);
    // deliverOne runs the callback under queueMutex_, so taking the lock once, even with an empty
    // body, waits for a callback in progress to return.
    std::this_thread::sleep_for(kEntryPause);
    { std::lock_guard lock(queueMutex_); }
    started_.store(false);
    return KYVCODE_S_OKAY;
}

// The closing line goes out at most once: the socket is closed under the same lock.
void ToolTwoWayAudioPacket::closeWriteStream() {
    std::lock_guard lock(writeMutex_);
    if (!writeSocket_.isOpen())
        return;
    // The two trailing dashes mark the end of the whole multipart body, not the start of another
    // part.
    const std::string closing = "--" + boundary_ + "--\r\n";
    writeSocket_.sendAll(closing.data(), closing.size());
    writeSocket_.close();
}

void ToolTwoWayAudioPacket::releaseReadConnection() {
    HttpConnection* connection = readConnection_;
    // With the pointer cleared, a later start on this packet fails; ToolService builds a new
    // packet after a stop.
    readConnection_ = nullptr;
    releaseMediaConnection(connection);
}

int ToolTwoWayAudioPacket::upHandler(int32_t event, void* data, int32_t size) {
    switch (event) {
    case HttpClientSocket::kEventHeadComplete:
        onResponseHead();
        return 1;
    case HttpClientSocket::kEventContent:
    case HttpConnection::kEventDestroyed:
        return HLSPacket::upHandler(event, data, size);
    case HttpConnection::kEventDisconnect:
        onReadStreamLost();
        return 1;
    default:
        return 1;
    }
}

void ToolTwoWayAudioPacket::onResponseHead() {
    HttpConnection* connection = mediaConnection();
    if (connection == nullptr)
        return;
    const std::string status = connection->GetStatus();
    ConsoleTrace::print("Response = [%s]\n", status.c_str());
    std::lock_guard lock(responseMutex_);
    // Only these three statuses wake the waiter. After a 500, say, start runs through its rounds
    // and returns kReadUnavailable.
    if (status == "200")
        readStatus_ = kReadAccepted;
    else if (status == "404")
        readStatus_ = kReadNotFound;
    else if (status == "503")
        readStatus_ = kReadUnavailable;
    else
        return;
    responded_.notify_all();
}

void ToolTwoWayAudioPacket::onReadStreamLost() {
    ConsoleTrace::print("<TwoWayService> =====> onDisconnect begin\n");
    closeWriteStream();
    if (HttpConnection* connection = mediaConnection()) {
        connection->SetOwnerDeletes(true);
        connection->setUpperHandler(nullptr);
        connection->SetCloseAndDelete();
    }
    // Set before the notification, so that a woken waitForReadResponse sees the loss and doesn't
    // begin another round.
    setClosing(true);
    {
        std::lock_guard lock(responseMutex_);
        responded_.notify_all();
    }
    if (started_.load())
        ToolTwoWayWriteThread::stop(this);
    started_.store(false);
    ConsoleTrace::print("<TwoWayService> =====> onDisconnect end\n");
}

void ToolTwoWayAudioPacket::onMultipartPayLoad(const uint8_t* payload, int length) {
    if (length <= 0)
        return;
    Entry* entry = takeFreeEntry();
    if (entry == nullptr)
        return;
    // Buffers only grow: one of 160 bytes is replaced for a payload of 320 and then reused for
    // 100. If the allocation fails, the payload is dropped and the entry freed.
    if (length > entry->capacity) {
        entry->storage.reset(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
        entry->capacity = entry->storage ? length : 0;
        if (!entry->storage) {
            entry->inUse.store(false);
            return;
        }
    }
    std::memcpy(entry->storage.get(), payload, static_cast<size_t>(length));
    entry->audio.data = entry->storage.get();
    entry->audio.length = length;
    {
        std::lock_guard lock(queueMutex_);
        // In at the front and out at the back, so audio is delivered in the order it arrived.
        queue_.push_front(entry);
    }
    ToolTwoWayWriteThread::wake();
}

// Waits while all entries are taken; the entry comes back marked in use. Null once the stream is ending.
ToolTwoWayAudioPacket::Entry* ToolTwoWayAudioPacket::takeFreeEntry() {
    for (;;) {
        for (Entry& entry : entries_) {
            // Reset for each entry, because a failed exchange overwrites it with the value found.
            bool free = false;
            if (entry.inUse.compare_exchange_strong(free, true))
                return &entry;
        }
        if (closing() || destroying_.load())
            return nullptr;
        std::this_thread::sleep_for(kEntryPause);
    }
}

// Returns true when an entry was taken, even with no callback set. The entry is reused once the
// callback returns, so the callback must copy audio it wants to keep; while it runs, new payloads
// can't be queued.
bool ToolTwoWayAudioPacket::deliverOne() {
    std::lock_guard lock(queueMutex_);
    if (queue_.empty())
        return false;
    Entry* entry = queue_.back();
    queue_.pop_back();
    if (callback_ != nullptr)
        callback_(userData_.load(), &entry->audio);
    entry->inUse.store(false);
    return true;
}

} // namespace Quor
