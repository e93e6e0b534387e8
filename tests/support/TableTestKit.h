#pragma once

// What a table's scene test needs beside the client fixture: a game-server link that keeps what the
// table sends, and looks at named nodes as a player sees them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/SceneLookups.h"
#include "engine/ui/Text.h"
#include "framework/scene/GameLink.h"

namespace qxtest {

// The game-server link as the table sees it; keeps what the table sends.
struct FakeLink : GameLink {
    struct Sent {
        uint16_t main, sub;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    int readies = 0;
    bool exists() const override { return true; }
    int send(uint16_t main, uint16_t sub, const void* data, int size) override
    {
        const auto* p = static_cast<const uint8_t*>(data);
        sent.push_back({main, sub, std::vector<uint8_t>(p, p + (p ? size : 0))});
        return 1;
    }
    bool sendReady() override { return ++readies, true; }
    bool standUp() override { return true; }
    IUserItem* meUserItem() const override { return nullptr; }
    IUserItem* tableUserItem(uint16_t) const override { return nullptr; }
    bool isPrivateServer() const override { return true; }
};

inline std::string textOf(const engine::Node* parent, const std::string& name)
{
    auto* t = engine::SceneLookups::descendant<engine::ui::Text>(parent, name);
    return t ? t->getString() : "<none>";
}

// Visible with every ancestor: what a player can see.
inline bool shownWithAncestors(const engine::Node* n)
{
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace qxtest
