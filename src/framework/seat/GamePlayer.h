#pragma once

// Base of every game's seat. A seat stands for one user at the table and answers everything about that
// user from the connection's user item; with no item attached every getter answers 0, "" or null.
//
// Seats are owned by their game scene (GameBase), which destroys each exactly once; a game never
// deletes a seat itself.

#include <cstdint>
#include <string>

#include "kit/server/ServerSinks.h"

namespace engine { class Node; }
struct CMD_GR_C_TableTalk;

class GamePlayer {
public:
    explicit GamePlayer(IUserItem* user = nullptr) : m_pUserItem(user) {}
    virtual ~GamePlayer() = default;
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    virtual engine::Node* getHeadNode() { return nullptr; }
    virtual void PlayerEnter() {}
    virtual void PlayerLeave() {}
    virtual void upPlayerInfo(bool all) { (void)all; }
    virtual void upPlayerState() {}
    virtual void showTalkState(CMD_GR_C_TableTalk* talk) { (void)talk; }
    // True while this seat shows a quick phrase.
    virtual bool isTalkStringViable() { return false; }

    void setUserItem(IUserItem* user) { m_pUserItem = user; }
    IUserItem* getUserItem(bool unused = false) const
    {
        (void)unused;
        return m_pUserItem;
    }

    uint16_t GetTableID() const;
    uint16_t GetChairID() const;
    uint8_t GetUserStatus() const;
    int64_t GetUserScore() const;
    uint16_t GetFaceID() const;
    uint8_t GetGender() const;
    uint32_t GetUserID() const;
    uint32_t GetGameID() const;
    uint32_t GetDwSpreaderID() const;
    std::string GetNickName() const;  // UTF-8
    std::string GetHeadHttp() const;
    tagUserInfo* GetUserInfo() const;
    double getLatitude() const;
    double getLangtitude() const;
    uint8_t bGpsValidate() const;

protected:
    int m_iReserved = 0;

private:
    IUserItem* m_pUserItem;
};
