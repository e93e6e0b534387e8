/*
 * Keeps the registered game entries together with the table object built for each. add() checks an
 * entry before it gets a slot, so the code behind the lookups can count on create and kernel being
 * set and on a kind leading to one slot. Kind lookups go through slotOf(), a linear walk in
 * registration order. obtain() builds a table on the first request and hands out the same one
 * until clear().
 */
#include "framework/registry/GameRegistry.h"

#include <algorithm>

#include "framework/registry/GameKinds.h"

namespace QX {

GameRegistry& GameRegistry::instance()
{
    static GameRegistry registry;
    return registry;
}

namespace {
bool agreesWithKindTable(const GameEntry& e)
{
    for (uint16_t k : e.kinds) {
        const GameKind* row = GameKinds::find(k);
        if (!row) continue;
        if (e.players != 0 && e.players != row->players) return false;
        if (e.version != 0 && e.version != row->version) return false;
        if (!e.name.empty() && e.name != row->name) return false;
    }
    return true;
}
}  // namespace

bool GameRegistry::add(GameEntry entry)
{
    if (!entry.create || !entry.kernel || entry.kinds.empty()) return false;
    if (!agreesWithKindTable(entry)) return false;
    for (uint16_t k : entry.kinds)
        if (slotOf(k)) return false;
    auto slot = std::make_unique<Slot>();
    slot->entry = std::move(entry);
    // Each slot has its own allocation, so an entry address handed out by find() survives the
    // growth of the vector; clear() ends it.
    slots_.push_back(std::move(slot));
    return true;
}

void GameRegistry::clear() { slots_.clear(); }

const GameRegistry::Slot* GameRegistry::slotOf(uint16_t kindId) const
{
    for (const auto& s : slots_)
        if (std::find(s->entry.kinds.begin(), s->entry.kinds.end(), kindId) != s->entry.kinds.end()) return s.get();
    return nullptr;
}

const GameEntry* GameRegistry::find(uint16_t kindId) const
{
    const Slot* s = slotOf(kindId);
    return s ? &s->entry : nullptr;
}

const GameEntry* GameRegistry::findBySoundFamily(int soundFamily) const
{
    for (const auto& s : slots_)
        if (s->entry.soundFamily == soundFamily && s->entry.phraseSound) return &s->entry;
    return nullptr;
}

engine::Node* GameRegistry::existing(uint16_t kindId) const
{
    const Slot* s = slotOf(kindId);
    return s ? s->table.get() : nullptr;
}

engine::Node* GameRegistry::obtain(uint16_t kindId, bool* made)
{
    if (made) *made = false;
    auto* s = const_cast<Slot*>(slotOf(kindId));
    if (!s) return nullptr;
    if (!s->table) {
        s->table = s->entry.create();
        // A create() that gives null leaves the slot without a table: made stays false and the
        // next call tries again.
        if (made) *made = s->table != nullptr;
    }
    return s->table.get();
}

void GameRegistry::forEachTable(const std::function<void(const GameEntry&, engine::Node*)>& fn) const
{
    for (const auto& s : slots_)
        if (s->table) fn(s->entry, s->table.get());
}

}  // namespace QX
