#include "kit/server/CCallMission.h"

#include "engine/services/Log.h"

CCallMission::CCallMission(std::string name, std::string host, uint16_t port)
    : name_(std::move(name)), host_(std::move(host)), port_(port), link_(std::make_unique<kit::TcpLink>(this))
{
    kit::NetPoller::instance().add(this);
}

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
}

void CCallMission::addLinkCallFun(LinkCall call) { queue_.push_back(std::move(call)); }

void CCallMission::addNetCall(NetCall handler, uint16_t sub) { handlers_.emplace_back(sub, std::move(handler)); }

void CCallMission::start()
{
    if (isLinked()) {
        runNext();
        return;
    }
    if (link_->state() == kit::TcpLink::State::Connecting || retryPending_) return;
    if (!queue_.empty() || inFlight_) connect();
}

void CCallMission::stop()
{
    inFlight_.reset();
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
    return link_->send(main, sub, data, size);
}

void CCallMission::connect()
{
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
    LinkCall call = *inFlight_;  // the call may stop or destroy this request
    call();
}

void CCallMission::onLinkConnected() { runNext(); }

void CCallMission::onLinkPacket(const kit::PacketView& packet)
{
    engine::log("Receive ClassName=%s, main=%d, sub=%d", name_.c_str(), packet.main, packet.sub);
    for (auto& [sub, handler] : handlers_) {
        if (sub != packet.sub) continue;
        NetCall h = handler;  // a handler may register others or destroy this request
        h(const_cast<uint8_t*>(packet.body), static_cast<int>(packet.size));
        return;
    }
    engine::log("%s: no handler for %d/%d, ignored", name_.c_str(), packet.main, packet.sub);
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
    if (queue_.empty()) return;
    if (++failures_ >= kMaxLinkAttempts) {
        giveUp(code);
        return;
    }
    retryPending_ = true;  // never from inside the link's own callback
}

void CCallMission::giveUp(int code)
{
    engine::log("%s: no link after %d attempts, %zu calls dropped", name_.c_str(), failures_, queue_.size());
    queue_.clear();
    failures_ = 0;
    retryPending_ = false;
    onMissionLinkFailed(code);
}

void CCallMission::pollNet(double now)
{
    auto alive = alive_;
    if (retryPending_) {
        retryPending_ = false;
        connect();
        if (!*alive) return;
    }
    if (link_) link_->poll(now);
}
