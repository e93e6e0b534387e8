/*
 * Runs queued calls one at a time over one link and makes the link again when it is lost. start()
 * connects or goes straight to runNext(), which moves the oldest call into inFlight_; its send()
 * records the main and the deadline that onLinkPacket() and pollNet() check. A handler reached
 * through dispatch() ends the call with stop(). linkLost() puts an unfinished call back at the
 * front and leaves the retry to pollNet(), while giveUp() empties the queue and reports.
 */
#include "kit/server/CCallMission.h"

#include "engine/services/Log.h"

namespace {
CCallMission::FailureHook& failureHook()
{
    static CCallMission::FailureHook hook;
    return hook;
}
}  // namespace

void CCallMission::setFailureHook(FailureHook hook) { failureHook() = std::move(hook); }

void CCallMission::onMissionLinkFailed(int code)
{
    // The hook is copied before it runs, so it may call setFailureHook() without destroying the
    // function being executed.
    if (auto hook = failureHook()) hook(name_, code);
}

CCallMission::CCallMission(std::string name)
    : CCallMission(std::move(name), kit::loginServerHost(), kit::loginServerPort())
{
    followsSetting_ = true;
}

CCallMission::CCallMission(std::string name, std::string host, uint16_t port)
    : name_(std::move(name)), host_(std::move(host)), port_(port), link_(std::make_unique<kit::TcpLink>(this))
{
    kit::NetPoller::instance().add(this);
}

// pollNet() holds its own reference to alive_, so it can still read the false set here after this
// object is gone.
CCallMission::~CCallMission()
{
    *alive_ = false;
    kit::NetPoller::instance().remove(this);
    // Inside one of the link's own callbacks the link must outlive this call.
    kit::NetPoller::instance().retire(std::move(link_));
}

void CCallMission::setAddress(std::string host, uint16_t port)
{
    host_ = std::move(host);
    port_ = port;
    followsSetting_ = false;
}

void CCallMission::addLinkCallFun(LinkCall call) { queue_.push_back(std::move(call)); }

void CCallMission::addNetCall(NetCall handler, uint16_t sub, int main)
{
    handlers_.push_back({{sub, main}, std::move(handler)});
}

void CCallMission::start()
{
    if (isLinked()) {
        runNext();
        return;
    }
    // A connect under way reaches the queue through onLinkConnected(), and a pending retry
    // connects from pollNet(), so neither needs a second connect here.
    if (link_->state() == kit::TcpLink::State::Connecting || retryPending_) return;
    if (!queue_.empty() || inFlight_) connect();
}

void CCallMission::stop()
{
    inFlight_.reset();
    sentMain_.reset();
    failures_ = 0;
    if (queue_.empty()) {
        link_->close();
        return;
    }
    start();
}

bool CCallMission::send(uint16_t main, uint16_t sub, const void* data, std::size_t size)
{
    if (!isLinked()) {
        engine::log("%s: send %d/%d refused: not linked", name_.c_str(), main, sub);
        return false;
    }
    if (!link_->send(main, sub, data, size)) return false;
    sentMain_ = main;
    replyDeadline_ = kit::NetPoller::now() + kit::loginReplySeconds();
    return true;
}

void CCallMission::connect()
{
    if (followsSetting_) {
        host_ = kit::loginServerHost();
        port_ = kit::loginServerPort();
    }
    kit::NetPoller::instance().ensureHook();
    if (link_->connect(host_, port_, kit::NetPoller::now())) return;
    engine::log("%s: cannot connect to %s:%d: %s", name_.c_str(), host_.c_str(), port_, link_->lastError().c_str());
    linkLost(kit::kLinkConnectFailed);
}

void CCallMission::runNext()
{
    if (inFlight_ || queue_.empty()) return;
    inFlight_ = std::move(queue_.front());
    queue_.pop_front();
    sentMain_.reset();
    LinkCall call = *inFlight_;  // the call may stop or destroy this request
    call();
}

void CCallMission::onLinkConnected() { runNext(); }

void CCallMission::dropReply(const char* why)
{
    ++dropped_;
    engine::log("%s: reply dropped: %s", name_.c_str(), why);
}

void CCallMission::onLinkPacket(const kit::PacketView& packet)
{
    engine::log("Receive ClassName=%s, main=%d, sub=%d", name_.c_str(), packet.main, packet.sub);
    // After a send on main 1, a packet on main 2 is dropped here even if a handler is registered
    // for its sub.
    if (!inFlight_ || !sentMain_ || *sentMain_ != packet.main) {
        dropReply("not a reply to the call in flight");
        return;
    }
    dispatch(packet);
}

void CCallMission::dispatch(const kit::PacketView& packet)
{
    for (auto& [key, handler] : handlers_) {
        if (key.first != packet.sub || (key.second != kAnyMain && key.second != packet.main)) continue;
        // Set before the handler runs, because the handler may destroy this request, or its stop()
        // may send the next call, whose own deadline must stand.
        replyDeadline_ = kit::NetPoller::now() + kit::loginReplySeconds();
        NetCall h = handler;  // a handler may register others or destroy this request
        h(const_cast<uint8_t*>(packet.body), static_cast<int>(packet.size));
        return;
    }
    dropReply("no handler for its sub");
}

void CCallMission::onLinkError(int code, const std::string& why)
{
    engine::log("%s: link lost (%d: %s)", name_.c_str(), code, why.c_str());
    linkLost(code);
}

void CCallMission::linkLost(int code)
{
    if (inFlight_) {
        queue_.push_front(std::move(*inFlight_));
        inFlight_.reset();
    }
    sentMain_.reset();
    if (queue_.empty()) return;
    // With a limit of 3, the first and second loss ask for a retry and the third gives up. A
    // successful connect does not reset the count; stop() and giveUp() do.
    if (++failures_ >= kMaxLinkAttempts) {
        giveUp(code);
        return;
    }
    retryPending_ = true;  // never from inside the link's own callback
}

void CCallMission::giveUp(int code)
{
    // On a reply time-out the call is still in inFlight_ and is added here; after linkLost() it is
    // already back in queue_.
    engine::log("%s: gave up (%d) after %d attempts, %zu calls dropped", name_.c_str(), code, failures_,
                queue_.size() + (inFlight_ ? 1 : 0));
    link_->close();
    queue_.clear();
    inFlight_.reset();
    sentMain_.reset();
    failures_ = 0;
    retryPending_ = false;
    // Runs last, with the queue and counters already reset, since an override may destroy this
    // request or queue new calls.
    onMissionLinkFailed(code);
}

void CCallMission::pollNet(double now)
{
    auto alive = alive_;
    if (retryPending_) {
        // Cleared first, because a connect that fails at once may set it again through linkLost().
        retryPending_ = false;
        connect();
        if (!*alive) return;
    }
    if (link_) link_->poll(now);
    if (!*alive) return;
    if (inFlight_ && sentMain_ && now >= replyDeadline_) {
        engine::log("%s: no reply within %.1f s", name_.c_str(), kit::loginReplySeconds());
        giveUp(kit::kLinkReplyTimeout);
    }
}
