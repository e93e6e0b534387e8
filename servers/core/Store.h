#pragma once

// The stand-in servers' data in SQLite: accounts and sessions now; rooms, deal records and replays
// are added beside them. A file keeps them across runs ("a room played today is replayed tomorrow");
// ":memory:" serves tests.

#include <cstdint>
#include <optional>
#include <string>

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

    // A fresh random session text for the game servers' logon, replacing the previous one.
    std::string newSession(uint32_t userId);
    bool checkSession(uint32_t userId, const std::string& session);

    void setHeldServer(uint32_t userId, uint32_t kindId, uint32_t serverId);
    bool addDiamonds(uint32_t userId, int64_t delta);

    sqlite3* db() { return db_; }

private:
    bool exec(const char* sql);
    std::optional<Account> accountWhere(const char* column, const std::string& value);

    sqlite3* db_ = nullptr;
    std::string error_;
};

std::string randomHex(std::size_t bytes);

}  // namespace standin
