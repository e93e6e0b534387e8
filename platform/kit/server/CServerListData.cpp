/*
 * Keeps game servers in a map ordered by id and applies each new list as a diff, telling an
 * optional sink what was inserted, updated or deleted. Dropped entries move to retired_ instead of
 * being freed, so raw pointers handed out earlier stay valid.
 */
#include "kit/server/CServerListData.h"

#include <set>

CGameServerItem* CServerListData::SearchGameServerByKind(uint16_t kindId, uint16_t serverType) const
{
    for (auto& [id, item] : items_)
        if (item->wKindID == kindId && item->wServerType == serverType) return item.get();
    return nullptr;
}

CGameServerItem* CServerListData::SearchGameServer(int serverId) const
{
    // Without the range check the cast would wrap: 65541 would find server 5.
    if (serverId < 0 || serverId > 0xFFFF) return nullptr;
    auto it = items_.find(static_cast<uint16_t>(serverId));
    return it == items_.end() ? nullptr : it->second.get();
}

std::vector<CGameServerItem*> CServerListData::servers() const
{
    std::vector<CGameServerItem*> out;
    for (auto& [id, item] : items_) out.push_back(item.get());
    return out;
}

void CServerListData::beginUpdate() { seen_.clear(); }

void CServerListData::upsert(const CGameServerItem& entry)
{
    seen_[entry.wServerID] = true;
    auto& slot = items_[entry.wServerID];
    if (!slot) {
        slot = std::make_unique<CGameServerItem>(entry);
        if (sink_) sink_->OnGameItemInsert(slot.get());
        return;
    }
    *slot = entry;
    if (sink_) sink_->OnGameItemUpdate(slot.get());
}

void CServerListData::finishUpdate()
{
    // Only kinds that still have a server are collected, so a kind whose last server went gets no
    // OnGameKindFinish.
    std::set<uint16_t> kinds;
    for (auto it = items_.begin(); it != items_.end();) {
        if (seen_.count(it->first)) {
            kinds.insert(it->second->wKindID);
            ++it;
            continue;
        }
        if (sink_) sink_->OnGameItemDelete(it->second.get());
        retired_.push_back(std::move(it->second));
        it = items_.erase(it);
    }
    seen_.clear();
    if (!sink_) return;
    for (uint16_t k : kinds) sink_->OnGameKindFinish(k);
    sink_->OnGameItemFinish();
}

void CServerListData::clear()
{
    // Entries are retired without any OnGameItemDelete call.
    for (auto& [id, item] : items_) retired_.push_back(std::move(item));
    items_.clear();
    seen_.clear();
}
