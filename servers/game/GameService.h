#pragma once

// A stand-in game server for one kind id and server id (docs/protocol.md, "Game server"): logon,
// configuration, users and seats with stand-in players, ready, heartbeat, system strings and frame
// messages relayed to the table. The private rooms of main 10 are PrivateRooms.h's; the game
// messages of main 200 go to the kind's dealer (Dealer.h). Everything runs on the PacketServer's
// loop thread.

#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"
#include "servers/game/Dealer.h"
#include "servers/game/Scenario.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct GameConfig {
    uint16_t kindId = 0;
    uint16_t serverId = 0;
    uint16_t serverType = 8;  // 8: private-room server
    uint16_t port = 0;
    std::string name;  // UTF-8
    uint16_t tableCount = 16;
    uint16_t chairCount = 4;
    double heartbeatSeconds = 5;  // 0: no heartbeat
    double silenceSeconds = 30;   // a link silent this long is closed
    double voteSeconds = 60;      // a dismiss vote not answered by then dismisses the room
    double robotFillSeconds = 0;  // private rooms: stand-in players fill the empty chairs this long after the first sits; 0: never
    double robotThinkSeconds = 0.8;  // how long a stand-in player takes over a move
    std::string scenarioPath;     // empty: no game messages
};

namespace game {
inline constexpr uint16_t kNoChair = 0xFFFF;
inline constexpr std::size_t kLogonSize = 43;
inline constexpr std::size_t kUserInfoSize = 365;
inline constexpr std::size_t kPrivateInfoSize = 46;
inline constexpr std::size_t kCreateSize = 42;
inline constexpr std::size_t kDismissStateSize = 808;
inline constexpr std::size_t kTalkSize = 514;
inline constexpr std::size_t kGpsSize = 21;
inline constexpr uint8_t kStatusFree = 1, kStatusSitting = 2, kStatusReady = 3, kStatusPlaying = 5, kStatusOffline = 6;
inline constexpr uint32_t kRobotIdBase = 0x7F000000;
// Diamonds a private room costs its creator: one per step of the round-count index (0..3).
inline constexpr int64_t roomCost(uint8_t roundIndex) { return int64_t(roundIndex > 3 ? 3 : roundIndex) + 1; }
// Rounds a room lasts. The mahjong and zipai panels offer indexes 1 to 3 for 8, 16 and 24 rounds; the
// other families count from index 0.
inline constexpr uint32_t roundsFor(uint16_t kind, uint8_t roundIndex)
{
    const uint32_t i = roundIndex > 3 ? 3 : roundIndex;
    const bool fromOne = (kind >= 360 && kind <= 367) || kind == 415 || kind == 417;
    return fromOne ? 8u * (i ? i : 1u) : 8u * (i + 1u);
}
}  // namespace game

class PrivateRooms;

class GameService : public Service {
public:
    GameService(Store& store, PacketServer& server, GameConfig config);
    ~GameService() override;

    const GameConfig& config() const { return config_; }
    std::string linkName() const;
    // The game its tables play: a family's dealer, or a scenario file's (ScenarioDealer).
    void setDealer(std::shared_ptr<Dealer> dealer) { dealer_ = std::move(dealer); }
    bool setScenario(const std::string& path, std::string& error);
    void setScenario(Scenario s);

    void onOpen(Link& link) override;
    void onPacket(Link& link, const kit::PacketView& packet) override;
    void onClose(Link& link) override;
    void onTick(double now) override;
    double silenceSeconds() const override { return config_.silenceSeconds; }

    // The login server's 309: dissolves a room created for others by its creator, before any round.
    bool dissolveRoomForOthers(uint32_t number, uint32_t userId, std::string& why);

    // Looking at the state (tests, logs).
    struct SeatView {
        uint32_t userId = 0;
        bool robot = false;
        uint8_t status = 0;
        std::string nickname;
    };
    std::vector<SeatView> seats(uint16_t table) const;
    std::optional<uint16_t> tableOfRoom(uint32_t number) const;
    int mismatches() const { return dealer_ ? dealer_->mismatches() : 0; }

private:
    friend class PrivateRooms;
    struct Player {
        Account account;
        bool robot = false;
        uint64_t link = 0;  // 0: no link (a stand-in player, or offline)
        uint16_t table = game::kNoChair;
        uint16_t chair = game::kNoChair;
        uint8_t status = game::kStatusFree;
        uint8_t statusBeforeOffline = game::kStatusFree;
        bool heartbeat = true;
        double latitude = 0, longitude = 0;
        uint8_t gpsValid = 0;
        std::string ip = "127.0.0.1";
    };
    struct Table {
        std::vector<uint32_t> chairs;  // user id by chair, 0: empty
        uint32_t room = 0;
        bool playing = false;
        bool seatedFired = false;
    };
    class TableView;

    // main 1 to 4
    void logon(Link& link, const kit::PacketView& p);
    void sitDown(Player& pl, const kit::PacketView& p);
    void standUp(Player& pl);
    // main 100 and 200
    void frame(Player& pl, const kit::PacketView& p);
    void gameMessage(Player& pl, const kit::PacketView& p);

    Player* playerOf(const Link& link);
    bool send(const Player& pl, uint16_t main, uint16_t sub, const void* body = nullptr, std::size_t size = 0);
    void toTable(uint16_t table, uint16_t main, uint16_t sub, const void* body, std::size_t size);
    void systemText(const Player& pl, uint16_t type, const std::string& utf8, uint16_t sub = 0);
    void failure(const Player& pl, int32_t code, const std::string& utf8);
    std::vector<uint8_t> userInfo(const Player& pl) const;
    void sendStatus(const Player& pl);
    void seat(Player& pl, uint16_t table, uint16_t chair);
    void unseat(Player& pl, bool leave);
    void fillRobots(uint16_t table);
    void removeRobots(uint16_t table);
    void markReady(Player& pl);
    void startIfReady(uint16_t table);
    bool tableFull(const Table& t) const;
    std::optional<uint16_t> freeTable() const;

    void finishRound(uint16_t table, const std::vector<double>& scores, std::vector<uint8_t> replay);

    void fire(uint16_t table, Dealer::Event e);

    Store& store_;
    PacketServer& server_;
    GameConfig config_;
    std::shared_ptr<Dealer> dealer_;
    std::map<uint32_t, Player> players_;
    std::map<uint64_t, uint32_t> linkUser_;  // link id -> logged-on user id
    std::vector<Table> tables_;
    std::unique_ptr<PrivateRooms> rooms_;
    uint32_t nextRobot_ = game::kRobotIdBase;
    double now_ = 0;
    double lastBeat_ = 0;
};

}  // namespace standin
