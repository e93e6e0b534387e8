/*
 * Keeps accounts, sessions, rooms, deals and profiles in one SQLite database and turns its rows
 * into plain structs. The constructor opens the database and creates the tables; if that fails db_
 * is null and ok() reports it. A typical call prepares a Statement on the shared connection, binds
 * values, steps it, and lets it be finalized on return. Passwords and session texts are stored as
 * hashes. Diamond and experience limits are tested inside the SQL, so no other statement can come
 * between the test and the write.
 */
#include "servers/core/Store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <sstream>

namespace standin {

namespace {

// Stored records hold the salt and the hash but not this count, so changing it makes the passwords
// already stored fail checkPassword.
constexpr int kHashRounds = 4096;

// Two digits per byte, high half first: 0x4e becomes "4e" and 32 bytes become 64 characters.
// Stored hashes are compared as text, so a switch to upper case would stop the old ones from
// matching.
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

// Session texts are 128 random bits: a plain SHA-256 keeps a stolen database from logging anybody on,
// and needs no salt or rounds.
std::string hashSession(const std::string& session)
{
    unsigned char out[32];
    unsigned int n = 0;
    EVP_Digest(session.data(), session.size(), out, &n, EVP_sha256(), nullptr);
    return toHex(out, n);
}

// Constant-time compare, so a wrong password takes as long as a right one.
bool sameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    unsigned char d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d |= static_cast<unsigned char>(a[i] ^ b[i]);
    return d == 0;
}

// Owns one prepared statement for the length of a scope. A failed prepare leaves stmt_ null: binds
// then do nothing and step and run return false, so callers test one result at the end. The column
// readers have no such check and may be used only after step has returned true. Parameters count
// from 1, columns from 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement& bind(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers bind temporaries
        // such as hashSession(session), which are gone before the statement is stepped.
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int i, int64_t v)
    {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Statement& bind(int i, double v)
    {
        if (stmt_) sqlite3_bind_double(stmt_, i, v);
        return *this;
    }
    Statement& blob(int i, const std::vector<uint8_t>& v)
    {
        if (stmt_) sqlite3_bind_blob(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    double f64(int col) { return sqlite3_column_double(stmt_, col); }
    std::vector<uint8_t> bytes(int col)
    {
        auto p = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, col));
        return p ? std::vector<uint8_t>(p, p + sqlite3_column_bytes(stmt_, col)) : std::vector<uint8_t>();
    }
    // True while there is a row to read; run is the counterpart for statements that return none.
    // An UPDATE that matched no row still finishes, and run calls that a success, hence the
    // sqlite3_changes tests further down.
    bool step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    bool run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    int64_t i64(int col) { return sqlite3_column_int64(stmt_, col); }
    std::string text(int col)
    {
        // A SQL NULL is read as an empty string. The length is asked after the text, since
        // fetching the text may convert the value and change its byte count.
        auto p = sqlite3_column_text(stmt_, col);
        return p ? std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, col))) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Seats and scores are kept as space-separated text: small, readable in the sqlite shell.
template <typename T>
std::string joinValues(const std::vector<T>& v)
{
    std::ostringstream out;
    for (std::size_t i = 0; i < v.size(); ++i) out << (i ? " " : "") << v[i];
    return out.str();
}

// Reading stops at the first token that does not parse as T and keeps the values before it; an
// empty text gives an empty vector.
template <typename T>
std::vector<T> splitValues(const std::string& s)
{
    std::vector<T> v;
    std::istringstream in(s);
    T x;
    while (in >> x) v.push_back(x);
    return v;
}

// The order is a contract: readRoom reads these columns by position, 0 to 15, and saveRoom binds
// its 16 parameters in the same order. A new column has to be added in all three places.
constexpr const char* kRoomColumns =
    "number, kind_id, server_id, creator, club_id, for_others, game_type, pay_type, option_byte, rule, total_rounds,"
    " played_rounds, state, created_at, seats, totals";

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
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same. The message belongs to that connection, so it is copied first.
        error_ = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        sqlite3_close(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_busy_timeout(db_, 2000);
    // The chain stops at the first failure, with its message in error_. IF NOT EXISTS leaves a
    // table found in the file as it is, so a column added to this text does not reach an older
    // database. The sequence row comes last because sqlite_sequence exists once an AUTOINCREMENT
    // table has been created. On a new file it makes the first user id 10001; on later starts the
    // existing row keeps its count.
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
                exec("CREATE TABLE IF NOT EXISTS rooms ("
                     " number INTEGER PRIMARY KEY, kind_id INTEGER NOT NULL, server_id INTEGER NOT NULL,"
                     " creator INTEGER NOT NULL, club_id INTEGER NOT NULL DEFAULT 0, for_others INTEGER NOT NULL DEFAULT 0,"
                     " game_type INTEGER NOT NULL DEFAULT 0, pay_type INTEGER NOT NULL DEFAULT 0,"
                     " option_byte INTEGER NOT NULL DEFAULT 0, rule INTEGER NOT NULL DEFAULT 0,"
                     " total_rounds INTEGER NOT NULL DEFAULT 0, played_rounds INTEGER NOT NULL DEFAULT 0,"
                     " state INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL DEFAULT 0,"
                     " seats TEXT NOT NULL DEFAULT '', totals TEXT NOT NULL DEFAULT '')") &&
                exec("CREATE TABLE IF NOT EXISTS deals ("
                     " id INTEGER PRIMARY KEY AUTOINCREMENT, room INTEGER NOT NULL, deal_index INTEGER NOT NULL,"
                     " played_at INTEGER NOT NULL, scores TEXT NOT NULL DEFAULT '', replay BLOB)") &&
                exec("CREATE TABLE IF NOT EXISTS profiles ("
                     " user_id INTEGER PRIMARY KEY, phone TEXT NOT NULL DEFAULT '', channel TEXT NOT NULL DEFAULT '',"
                     " address TEXT NOT NULL DEFAULT '', ip TEXT NOT NULL DEFAULT '127.0.0.1',"
                     " latitude REAL NOT NULL DEFAULT 0, longitude REAL NOT NULL DEFAULT 0,"
                     " gps_valid INTEGER NOT NULL DEFAULT 0)") &&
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

// The column name becomes part of the SQL text, so it has to be a fixed name from the code, not
// input; the value is bound. Ids are passed as text, and SQLite converts them for the comparison
// because their columns are declared INTEGER.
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

std::string Store::hashPassword(const std::string& password, const std::string& salt)
{
    unsigned char out[32];
    // The salt is used as the hex text itself. Decoding it to bytes first would give a different
    // hash for the same password.
    PKCS5_PBKDF2_HMAC(password.data(), int(password.size()), reinterpret_cast<const unsigned char*>(salt.data()),
                      int(salt.size()), kHashRounds, EVP_sha256(), sizeof out, out);
    return toHex(out, sizeof out);
}

bool Store::sameHash(const std::string& a, const std::string& b) { return sameText(a, b); }

std::optional<Account> Store::createAccount(const std::string& account, const std::string& password,
                                            const std::string& nickname, const std::string& unionId, uint8_t gender,
                                            int64_t diamonds)
{
    // The name is looked up before hashing, so a taken name does not cost the 4096 rounds.
    // createAccountHashed looks again, because it can also be called alone with a hash made
    // earlier.
    if (!db_ || account.empty() || accountByName(account)) return std::nullopt;
    PasswordRecord p;
    p.salt = randomHex(16);
    p.hash = hashPassword(password, p.salt);
    return createAccountHashed(account, p, nickname, unionId, gender, diamonds);
}

std::optional<Account> Store::createAccountHashed(const std::string& account, const PasswordRecord& password,
                                                  const std::string& nickname, const std::string& unionId,
                                                  uint8_t gender, int64_t diamonds)
{
    if (!db_ || account.empty() || accountByName(account)) return std::nullopt;
    Statement ins(db_,
                  "INSERT INTO accounts (account, salt, password_hash, nickname, union_id, gender, diamonds) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)");
    ins.bind(1, account).bind(2, password.salt).bind(3, password.hash).bind(4, nickname).bind(5, unionId);
    ins.bind(6, int64_t(gender)).bind(7, diamonds);
    if (!ins.run()) return std::nullopt;
    int64_t userId = sqlite3_last_insert_rowid(db_);
    // A six-digit game id derived from the user id keeps ids unique without a retry loop.
    Statement gid(db_, "UPDATE accounts SET game_id = ? WHERE user_id = ?");
    // 7919 and 900000 share no factor, so 900000 consecutive user ids give different remainders.
    // User 10001 gives 79197919, remainder 897919, game id 997919. A second statement is needed
    // because the user id is not known until the insert is done.
    gid.bind(1, int64_t(100000 + (userId * 7919) % 900000)).bind(2, userId);
    gid.run();
    return accountByUserId(uint32_t(userId));
}

std::optional<Store::PasswordRecord> Store::passwordRecord(uint32_t userId)
{
    if (!db_) return std::nullopt;
    Statement q(db_, "SELECT salt, password_hash FROM accounts WHERE user_id = ?");
    q.bind(1, int64_t(userId));
    if (!q.step()) return std::nullopt;
    return PasswordRecord{q.text(0), q.text(1)};
}

bool Store::checkPassword(uint32_t userId, const std::string& password)
{
    auto p = passwordRecord(userId);
    return p && sameText(hashPassword(password, p->salt), p->hash);
}

std::string Store::newSession(uint32_t userId)
{
    std::string session = randomHex(16);
    Statement q(db_, "UPDATE accounts SET session = ? WHERE user_id = ?");
    // The caller gets the plain text and the table gets its hash, so a lost session cannot be read
    // back and has to be replaced. An empty string is returned when the update fails.
    q.bind(1, hashSession(session)).bind(2, int64_t(userId));
    return q.run() ? session : std::string();
}

bool Store::checkSession(uint32_t userId, const std::string& session)
{
    if (!db_ || session.empty()) return false;
    Statement q(db_, "SELECT session FROM accounts WHERE user_id = ?");
    q.bind(1, int64_t(userId));
    return q.step() && sameText(q.text(0), hashSession(session));
}

void Store::setHeldServer(uint32_t userId, uint32_t kindId, uint32_t serverId)
{
    Statement q(db_, "UPDATE accounts SET held_kind = ?, held_server = ? WHERE user_id = ?");
    q.bind(1, int64_t(kindId)).bind(2, int64_t(serverId)).bind(3, int64_t(userId));
    q.run();
}

bool Store::addScore(uint32_t userId, int64_t delta)
{
    Statement q(db_, "UPDATE accounts SET score = score + ? WHERE user_id = ?");
    q.bind(1, delta).bind(2, int64_t(userId));
    // The changed-row count is 0 when no account has this id. SQLite also counts rows whose new
    // value equals the old one, so a delta of 0 on an existing account still returns true.
    return q.run() && sqlite3_changes(db_) == 1;
}

bool Store::addDiamonds(uint32_t userId, int64_t delta)
{
    // A withdrawal that is too large matches no row and returns false: with 5 diamonds a delta of
    // -7 fails, while -5 leaves 0. An unknown user gives the same false.
    Statement q(db_, "UPDATE accounts SET diamonds = diamonds + ? WHERE user_id = ? AND diamonds + ? >= 0");
    q.bind(1, delta).bind(2, int64_t(userId)).bind(3, delta);
    return q.run() && sqlite3_changes(db_) == 1;
}

bool Store::exchangeExperience(uint32_t userId, uint32_t points, int64_t diamonds)
{
    // With 30 points a request for 50 matches no row; a request for 30 leaves 0 points and adds
    // the diamonds.
    Statement q(db_, "UPDATE accounts SET experience = experience - ?, diamonds = diamonds + ? WHERE user_id = ? AND experience >= ?");
    q.bind(1, int64_t(points)).bind(2, diamonds).bind(3, int64_t(userId)).bind(4, int64_t(points));
    return q.run() && sqlite3_changes(db_) == 1;
}

bool Store::giveDiamonds(uint32_t fromUserId, uint32_t toUserId, int64_t diamonds)
{
    if (!db_ || fromUserId == toUserId || diamonds < 1) return false;
    // One statement is one transaction, so no other statement on the shared connection can fall
    // inside it; the rows it returns say what moved, whatever ran on the connection since.
    Statement q(db_,
                "UPDATE accounts SET diamonds = diamonds + CASE WHEN user_id = ?1 THEN -?3 ELSE ?3 END "
                "WHERE user_id IN (?1, ?2) "
                "AND (SELECT diamonds FROM accounts WHERE user_id = ?1) >= ?3 "
                "AND (SELECT COUNT(*) FROM accounts WHERE user_id IN (?1, ?2)) = 2 "
                "RETURNING user_id");
    q.bind(1, int64_t(fromUserId)).bind(2, int64_t(toUserId)).bind(3, diamonds);
    int moved = 0;
    while (q.step()) ++moved;
    return moved == 2;
}

namespace {

RoomRecord readRoom(Statement& q)
{
    RoomRecord r;
    r.number = uint32_t(q.i64(0));
    r.kindId = uint16_t(q.i64(1));
    r.serverId = uint16_t(q.i64(2));
    r.creator = uint32_t(q.i64(3));
    r.clubId = uint32_t(q.i64(4));
    r.forOthers = q.i64(5) != 0;
    r.gameType = uint8_t(q.i64(6));
    r.payType = uint8_t(q.i64(7));
    r.option = uint8_t(q.i64(8));
    r.rule = uint32_t(q.i64(9));
    r.totalRounds = uint32_t(q.i64(10));
    r.playedRounds = uint32_t(q.i64(11));
    r.state = int(q.i64(12));
    r.createdAt = q.i64(13);
    r.seats = splitValues<uint32_t>(q.text(14));
    r.totals = splitValues<double>(q.text(15));
    return r;
}

}  // namespace

uint32_t Store::freshRoomNumber()
{
    if (!db_) return 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string hex = randomHex(4);
        // Eight hex digits fit in 32 bits, and the sum lies in 100000 to 999999. For example
        // 000f4240 is 1000000, remainder 100000, room 200000.
        uint32_t n = 100000 + uint32_t(std::stoul(hex, nullptr, 16) % 900000);
        // Numbers of ended rooms count as free. Nothing is reserved here: the number is taken once
        // saveRoom has written the room, replacing the ended room's row if there was one.
        Statement q(db_, "SELECT 1 FROM rooms WHERE number = ? AND state < 2");
        q.bind(1, int64_t(n));
        if (!q.step()) return n;
    }
    return 0;
}

bool Store::saveRoom(const RoomRecord& r)
{
    if (!db_) return false;
    std::string sql = std::string("INSERT OR REPLACE INTO rooms (") + kRoomColumns +
                      ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    Statement q(db_, sql.c_str());
    q.bind(1, int64_t(r.number)).bind(2, int64_t(r.kindId)).bind(3, int64_t(r.serverId)).bind(4, int64_t(r.creator));
    q.bind(5, int64_t(r.clubId)).bind(6, int64_t(r.forOthers)).bind(7, int64_t(r.gameType)).bind(8, int64_t(r.payType));
    q.bind(9, int64_t(r.option)).bind(10, int64_t(r.rule)).bind(11, int64_t(r.totalRounds));
    q.bind(12, int64_t(r.playedRounds)).bind(13, int64_t(r.state));
    // A creation time of 0 means now. The const record does not get that time back, so a later
    // save should carry the stored value, or the row's time moves forward.
    q.bind(14, r.createdAt ? r.createdAt : int64_t(std::time(nullptr)));
    q.bind(15, joinValues(r.seats)).bind(16, joinValues(r.totals));
    return q.run();
}

std::optional<RoomRecord> Store::roomByNumber(uint32_t number)
{
    if (!db_) return std::nullopt;
    std::string sql = std::string("SELECT ") + kRoomColumns + " FROM rooms WHERE number = ?";
    Statement q(db_, sql.c_str());
    q.bind(1, int64_t(number));
    if (!q.step()) return std::nullopt;
    return readRoom(q);
}

std::vector<RoomRecord> Store::roomsCreatedForOthers(uint32_t creator)
{
    std::vector<RoomRecord> out;
    if (!db_) return out;
    std::string sql = std::string("SELECT ") + kRoomColumns +
                      " FROM rooms WHERE creator = ? AND for_others = 1 AND state < 2 ORDER BY created_at, number";
    Statement q(db_, sql.c_str());
    q.bind(1, int64_t(creator));
    while (q.step()) out.push_back(readRoom(q));
    return out;
}

std::vector<RoomRecord> Store::openRooms(uint16_t kindId, uint16_t serverId)
{
    std::vector<RoomRecord> out;
    if (!db_) return out;
    std::string sql = std::string("SELECT ") + kRoomColumns +
                      " FROM rooms WHERE kind_id = ? AND server_id = ? AND state < 2 ORDER BY number";
    Statement q(db_, sql.c_str());
    q.bind(1, int64_t(kindId)).bind(2, int64_t(serverId));
    while (q.step()) out.push_back(readRoom(q));
    return out;
}

std::vector<RoomRecord> Store::playedRooms(uint32_t userId, uint16_t kindId, uint32_t clubId, std::size_t limit)
{
    std::vector<RoomRecord> out;
    if (!db_) return out;
    std::string sql = std::string("SELECT ") + kRoomColumns +
                      " FROM rooms WHERE played_rounds > 0 AND (' ' || seats || ' ') LIKE ? AND (? = 0 OR kind_id = ?)"
                      " AND club_id = ? ORDER BY created_at DESC, number DESC LIMIT ?";
    // Seats are padded with a space at both ends and the id is searched between spaces, so "10001
    // 0 10002" is found for 10001 but not for 1000. The kind is bound twice because each plain ?
    // is a parameter of its own: one tests for 0, which turns the filter off, the other compares.
    // The club has no such switch, so club 0 lists rooms stored with club 0.
    Statement q(db_, sql.c_str());
    // User 0 is a club's list of every room, whoever sat in it (0 also marks an empty chair).
    q.bind(1, userId ? "% " + std::to_string(userId) + " %" : std::string("%")).bind(2, int64_t(kindId)).bind(3, int64_t(kindId));
    q.bind(4, int64_t(clubId)).bind(5, int64_t(limit));
    while (q.step()) out.push_back(readRoom(q));
    return out;
}

std::optional<DealRecord> Store::dealById(int64_t id)
{
    if (!db_) return std::nullopt;
    Statement q(db_, "SELECT id, room, deal_index, played_at, scores, replay FROM deals WHERE id = ?");
    q.bind(1, id);
    if (!q.step()) return std::nullopt;
    DealRecord d;
    d.id = q.i64(0);
    d.room = uint32_t(q.i64(1));
    d.index = uint32_t(q.i64(2));
    d.playedAt = q.i64(3);
    d.scores = splitValues<double>(q.text(4));
    d.replay = q.bytes(5);
    return d;
}

int64_t Store::addDeal(const DealRecord& d)
{
    if (!db_) return 0;
    Statement q(db_, "INSERT INTO deals (room, deal_index, played_at, scores, replay) VALUES (?, ?, ?, ?, ?)");
    q.bind(1, int64_t(d.room)).bind(2, int64_t(d.index));
    q.bind(3, d.playedAt ? d.playedAt : int64_t(std::time(nullptr))).bind(4, joinValues(d.scores)).blob(5, d.replay);
    return q.run() ? sqlite3_last_insert_rowid(db_) : 0;
}

std::vector<DealRecord> Store::dealsOfRoom(uint32_t room)
{
    std::vector<DealRecord> out;
    if (!db_) return out;
    Statement q(db_, "SELECT id, room, deal_index, played_at, scores, replay FROM deals WHERE room = ? ORDER BY deal_index");
    q.bind(1, int64_t(room));
    while (q.step()) {
        DealRecord d;
        d.id = q.i64(0);
        d.room = uint32_t(q.i64(1));
        d.index = uint32_t(q.i64(2));
        d.playedAt = q.i64(3);
        d.scores = splitValues<double>(q.text(4));
        d.replay = q.bytes(5);
        out.push_back(std::move(d));
    }
    return out;
}

bool Store::setProfileText(uint32_t userId, const std::string& nickname, const std::string& headUrl, uint8_t gender)
{
    if (!db_) return false;
    // An empty nickname or head URL keeps the stored text, so each is bound twice: once for the
    // test, once as the new value. Gender is overwritten on each successful call.
    Statement q(db_,
                "UPDATE accounts SET nickname = CASE WHEN ? = '' THEN nickname ELSE ? END,"
                " head_url = CASE WHEN ? = '' THEN head_url ELSE ? END, gender = ? WHERE user_id = ?");
    q.bind(1, nickname).bind(2, nickname).bind(3, headUrl).bind(4, headUrl).bind(5, int64_t(gender));
    q.bind(6, int64_t(userId));
    return q.run() && sqlite3_changes(db_) == 1;
}

Profile Store::profile(uint32_t userId)
{
    // These defaults are the answer for a user without a row and also for an unusable store; the
    // caller cannot tell the two apart.
    Profile p;
    if (!db_) return p;
    Statement q(db_, "SELECT phone, channel, address, ip, latitude, longitude, gps_valid FROM profiles WHERE user_id = ?");
    q.bind(1, int64_t(userId));
    if (q.step()) {
        p.phone = q.text(0);
        p.channel = q.text(1);
        p.address = q.text(2);
        p.ip = q.text(3);
        p.latitude = q.f64(4);
        p.longitude = q.f64(5);
        p.gpsValid = uint8_t(q.i64(6));
    }
    return p;
}

bool Store::saveProfile(uint32_t userId, const Profile& p)
{
    if (!db_) return false;
    // The whole row is replaced, so fields left at their defaults in p overwrite stored ones. To
    // change one field, read profile(userId), edit that copy and save it.
    Statement q(db_,
                "INSERT OR REPLACE INTO profiles (user_id, phone, channel, address, ip, latitude, longitude, gps_valid)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, int64_t(userId)).bind(2, p.phone).bind(3, p.channel).bind(4, p.address).bind(5, p.ip);
    q.bind(6, p.latitude).bind(7, p.longitude).bind(8, int64_t(p.gpsValid));
    return q.run();
}

bool Store::setSpreader(uint32_t userId, uint32_t spreaderId)
{
    if (!db_) return false;
    Statement q(db_, "UPDATE accounts SET spreader_id = ? WHERE user_id = ?");
    q.bind(1, int64_t(spreaderId)).bind(2, int64_t(userId));
    return q.run() && sqlite3_changes(db_) == 1;
}

}  // namespace standin
