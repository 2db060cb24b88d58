#include "NotifyPacket.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <iterator>
#include <new>

#include "ConsoleTrace.h"
#include "Device.h"
#include "KyvCode.h"
#include "SdkLog.h"
#include "ThreadPool.h"
#include "XmlMessageReader.h"
#include "XmlMessageWriter.h"

namespace Quor {

namespace {

constexpr int32_t kLoginAction = 7;
constexpr int32_t kLoginRequest = 19;
constexpr int32_t kClientIdItem = 121;
constexpr int32_t kVersionItem = 125;
constexpr int32_t kRegisterRequest = 64;
constexpr int32_t kLogoutAction = 16;
constexpr int32_t kLogoutRequest = 19;

constexpr int32_t kServerTimeItem = 117;
constexpr int32_t kChannelMaskItem = 17;
// The register reply's right items, in the order of DeviceInfo::rightFlags.
constexpr int32_t kRightItems[] = {114, 14, 1, 123, 100, 7, 85, 92, 37, 87, 95};
// The Item 17 types, in the order of DeviceInfo::channelMasks.
constexpr int32_t kChannelMaskTypes[] = {14, 55, 91, 64};
constexpr int32_t kMaxMaskChannels = 32;
static_assert(std::size(kRightItems) == DeviceInfo::kRightFlagCount);
static_assert(std::size(kChannelMaskTypes) == DeviceInfo::kChannelMaskCount);

constexpr std::string_view kUidMarker = "uid=\"";

std::atomic<int64_t> watchdogPeriodMs{NotifyPacket::kDefaultWatchdogPeriod.count()};

template <size_t N> int indexIn(const int32_t (&table)[N], int32_t value) {
    auto found = std::find(std::begin(table), std::end(table), value);
    return found == std::end(table) ? -1 : static_cast<int>(found - std::begin(table));
}

// An Action with one section holding one Item, with text or empty.
std::string message(int32_t action, int32_t request,
                    std::initializer_list<std::pair<int32_t, const char*>> items) {
    XmlMessageWriter writer;
    writer.beginAction(action);
    writer.addIntAttribute("uid", 0);
    writer.beginRequest(request);
    for (const auto& [name, text] : items) {
        writer.beginItem(name);
        writer.closeWithText(text);
    }
    writer.finish();
    return writer.getContent();
}

// A bit text of "0" and "1": bit i for each "1" at position i, for at most `count` characters.
uint32_t maskOf(const char* bits, int32_t count) {
    uint32_t mask = 0;
    for (int32_t i = 0; i < count && bits[i] != '\0'; ++i)
        if (bits[i] == '1')
            mask |= 1u << i;
    return mask;
}

void storeChannelMask(const XmlMessageReader& reader, DeviceInfo& info) {
    int32_t number = reader.getIntAttribute("number");
    int slot = indexIn(kChannelMaskTypes, reader.getIntAttribute("type"));
    if (reader.getIntAttribute("unit") != 1 || number < 1 || number > kMaxMaskChannels || slot < 0)
        return;
    char bits[kMaxMaskChannels + 1];
    reader.copyText(bits, sizeof bits);
    info.channelMasks[slot] = maskOf(bits, number);
}

void storeRegisterItem(const XmlMessageReader& reader, int32_t item, DeviceInfo& info) {
    if (item == kServerTimeItem) {
        KyvTime time{KYV_TIME_UNKNOWN, 0, 0};
        reader.readTime(time);
        info.serverOs = time.type >= KYV_TIME_LINUX && time.type <= KYV_TIME_IOS ? time.type : KYV_TIME_LINUX;
    } else if (item == kChannelMaskItem) {
        storeChannelMask(reader, info);
    } else if (int slot = indexIn(kRightItems, item); slot >= 0) {
        int32_t value = 0;
        reader.readInt(value);
        info.rightFlags[slot] = value != 0 ? 1 : 0;
    }
}

} // namespace

NotifyPacket::NotifyPacket(Device& device)
    : device_(device), socket_(new (std::nothrow) SimpleAsyncSocket(&device)) {}

NotifyPacket::~NotifyPacket() {
    {
        std::lock_guard lock(watchdogMutex_);
        closing_ = true;
    }
    // The channel's end is ours now: nothing of it reaches the application any more (for a device whose
    // register failed, the application never even saw the device).
    {
        std::lock_guard lock(mutex_);
        loginState_ = kClosed;
    }
    // Deleting the timer waits for a running callback, which touches the socket.
    takeWatchdog().reset();
    delete socket_;
}

void NotifyPacket::setWatchdogPeriod(std::chrono::milliseconds period) {
    watchdogPeriodMs.store(period.count());
}

std::chrono::milliseconds NotifyPacket::watchdogPeriod() {
    return std::chrono::milliseconds(watchdogPeriodMs.load());
}

int32_t NotifyPacket::uidOf(std::string_view text) {
    size_t marker = text.find(kUidMarker);
    if (marker == std::string_view::npos)
        return -1;
    const char* begin = text.data() + marker + kUidMarker.size();
    const char* end = text.data() + text.size();
    int32_t uid = -1;
    auto [rest, error] = std::from_chars(begin, end, uid);
    if (error != std::errc() || rest == begin || uid < 0)
        return -1;
    return uid;
}

std::chrono::steady_clock::time_point NotifyPacket::deadline() const {
    return std::chrono::steady_clock::now() +
           std::chrono::seconds(std::max(device_.getDeviceInfo().timeout, 0));
}

int NotifyPacket::login(const std::string& cid) {
    if (socket_ == nullptr)
        return KYVCODE_E_OUT_OF_MEMORY;
    if (socket_->isOpen())
        return KYVCODE_E_COMMAND_BUSY;
    // The channel lives as long as the login: no practical time limit on its operations.
    DeviceInfo info = device_.getDeviceInfo();
    info.timeout = INT32_MAX;
    int result = socket_->connect(info);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &device_, "function sock->connect(info) return ERROR(%d)", result);
        return result;
    }
    std::string content =
        message(kLoginAction, kLoginRequest, {{kClientIdItem, cid.c_str()}, {kVersionItem, "v0.0"}});
    {
        std::lock_guard lock(mutex_);
        loginState_ = kWaiting;
    }
    socket_->doHttpRequest(this, "POST", "/Login", content);

    std::unique_lock lock(mutex_);
    stateChanged_.wait_until(lock, deadline(), [this] { return loginState_ != kWaiting; });
    int32_t state = loginState_;
    lock.unlock();
    if (state != kLoggedIn) {
        socket_->close();
        ConsoleTrace::print("=== Login Timeout : %d ===\n", state);
        return state;
    }
    ConsoleTrace::print("=== Login Successful : %d ===\n", state);
    return KYVCODE_S_OKAY;
}

int NotifyPacket::getUserRight(DeviceInfo& info) {
    std::string httpResponse;
    int result = device_.doHttpPostRequest(
        "/Quor/Register", message(kLoginAction, kRegisterRequest, {{0, nullptr}}), &httpResponse);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &device_,
                "function device.doHttpPostRequest(\"/Quor/Register\", writer.getContent(), &httpResponse) "
                "return "
                "ERROR(%d)",
                result);
        return result;
    }
    XmlMessageReader reader;
    int32_t action = 0;
    int32_t section = 0;
    if (!reader.parse(httpResponse, action) || action != kLoginAction || !reader.nextSection(section) ||
        section != kRegisterRequest)
        return KYVCODE_E_NETWORK_MALFORMED_ANSWER;
    int32_t item = 0;
    while (reader.nextItem(item))
        storeRegisterItem(reader, item, info);
    return KYVCODE_S_OKAY;
}

void NotifyPacket::logout() {
    if (socket_ == nullptr || !socket_->isOpen())
        return;
    {
        std::lock_guard lock(mutex_);
        if (loginState_ != kLoggedIn)
            return;
        loginState_ = kWaiting;
    }
    int result =
        device_.doHttpPostRequest("/Logout", message(kLogoutAction, kLogoutRequest, {{0, nullptr}}), nullptr);
    std::unique_lock lock(mutex_);
    if (result != KYVCODE_S_OKAY) {
        SDK_LOG(3, &device_,
                "function device.doHttpPostRequest(\"/Logout\", writer.getContent()) return ERROR(%d)",
                result);
        if (loginState_ == kWaiting)
            loginState_ = KYVCODE_E_NETWORK_DISCONNECT;
        return;
    }
    // The recorder ends the channel; one that keeps it open is given the device's time-out.
    if (stateChanged_.wait_until(lock, deadline(), [this] { return loginState_ != kWaiting; }))
        return;
    loginState_ = KYVCODE_E_NETWORK_TIMEOUT;
    lock.unlock();
    socket_->close();
}

int NotifyPacket::upHandler(int32_t event, void* data, int32_t code) {
    switch (event) {
    case KYVCODE_M_NETWORK_HTTP_HEADER:
        onHead(code);
        break;
    case KYVCODE_M_NETWORK_HTTP_CONTENT:
        onPart(static_cast<const char*>(data), code);
        break;
    case KYVCODE_M_NETWORK_HTTP_END:
        loseChannel(KYVCODE_E_LOGIN_ENDED_BY_RECORDER);
        break;
    case KYVCODE_M_NETWORK_ERROR:
        loseChannel(code);
        break;
    default:
        break;
    }
    return 0;
}

void NotifyPacket::onHead(int32_t status) {
    {
        std::lock_guard lock(mutex_);
        if (loginState_ != kWaiting)
            return;
        loginState_ = status == 200 ? kLoggedIn : KYVCODE_E_NETWORK_HTTP_ERROR + status;
    }
    stateChanged_.notify_all();
}

void NotifyPacket::onPart(const char* text, int32_t size) {
    {
        std::lock_guard lock(mutex_);
        if (loginState_ != kLoggedIn)
            return;
    }
    if (text == nullptr || size < 0)
        return;
    int32_t uid = uidOf(std::string_view(text, static_cast<size_t>(size)));
    if (uid < 0) {
        loseChannel(KYVCODE_E_NETWORK_MALFORMED_ANSWER);
        return;
    }
    if (uid == 0) {
        // A watchdog that fired meanwhile has closed the channel; its loss is on the way. A heartbeat goes no
        // further: the device's own notify handler does nothing with it, and a worker woken per heartbeat and
        // recorder would be most of an idle client's wake-ups.
        if (!watchdogFired_.load())
            noteHeartbeat();
        return;
    }
    ThreadPool::instance().postNotify(&device_, uid, text, size);
}

void NotifyPacket::loseChannel(int32_t code) {
    socket_->close();
    device_.loseLogin();
    device_.closeAllSockets();
    int32_t previous;
    {
        std::lock_guard lock(mutex_);
        previous = loginState_;
        if (previous != kWaiting && previous != kLoggedIn)
            return;
        loginState_ = code;
    }
    if (previous == kWaiting)
        stateChanged_.notify_all();
    else
        device_.postEvent(KYVCODE_M_NETWORK_ERROR, nullptr, code);
}

std::unique_ptr<platform::OneShotTimer> NotifyPacket::takeWatchdog() {
    std::lock_guard lock(watchdogMutex_);
    return std::move(watchdog_);
}

// A heartbeat only moves the due time on; the running timer looks at it when it fires, so that a heartbeat
// costs no timer of its own.
void NotifyPacket::noteHeartbeat() {
    const auto due = std::chrono::steady_clock::now() + watchdogPeriod();
    heartbeatDue_.store(due.time_since_epoch().count());
    std::lock_guard lock(watchdogMutex_);
    if (!closing_ && !watchdog_)
        armWatchdog(watchdogPeriod());
}

void NotifyPacket::armWatchdog(std::chrono::milliseconds due) {
    watchdog_ = platform::OneShotTimer::create(due, [this] { onWatchdog(); });
}

void NotifyPacket::onWatchdog() {
    const std::chrono::steady_clock::time_point due{std::chrono::steady_clock::duration(heartbeatDue_.load())};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    if (left.count() > 0) {
        // This callback's own timer, deleted after the lock is let go (deleting from within does not wait).
        std::unique_ptr<platform::OneShotTimer> firing;
        std::lock_guard lock(watchdogMutex_);
        if (closing_)
            return;
        firing = std::move(watchdog_);
        armWatchdog(left);
        return;
    }
    // Nothing of the packet is touched after the close: the loss it brings may delete it.
    watchdogFired_.store(true);
    socket_->close();
}

} // namespace Quor
