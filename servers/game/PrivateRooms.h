#pragma once

// The private rooms of a room-card game server (main 10): creating for oneself, for others or for a
// club, joining by number, the dismiss vote, leaving and being asked to leave, the rounds a room
// counts and its end. The game server keeps links, seats and tables and tells the rooms what
// happens at a table; the rooms keep their records in the store.

#include "servers/game/GameService.h"

#include <map>

namespace standin {

class PrivateRooms {
public:
    using Player = GameService::Player;
    using Table = GameService::Table;
    struct Room {
        RoomRecord record;
        uint16_t table = 0;
        bool voting = false;
        double voteEnds = 0;
        std::vector<int> votes;  // by chair: -1 none, 0 refused, 1 agreed
        double fillAt = 0;
        int64_t paid = 0;
    };

    explicit PrivateRooms(GameService& server) : g_(server) {}

    // Rooms an earlier run left open: untouched rooms made for others are taken back, the others closed.
    void restore();
    void command(Player& pl, const kit::PacketView& p);
    void onTick(double now);

    // What happens at a table, as the game server tells it.
    void seatTaken(uint16_t table, uint16_t chair, uint32_t userId);
    void tableChanged(uint16_t table);
    void roundStarted(uint16_t table);
    void roundFinished(uint16_t table, const std::vector<double>& scores, std::vector<uint8_t> replay);
    const RoomRecord* recordAt(uint16_t table) const;

    Room* roomOf(const Player& pl);
    std::vector<uint8_t> roomInfo(const Room& r) const;
    void leaveRoom(Room& r, Player& pl);
    bool dissolveForOthers(uint32_t number, uint32_t userId, std::string& why);
    std::optional<uint16_t> tableOf(uint32_t number) const;

private:
    Room* roomAt(uint16_t table);
    void createRoom(Player& pl, const uint8_t* create, std::size_t size, uint32_t clubId, bool forOthers);
    void joinRoom(Player& pl, uint32_t number);
    void dismissVote(Player& pl, uint8_t first, uint8_t second);
    void leaveOrKick(Player& pl, uint32_t target);
    void sendRoomInfo(const Room& r);
    void sendDismissState(const Room& r);
    void endRoom(Room& r, bool refund);

    GameService& g_;
    std::map<uint32_t, Room> rooms_;
};

}  // namespace standin
