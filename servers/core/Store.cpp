#include "servers/core/Store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>

namespace standin {

namespace {

constexpr int kHashRounds = 4096;

std::string toHex(const unsigned char* p, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (std::size_t i = 0; i < n; ++i) {
        s[2 * i] = digits[p[i] >> 4];
        s[2 * i + 1] = digits[p[i] & 15];
    }
    return s;
}

std::string hashPassword(const std::string& password, const std::string& salt)
{
    unsigned char out[32];
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      int(salt.size()), kHashRounds, EVP_sha256(), sizeof out, out);
    return toHex(out, sizeof out);
}

// Constant-time compare, so a wrong password takes as long as a right one.
bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    unsigned char d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement& bind(int i, const std::string& v)
    {
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t v)
    {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    bool step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    int64_t i64(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col)
    {
        auto p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, col))) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

constexpr const char* kAccountColumns =
    "user_id, game_id, spreader_id, experience, score, diamonds, face_id, gender, account, nickname, head_url, "
    "union_id, held_kind, held_server";

}  // namespace

std::string randomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), int(bytes));
    return toHex(reinterpret_cast<const unsigned char*>(raw.data()), bytes);
}

Store::Store(const std::string& path)
{
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        error_ = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    bool made = exec("PRAGMA journal_mode=WAL") &&
                exec("CREATE TABLE IF NOT EXISTS accounts ("
                     " user_id INTEGER PRIMARY KEY AUTOINCREMENT, game_id INTEGER UNIQUE, account TEXT UNIQUE NOT NULL,"
                     " salt TEXT NOT NULL, password_hash TEXT NOT NULL, session TEXT NOT NULL DEFAULT '',"
                     " nickname TEXT NOT NULL DEFAULT '', head_url TEXT NOT NULL DEFAULT '',"
                     " union_id TEXT NOT NULL DEFAULT '', gender INTEGER NOT NULL DEFAULT 0,"
                     " face_id INTEGER NOT NULL DEFAULT 0, spreader_id INTEGER NOT NULL DEFAULT 0,"
                     " experience INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0,"
                     " diamonds INTEGER NOT NULL DEFAULT 0, held_kind INTEGER NOT NULL DEFAULT 0,"
                     " held_server INTEGER NOT NULL DEFAULT 0)") &&
                // User ids start high enough to look like the real ones in the logs.
                exec("INSERT OR IGNORE INTO sqlite_sequence(name, seq) SELECT 'accounts', 10000 "
                     "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = 'accounts')");
    if (!made) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Store::~Store() { sqlite3_close(db_); }

bool Store::exec(const char* sql)
{
    char* msg = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        error_ = msg ? msg : "sqlite error";
        std::fprintf(stderr, "standin store: %s\n", error_.c_str());
        sqlite3_free(msg);
        return false;
    }
    return true;
}

std::optional<Account> Store::accountWhere(const char* column, const std::string& value)
{
    if (!db_) return std::nullopt;
    std::string sql = std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE " + column + " = ?";
    Statement q(db_, sql.c_str());
    q.bind(1, value);
    if (!q.step()) return std::nullopt;
    Account a;
    a.userId = uint32_t(q.i64(0));
    a.gameId = uint32_t(q.i64(1));
    a.spreaderId = uint32_t(q.i64(2));
    a.experience = uint32_t(q.i64(3));
    a.score = q.i64(4);
    a.diamonds = q.i64(5);
    a.faceId = uint16_t(q.i64(6));
    a.gender = uint8_t(q.i64(7));
    a.account = q.text(8);
    a.nickname = q.text(9);
    a.headUrl = q.text(10);
    a.unionId = q.text(11);
    a.heldKindId = uint32_t(q.i64(12));
    a.heldServerId = uint32_t(q.i64(13));
    return a;
}

std::optional<Account> Store::accountByName(const std::string& account) { return accountWhere("account", account); }
std::optional<Account> Store::accountByUserId(uint32_t id) { return accountWhere("user_id", std::to_string(id)); }
std::optional<Account> Store::accountByGameId(uint32_t id) { return accountWhere("game_id", std::to_string(id)); }

std::optional<Account> Store::createAccount(const std::string& account, const std::string& password,
                                            const std::string& nickname, const std::string& unionId, uint8_t gender,
                                            int64_t diamonds)
{
    if (!db_ || account.empty() || accountByName(account)) return std::nullopt;
    std::string salt = randomHex(16);
    Statement ins(db_,
                  "INSERT INTO accounts (account, salt, password_hash, nickname, union_id, gender, diamonds) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, account).bind(2, salt).bind(3, hashPassword(password, salt)).bind(4, nickname).bind(5, unionId);
    ins.bind(6, int64_t(gender)).bind(7, diamonds);
    if (!ins.run()) return std::nullopt;
    int64_t userId = sqlite3_last_insert_rowid(db_);
    // A six-digit game id derived from the user id keeps ids unique without a retry loop.
    Statement gid(db_, "UPDATE accounts SET game_id = ? WHERE user_id = ?");
    gid.bind(1, int64_t(100000 + (userId * 7919) % 900000)).bind(2, userId);
    gid.run();
    return accountByUserId(uint32_t(userId));
}

bool Store::checkPassword(uint32_t userId, const std::string& password)
{
    if (!db_) return false;
    Statement q(db_, "SELECT salt, password_hash FROM accounts WHERE user_id = ?");
    q.bind(1, int64_t(userId));
    if (!q.step()) return false;
    return sameText(hashPassword(password, q.text(0)), q.text(1));
}

std::string Store::newSession(uint32_t userId)
{
    std::string session = randomHex(16);
    Statement q(db_, "UPDATE accounts SET session = ? WHERE user_id = ?");
    q.bind(1, session).bind(2, int64_t(userId));
    return q.run() ? session : std::string();
}

bool Store::checkSession(uint32_t userId, const std::string& session)
{
    if (!db_ || session.empty()) return false;
    Statement q(db_, "SELECT session FROM accounts WHERE user_id = ?");
    q.bind(1, int64_t(userId));
    return q.step() && sameText(q.text(0), session);
}

void Store::setHeldServer(uint32_t userId, uint32_t kindId, uint32_t serverId)
{
    Statement q(db_, "UPDATE accounts SET held_kind = ?, held_server = ? WHERE user_id = ?");
    q.bind(1, int64_t(kindId)).bind(2, int64_t(serverId)).bind(3, int64_t(userId));
    q.run();
}

bool Store::addDiamonds(uint32_t userId, int64_t delta)
{
    Statement q(db_, "UPDATE accounts SET diamonds = diamonds + ? WHERE user_id = ? AND diamonds + ? >= 0");
    q.bind(1, delta).bind(2, int64_t(userId)).bind(3, delta);
    return q.run() && sqlite3_changes(db_) == 1;
}

}  // namespace standin
