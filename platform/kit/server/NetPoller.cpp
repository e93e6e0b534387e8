#include "kit/server/NetPoller.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace kit {

NetPoller& NetPoller::instance()
{
    static NetPoller poller;
    return poller;
}

void NetPoller::add(NetPollable* p)
{
    if (std::find(items_.begin(), items_.end(), p) == items_.end()) items_.push_back(p);
    ensureHook();
}

void NetPoller::remove(NetPollable* p)
{
    auto it = std::find(items_.begin(), items_.end(), p);
    if (it == items_.end()) return;
    if (polling_)
        *it = nullptr;
    else
        items_.erase(it);
}

void NetPoller::retire(std::unique_ptr<TcpLink> link)
{
    if (!link) return;
    link->close();
    if (polling_)
        retired_.push_back(std::move(link));
    // else: not inside a callback, the link dies here
}

void NetPoller::ensureHook()
{
    // Adding a key again replaces it, so this also covers an engine made after the kit's objects.
    if (auto* e = engine::Engine::instance())
        e->addFrameHook("kit.net", [](double) { NetPoller::instance().pollAll(NetPoller::now()); }, kIdlePoll);
}

void NetPoller::pollAll(double now)
{
    if (polling_) return;
    polling_ = true;
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i]) items_[i]->pollNet(now);
    polling_ = false;
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    retired_.clear();
    // With no link left there is nothing to read: a waiting host need not wake for it.
    if (items_.empty())
        if (auto* e = engine::Engine::instance()) e->removeFrameHook("kit.net");
}

double NetPoller::now()
{
    auto* e = engine::Engine::instance();
    return e ? e->clock().monotonicSeconds() : 0.0;
}

}  // namespace kit
