/*
 * Routes scene calls to the kit's connection unless another link is set. The connection is looked
 * up anew on each call and never stored, so one replaced or gone between calls leaves no stale
 * pointer here.
 */
#include "framework/scene/GameLink.h"

#include "kit/server/CServerItem.h"

namespace {

class ServerItemLink : public GameLink {
public:
    bool exists() const override { return CServerItem::get() != nullptr; }
    int send(uint16_t main, uint16_t sub, const void* data, int size) override
    {
        CServerItem* item = CServerItem::get();
        // 0 also stands for no connection; exists() tells that apart from a refused send.
        return item ? item->SendSocketData(main, sub, data, size) : 0;
    }
    bool sendReady() override
    {
        CServerItem* item = CServerItem::get();
        return item && item->SendUserReady();
    }
    bool standUp() override
    {
        CServerItem* item = CServerItem::get();
        return item && item->PerformStandUpAction();
    }
    IUserItem* meUserItem() const override
    {
        CServerItem* item = CServerItem::get();
        return item ? item->GetMeUserItem() : nullptr;
    }
    IUserItem* tableUserItem(uint16_t chair) const override
    {
        CServerItem* item = CServerItem::get();
        return item ? item->GetTableUserItem(chair) : nullptr;
    }
    bool isPrivateServer() const override
    {
        CServerItem* item = CServerItem::get();
        return item && item->GetServerAttribute().wServerType == kit::kPrivateServerType;
    }
};

ServerItemLink gKitLink;
// Not owned: a set link must stay alive until setCurrent() replaces or clears it.
GameLink* gLink = nullptr;

}  // namespace

GameLink& GameLink::current() { return gLink ? *gLink : gKitLink; }
void GameLink::setCurrent(GameLink* link) { gLink = link; }
