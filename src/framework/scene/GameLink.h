#pragma once

// What a game scene uses of the game-server connection. The scenes reach the connection only
// through this, so a test drives a scene with a fake link and reads back every record it sends.
// The default link is the kit's connection of the moment (CServerItem::get()).

#include <cstdint>

class IUserItem;

class GameLink {
public:
    virtual ~GameLink() = default;
    // Whether a connection object exists at all.
    virtual bool exists() const = 0;
    // The connection's result (1 sent, 0 refused).
    virtual int send(uint16_t main, uint16_t sub, const void* data, int size) = 0;
    // Main 100 sub 2; the connection sends it only with an own user item.
    virtual bool sendReady() = 0;
    virtual bool standUp() = 0;
    virtual IUserItem* meUserItem() const = 0;
    // The user on a chair of the own table; null for an empty chair.
    virtual IUserItem* tableUserItem(uint16_t chair) const = 0;
    // The connected server is a private-room server.
    virtual bool isPrivateServer() const = 0;

    // The link the scenes use: the one set, else the kit's connection.
    static GameLink& current();
    // Null puts the kit's connection back.
    static void setCurrent(GameLink* link);
};
