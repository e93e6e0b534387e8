#pragma once

// What a table's scene test needs beside the client fixture: a game-server link that keeps what the
// table sends, and looks at named nodes as a player sees them.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SceneLookups.h"
#include "engine/ui/Text.h"
#include "framework/scene/GameLink.h"
#include "kit/server/ServerSinks.h"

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

// A user at a chair of the table, as the connection would list him. Every answer but the name is
// read from his record, so a test shapes him by setting its fields.
class SeatedUser : public IUserItem {
public:
    SeatedUser(uint32_t id, uint16_t chair, std::string name = "u") : name_(std::move(name))
    {
        std::memset(&info_, 0, sizeof info_);
        info_.dwUserID = id;
        info_.dwGameID = id;
        info_.wChairID = chair;
        info_.cbUserStatus = kit::US_SIT;
        info_.cbGender = 1;
        std::strncpy(info_.szNickName, name_.c_str(), sizeof info_.szNickName - 1);
    }
    std::string GetNickName() const override { return name_; }
    uint32_t GetUserID() const override { return info_.dwUserID; }
    uint32_t GetGameID() const override { return info_.dwGameID; }
    uint32_t GetSpreaderID() const override { return info_.dwSpreaderID; }
    uint16_t GetTableID() const override { return info_.wTableID; }
    uint16_t GetChairID() const override { return info_.wChairID; }
    uint8_t GetUserStatus() const override { return info_.cbUserStatus; }
    int64_t GetUserScore() const override { return info_.lScore; }
    uint16_t GetFaceID() const override { return info_.wFaceID; }
    uint8_t GetGender() const override { return info_.cbGender; }
    tagUserInfo* GetUserInfo() override { return &info_; }
    tagUserInfo info_;

private:
    std::string name_;
};

// A player named after his chair, whose game id is not his user id, as the stand-in seats them.
inline std::unique_ptr<SeatedUser> chairPlayer(uint32_t id, uint16_t chair)
{
    auto u = std::make_unique<SeatedUser>(id, chair, "player" + std::to_string(chair));
    u->info_.dwGameID = id + 1000;
    u->info_.cbGender = 0;
    return u;
}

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
