#pragma once

// The stand-in servers' data in SQLite: accounts and sessions now; rooms, deal records and replays
// are added beside them. A file keeps them across runs ("a room played today is replayed tomorrow");
// ":memory:" serves tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace standin {

struct Account {
    uint32_t userId = 0;
    uint32_t gameId = 0;
    uint32_t spreaderId = 0;
    uint32_t experience = 0;
    int64_t score = 0;
    int64_t diamonds = 0;
    uint16_t faceId = 0;
    uint8_t gender = 0;
    std::string account;
    std::string nickname;  // UTF-8
    std::string headUrl;
    std::string unionId;
    uint32_t heldKindId = 0;  // the game server still holding the user, if any
    uint32_t heldServerId = 0;
};

// One private room as the game servers keep it; seats and totals are by chair.
struct RoomRecord {
    uint32_t number = 0;  // six digits
    uint16_t kindId = 0;
    uint16_t serverId = 0;
    uint32_t creator = 0;
    uint32_t clubId = 0;
    bool forOthers = false;  // created for somebody else (sub 414)
    uint8_t gameType = 0;
    uint8_t payType = 0;
    uint8_t option = 0;
    uint32_t rule = 0;
    uint32_t totalRounds = 0;
    uint32_t playedRounds = 0;
    int state = 0;  // 0 waiting, 1 under way, 2 ended
    int64_t createdAt = 0;  // Unix seconds
    std::vector<uint32_t> seats;  // user id by chair, 0 for an empty chair
    std::vector<double> totals;   // total score by chair
};

struct DealRecord {
    int64_t id = 0;
    uint32_t room = 0;
    uint32_t index = 0;  // 1 for the first deal of the room
    int64_t playedAt = 0;
    std::vector<double> scores;  // by chair
    std::vector<uint8_t> replay;
};

// What the user services of main 3 change beside the account itself.
struct Profile {
    std::string phone;
    std::string channel;
    std::string address;
    std::string ip = "127.0.0.1";
    double latitude = 0;
    double longitude = 0;
    uint8_t gpsValid = 0;
};

class Store {
public:
    explicit Store(const std::string& path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool ok() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    std::optional<Account> accountByName(const std::string& account);
    std::optional<Account> accountByUserId(uint32_t userId);
    std::optional<Account> accountByGameId(uint32_t gameId);

    // New accounts start with the diamonds given; the game id is a six-digit number of its own.
    std::optional<Account> createAccount(const std::string& account, const std::string& password,
                                         const std::string& nickname, const std::string& unionId, uint8_t gender,
                                         int64_t diamonds);
    bool checkPassword(uint32_t userId, const std::string& password);
    // The same in steps, so the slow hash can run off the loop thread: the salt and hash kept, a new
    // account from a hash made elsewhere (null when the name is taken by then).
    struct PasswordRecord {
        std::string salt, hash;
    };
    std::optional<PasswordRecord> passwordRecord(uint32_t userId);
    std::optional<Account> createAccountHashed(const std::string& account, const PasswordRecord& password,
                                               const std::string& nickname, const std::string& unionId, uint8_t gender,
                                               int64_t diamonds);
    // PBKDF2-HMAC-SHA256: pure, callable from any thread.
    static std::string hashPassword(const std::string& password, const std::string& salt);
    static bool sameHash(const std::string& a, const std::string& b);

    // A fresh random session text for the game servers' logon, replacing the previous one.
    std::string newSession(uint32_t userId);
    bool checkSession(uint32_t userId, const std::string& session);

    void setHeldServer(uint32_t userId, uint32_t kindId, uint32_t serverId);
    bool addDiamonds(uint32_t userId, int64_t delta);
    // Points for diamonds in one step: nothing changes unless the account holds the points.
    bool exchangeExperience(uint32_t userId, uint32_t points, int64_t diamonds);
    // Diamonds from one account to another in one statement: nothing moves unless both accounts
    // exist, they differ, the amount is above 0 and the giver holds it.
    bool giveDiamonds(uint32_t fromUserId, uint32_t toUserId, int64_t diamonds);
    bool addScore(uint32_t userId, int64_t delta);

    // A six-digit room number no waiting or running room uses (0 when the store is broken).
    uint32_t freshRoomNumber();
    bool saveRoom(const RoomRecord& room);  // insert or replace by number
    std::optional<RoomRecord> roomByNumber(uint32_t number);
    // Rooms a user created for others that have not ended, oldest first.
    std::vector<RoomRecord> roomsCreatedForOthers(uint32_t creator);
    // Every room that was not ended (the game servers take them back after a restart).
    std::vector<RoomRecord> openRooms(uint16_t kindId, uint16_t serverId);
    // Rooms with at least one played round that the user sat in, newest first (0 kind: any kind;
    // 0 user: anybody's, a club's whole list).
    std::vector<RoomRecord> playedRooms(uint32_t userId, uint16_t kindId, uint32_t clubId, std::size_t limit);
    std::optional<DealRecord> dealById(int64_t id);
    int64_t addDeal(const DealRecord& deal);
    std::vector<DealRecord> dealsOfRoom(uint32_t room);

    bool setProfileText(uint32_t userId, const std::string& nickname, const std::string& headUrl, uint8_t gender);
    Profile profile(uint32_t userId);
    bool saveProfile(uint32_t userId, const Profile& p);
    bool setSpreader(uint32_t userId, uint32_t spreaderId);

    sqlite3* db() { return db_; }

private:
    bool exec(const char* sql);
    std::optional<Account> accountWhere(const char* column, const std::string& value);

    sqlite3* db_ = nullptr;
    std::string error_;
};

std::string randomHex(std::size_t bytes);

}  // namespace standin
