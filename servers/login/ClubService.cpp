/*
 * Keeps clubs, their members and their saved game rules in SQLite, and answers the login link's
 * club requests from those tables. A request reaches a service handler once attach has registered
 * it. The handler refuses a packet of the wrong size before reading any field, checks the user,
 * club or role as that request needs, and only then calls the store and sends fixed-offset records
 * back. Nothing is cached between requests, so the database is the only shared state. An applicant
 * and a full member are the same kind of row with a different role, which is why joining,
 * approving and cancelling are all changes to one row.
 */
#include "servers/login/ClubService.h"

#include "servers/core/Fields.h"
#include "servers/core/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <map>

namespace standin {

namespace {

// Request subs and their record sizes.
constexpr uint16_t kSearch = 100, kCreate = 201, kJoin = 202, kMembers = 203, kDismiss = 204, kOperate = 205,
                   kSetRule = 206, kRules = 207, kRooms = 208, kModify = 209, kRemark = 210, kSeats = 211,
                   kCancel = 212, kFailure = 901;
// Each size is the sum of the packed fields its handler reads. A request of 41 is two ids and a
// 33-byte password (4 + 4 + 33), and modify's 552 is two ids, a 32-byte name and a 512-byte
// notice. Changing an offset in a handler means changing its size here.
constexpr std::size_t kSearchSize = 9, kCreateSize = 36, kRequestSize = 41, kOperateSize = 46, kSetRuleSize = 61,
                      kModifySize = 552, kRemarkSize = 40;
// Reply records.
constexpr std::size_t kClubInfoSize = 834, kClubUserSize = 342, kTableSize = 32, kDeskUserSize = 301;

// Owns one prepared statement for the length of a scope. A statement that failed to prepare is
// held as null: binds then do nothing and step and run return false, so callers test only the
// final result. The column readers have no such guard and may be used only after step has returned
// true.
class Sql {
public:
    Sql(sqlite3* db, const char* sql)
    {
        // A null handle or an SQL error, such as a missing table, ends up as the same null
        // statement.
        if (!db || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
    }
    // Finalizing a null statement is a harmless no-op in SQLite, so a failed prepare needs no
    // check here.
    ~Sql() { sqlite3_finalize(stmt_); }
    // A copy would finalize the same statement a second time.
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;
    // Parameters count from 1, while the columns read by i64 and text count from 0.
    Sql& bind(int i, int64_t v)
    {
        if (stmt_) sqlite3_bind_int64(stmt_, i, v);
        return *this;
    }
    Sql& bind(int i, const std::string& v)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy at once, so a temporary string may be
        // bound and destroyed before the statement runs.
        if (stmt_) sqlite3_bind_text(stmt_, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // False means either no more rows or an error; callers can't tell the two apart.
    bool step() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
    // For statements that return no rows. An UPDATE or DELETE that matches nothing still finishes
    // with SQLITE_DONE, so true means that the statement ran, not that a row changed.
    bool run() { return stmt_ && sqlite3_step(stmt_) == SQLITE_DONE; }
    int64_t i64(int c) { return sqlite3_column_int64(stmt_, c); }
    std::string text(int c)
    {
        // The text must be fetched before its byte count, because the fetch may convert the value
        // and change its length. An SQL NULL comes back as a null pointer and is read as an empty
        // string.
        auto p = sqlite3_column_text(stmt_, c);
        return p ? std::string(reinterpret_cast<const char*>(p), std::size_t(sqlite3_column_bytes(stmt_, c))) : "";
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool exec(sqlite3* db, const char* sql) { return db && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// A GBK text cut on a whole character so that it fits a field of n bytes with its zero.
std::string gbkIn(const std::string& utf8, std::size_t n)
{
    // Walks the text by whole characters: a byte of 0x81 or more leads a two-byte character,
    // anything lower stands alone. With n = 32 at most 31 bytes may stay, so sixteen two-byte
    // characters (32 bytes) are cut to fifteen (30 bytes) rather than split in the middle of the
    // last one.
    std::string gbk = utf8ToGbk(utf8);
    std::size_t at = 0;
    while (at < gbk.size()) {
        std::size_t step = static_cast<unsigned char>(gbk[at]) >= 0x81 ? 2 : 1;
        if (at + step > n - 1) break;
        at += step;
    }
    // A lone lead byte at the end can push the position one past the text; substr clamps the
    // length, so this stays in range.
    return gbk.substr(0, at);
}

// A client's GBK field as stored UTF-8.
std::string utf8Of(const FieldReader& r, std::size_t at, std::size_t field) { return gbkToUtf8(r.text(at, field)); }

// Writes seven 16-bit values in the order of a Windows SYSTEMTIME, with the weekday between month
// and day, in the server's local time zone. The callers' layouts reserve 16 bytes, and the last
// two, the milliseconds, are not written.
void putTime(FieldWriter& w, std::size_t at, int64_t when)
{
    std::time_t t = std::time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm counts years from 1900 and months from 0, so both are shifted; the weekday already runs
    // from 0 for Sunday.
    w.u16(at, uint16_t(tm.tm_year + 1900)).u16(at + 2, uint16_t(tm.tm_mon + 1)).u16(at + 4, uint16_t(tm.tm_wday));
    w.u16(at + 6, uint16_t(tm.tm_mday)).u16(at + 8, uint16_t(tm.tm_hour)).u16(at + 10, uint16_t(tm.tm_min));
    w.u16(at + 12, uint16_t(tm.tm_sec));
}

// Writes a 16-byte rule record: two 32-bit words, four single bytes, then the slot at offset 12.
// The rule list and the table list share it, so a change of layout here changes both replies.
void putRule(FieldWriter& w, std::size_t at, const ClubTemplateRow& t)
{
    w.u32(at, t.kind).u32(at + 4, t.rule).u8(at + 8, t.rounds).u8(at + 9, t.gameType).u8(at + 10, t.pay);
    w.u8(at + 11, t.ip).u32(at + 12, t.slot);
}

int64_t now() { return int64_t(std::time(nullptr)); }

}  // namespace

// --- store ---------------------------------------------------------------------------------------

ClubStore::ClubStore(Store& store) : store_(store)
{
    sqlite3* db = store_.db();
    // The chain stops at the first table that can't be made and leaves ok_ false. The primary keys
    // matter beyond speed: setRole's ON CONFLICT and saveTemplate's REPLACE both work by colliding
    // with them.
    ok_ = exec(db,
               "CREATE TABLE IF NOT EXISTS clubs (club_id INTEGER PRIMARY KEY, creator INTEGER NOT NULL,"
               " name TEXT NOT NULL, notice TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL)") &&
          exec(db,
               "CREATE TABLE IF NOT EXISTS club_members (club_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
               " role INTEGER NOT NULL, remark TEXT NOT NULL DEFAULT '', last_online INTEGER NOT NULL DEFAULT 0,"
               " joined_at INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (club_id, user_id))") &&
          exec(db,
               "CREATE TABLE IF NOT EXISTS club_rules (club_id INTEGER NOT NULL, slot INTEGER NOT NULL,"
               " kind INTEGER NOT NULL, rule INTEGER NOT NULL, rounds INTEGER NOT NULL, game_type INTEGER NOT NULL,"
               " pay INTEGER NOT NULL, ip INTEGER NOT NULL, PRIMARY KEY (club_id, slot))");
}

std::optional<ClubRow> ClubStore::club(uint32_t clubId)
{
    Sql q(store_.db(), "SELECT creator, name, notice, created_at FROM clubs WHERE club_id = ?");
    q.bind(1, int64_t(clubId));
    if (!q.step()) return std::nullopt;
    return ClubRow{clubId, uint32_t(q.i64(0)), q.text(1), q.text(2), q.i64(3)};
}

// Draws random ids until one is free, and gives up after 1000 taken ones. The remainder runs from
// 0 to 899999, so an id lies between 100000 and 999999 and always has six digits. A failed insert
// ends the attempt at once instead of trying another id.
std::optional<uint32_t> ClubStore::createClub(uint32_t creator, const std::string& name, int64_t at)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        uint32_t id = 100000 + uint32_t(std::stoul(randomHex(4), nullptr, 16) % 900000);
        if (club(id)) continue;
        Sql q(store_.db(), "INSERT INTO clubs (club_id, creator, name, notice, created_at) VALUES (?, ?, ?, '', ?)");
        q.bind(1, int64_t(id)).bind(2, int64_t(creator)).bind(3, name).bind(4, at);
        if (!q.run()) return std::nullopt;
        // The creator needs a member row as well, because roleOf, clubsOf and members read
        // club_members alone and never look at the club's creator column.
        Sql m(store_.db(),
              "INSERT INTO club_members (club_id, user_id, role, last_online, joined_at) VALUES (?, ?, ?, ?, ?)");
        m.bind(1, int64_t(id)).bind(2, int64_t(creator)).bind(3, int64_t(club::kCreator)).bind(4, at).bind(5, at);
        if (!m.run()) return std::nullopt;
        return id;
    }
    return std::nullopt;
}

// Deletes the dependent rows first and the club itself last, so club() still finds it until the
// final statement.
bool ClubStore::dismiss(uint32_t clubId)
{
    bool ok = true;
    for (const char* sql : {"DELETE FROM club_members WHERE club_id = ?", "DELETE FROM club_rules WHERE club_id = ?",
                            "DELETE FROM clubs WHERE club_id = ?"}) {
        Sql q(store_.db(), sql);
        // run() stands before ok so that each delete is executed even after an earlier one failed;
        // the other order would short-circuit and skip it.
        ok = q.bind(1, int64_t(clubId)).run() && ok;
    }
    return ok;
}

bool ClubStore::update(uint32_t clubId, const std::string& name, const std::string& notice)
{
    Sql q(store_.db(), "UPDATE clubs SET name = ?, notice = ? WHERE club_id = ?");
    return q.bind(1, name).bind(2, notice).bind(3, int64_t(clubId)).run();
}

// Returns 0 when the user has no row in the club, and also when the query fails. Callers rely on 0
// meaning neither member nor applicant.
int ClubStore::roleOf(uint32_t clubId, uint32_t userId)
{
    Sql q(store_.db(), "SELECT role FROM club_members WHERE club_id = ? AND user_id = ?");
    q.bind(1, int64_t(clubId)).bind(2, int64_t(userId));
    return q.step() ? int(q.i64(0)) : 0;
}

// Pending applications are included, since the role is not filtered. They therefore count towards
// the club limit in create and join, and appear in a user's own club list.
std::vector<uint32_t> ClubStore::clubsOf(uint32_t userId)
{
    Sql q(store_.db(), "SELECT club_id FROM club_members WHERE user_id = ? ORDER BY joined_at, rowid");
    q.bind(1, int64_t(userId));
    std::vector<uint32_t> ids;
    while (q.step()) ids.push_back(uint32_t(q.i64(0)));
    return ids;
}

// Returns applicants together with members, oldest row first; callers separate them by role. The
// result is a finished copy, so rows may be changed while looping over it.
std::vector<ClubMemberRow> ClubStore::members(uint32_t clubId)
{
    Sql q(store_.db(),
          "SELECT user_id, role, remark, last_online FROM club_members WHERE club_id = ? ORDER BY joined_at, rowid");
    q.bind(1, int64_t(clubId));
    std::vector<ClubMemberRow> v;
    while (q.step()) v.push_back({uint32_t(q.i64(0)), int(q.i64(1)), q.text(2), q.i64(3)});
    return v;
}

// Inserts the row or, if the user already has one, changes only its role. Approving an applicant
// thus keeps the joined_at of the application, and with it the place in the member list, as well
// as any remark.
bool ClubStore::setRole(uint32_t clubId, uint32_t userId, int role)
{
    Sql q(store_.db(),
          "INSERT INTO club_members (club_id, user_id, role, joined_at) VALUES (?, ?, ?, ?)"
          " ON CONFLICT (club_id, user_id) DO UPDATE SET role = excluded.role");
    return q.bind(1, int64_t(clubId)).bind(2, int64_t(userId)).bind(3, int64_t(role)).bind(4, now()).run();
}

bool ClubStore::remove(uint32_t clubId, uint32_t userId)
{
    Sql q(store_.db(), "DELETE FROM club_members WHERE club_id = ? AND user_id = ?");
    return q.bind(1, int64_t(clubId)).bind(2, int64_t(userId)).run();
}

bool ClubStore::setRemark(uint32_t clubId, uint32_t userId, const std::string& remark)
{
    Sql q(store_.db(), "UPDATE club_members SET remark = ? WHERE club_id = ? AND user_id = ?");
    return q.bind(1, remark).bind(2, int64_t(clubId)).bind(3, int64_t(userId)).run();
}

void ClubStore::touch(uint32_t clubId, uint32_t userId, int64_t at)
{
    Sql q(store_.db(), "UPDATE club_members SET last_online = ? WHERE club_id = ? AND user_id = ?");
    q.bind(1, at).bind(2, int64_t(clubId)).bind(3, int64_t(userId)).run();
}

std::vector<ClubTemplateRow> ClubStore::templates(uint32_t clubId)
{
    Sql q(store_.db(),
          "SELECT slot, kind, rule, rounds, game_type, pay, ip FROM club_rules WHERE club_id = ? ORDER BY slot");
    q.bind(1, int64_t(clubId));
    std::vector<ClubTemplateRow> v;
    // The values fill ClubTemplateRow by position, so the SELECT's column order and the struct's
    // field order must change together.
    while (q.step())
        v.push_back({uint32_t(q.i64(0)), uint32_t(q.i64(1)), uint32_t(q.i64(2)), uint8_t(q.i64(3)), uint8_t(q.i64(4)),
                     uint8_t(q.i64(5)), uint8_t(q.i64(6))});
    return v;
}

// The key is club and slot, so saving to a used slot replaces the rule that was there.
bool ClubStore::saveTemplate(uint32_t clubId, const ClubTemplateRow& t)
{
    Sql q(store_.db(),
          "INSERT OR REPLACE INTO club_rules (club_id, slot, kind, rule, rounds, game_type, pay, ip)"
          " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, int64_t(clubId)).bind(2, int64_t(t.slot)).bind(3, int64_t(t.kind)).bind(4, int64_t(t.rule));
    q.bind(5, int64_t(t.rounds)).bind(6, int64_t(t.gameType)).bind(7, int64_t(t.pay)).bind(8, int64_t(t.ip));
    return q.run();
}

bool ClubStore::deleteTemplate(uint32_t clubId, uint32_t slot)
{
    Sql q(store_.db(), "DELETE FROM club_rules WHERE club_id = ? AND slot = ?");
    return q.bind(1, int64_t(clubId)).bind(2, int64_t(slot)).run();
}

// Reads the rooms table, which this store does not create. States 0 and 1 count as open, oldest
// room first.
std::vector<uint32_t> ClubStore::openRooms(uint32_t clubId)
{
    Sql q(store_.db(), "SELECT number FROM rooms WHERE club_id = ? AND state < 2 ORDER BY created_at, number");
    q.bind(1, int64_t(clubId));
    std::vector<uint32_t> v;
    while (q.step()) v.push_back(uint32_t(q.i64(0)));
    return v;
}

// --- service -------------------------------------------------------------------------------------

ClubService::ClubService(LoginService& login, Store& store) : login_(login), store_(store), clubs_(store) {}

// The handlers capture this object's address, so the service must outlive their use by the login
// service. The seats and failure subs are absent because they are only ever sent.
void ClubService::attach()
{
    using Member = void (ClubService::*)(Link&, const kit::PacketView&);
    const std::pair<uint16_t, Member> subs[] = {
        {kSearch, &ClubService::search},   {kCreate, &ClubService::create},      {kJoin, &ClubService::join},
        {kMembers, &ClubService::memberList}, {kDismiss, &ClubService::dismiss}, {kOperate, &ClubService::operate},
        {kSetRule, &ClubService::setRule}, {kRules, &ClubService::ruleList},     {kRooms, &ClubService::roomList},
        {kModify, &ClubService::modify},   {kRemark, &ClubService::remark},      {kCancel, &ClubService::cancelJoin},
    };
    // The member pointer is captured as fn = fn because a structured binding could not be captured
    // by its plain name before C++20.
    for (const auto& [sub, fn] : subs)
        login_.addHandler(club::kMain, sub, [this, fn = fn](Link& l, const kit::PacketView& p) { (this->*fn)(l, p); });
}

// Sends a 4-byte code followed by GBK text of at most 127 bytes, so the packet's length varies
// with the text. It returns void, which lets handlers leave with "return refuse(...)". Code 2 goes
// with a failed password check.
void ClubService::refuse(Link& link, const std::string& utf8Text, int32_t code)
{
    FieldWriter w(4);
    w.i32(0, code).append(gbkIn(utf8Text, 128)).append("", 1);
    link.send(club::kMain, kFailure, w.data(), w.size());
}

bool ClubService::authorised(uint32_t userId, const std::string& password)
{
    // The client's global record holds the logon's session text in its password field.
    return store_.checkSession(userId, password) || store_.checkPassword(userId, password);
}

// Returns the first server listed for that game, or 0 when there is none; setRule takes 0 as a
// reason to refuse the rule.
uint16_t ClubService::serverOf(uint32_t kind) const
{
    for (const auto& s : login_.servers())
        if (s.kindId == kind) return s.serverId;
    return 0;
}

// Builds one club record as the given viewer sees it. A viewer of 0 gets role 0 without a lookup.
// If the creator's account is not found, the picture field is left unwritten and the rest is still
// filled.
std::vector<uint8_t> ClubService::clubInfo(const ClubRow& c, uint32_t viewer)
{
    FieldWriter w(kClubInfoSize);
    auto creator = store_.accountByUserId(c.creator);
    w.u32(0, c.creator).u32(4, c.clubId);
    w.text(8, 32, gbkIn(c.name, 32)).text(40, 512, gbkIn(c.notice, 512));
    if (creator) w.text(552, 256, creator->headUrl);
    putTime(w, 808, c.createdAt);
    int role = viewer ? clubs_.roleOf(c.clubId, viewer) : 0;
    w.u8(824, uint8_t(role));
    std::size_t members = 0, applicants = 0;
    // Each row raises exactly one of the two counters, chosen by its role.
    for (const auto& m : clubs_.members(c.clubId)) ++(m.role == club::kApplicant ? applicants : members);
    // Applicants are the creator's business alone.
    w.u8(825, uint8_t(role == club::kCreator ? std::min<std::size_t>(applicants, 255) : 0));
    // The first count includes applicants and the second does not: ten members and two applicants
    // give 12 and 10. The byte at 825 is clamped to 255 because a larger number would wrap.
    w.u32(826, uint32_t(members + applicants)).u32(830, uint32_t(members));
    return w.take();
}

// Mode 0 lists the user's own clubs; any other mode looks up the one club id in the packet. An
// unknown id is not an error: the reply has the same full size with no record filled in.
void ClubService::search(Link& link, const kit::PacketView& p)
{
    if (p.size != kSearchSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint8_t mode = r.u8(0);
    uint32_t userId = r.u32(1), clubId = r.u32(5);
    if (!store_.accountByUserId(userId)) return refuse(link, "用户不存在");
    std::vector<uint32_t> ids;
    if (mode == 0) ids = clubs_.clubsOf(userId);
    else if (clubId && clubs_.club(clubId)) ids.push_back(clubId);
    FieldWriter w(kClubInfoSize * club::kMaxClubs);
    std::size_t slot = 0;
    for (uint32_t id : ids) {
        // The reply has room for kMaxClubs records, so this stops a longer list from being written
        // past its end.
        if (slot == club::kMaxClubs) break;
        auto c = clubs_.club(id);
        if (!c) continue;
        auto one = clubInfo(*c, userId);
        w.row(slot++ * kClubInfoSize, one, kClubInfoSize);
        // Only listing one's own clubs counts as being online in them; looking a club up does not.
        if (mode == 0) clubs_.touch(id, userId, now());
    }
    link.send(club::kMain, kSearch, w.data(), w.size());
}

void ClubService::create(Link& link, const kit::PacketView& p)
{
    if (p.size != kCreateSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0);
    std::string name = utf8Of(r, 4, 32);
    if (!store_.accountByUserId(userId)) return refuse(link, "用户不存在");
    if (name.empty() || name.find(' ') != std::string::npos) return refuse(link, "俱乐部名称不能为空或含有空字符");
    if (clubs_.clubsOf(userId).size() >= club::kMaxClubs) return refuse(link, "最多只能加入5个俱乐部");
    auto id = clubs_.createClub(userId, name, now());
    if (!id) {
        // A failed creation is answered under the create sub with a record that has no fields
        // filled in, not with a refusal text.
        FieldWriter none(kClubInfoSize);
        link.send(club::kMain, kCreate, none.data(), none.size());
        return;
    }
    auto bytes = clubInfo(*clubs_.club(*id), userId);
    link.send(club::kMain, kCreate, bytes.data(), bytes.size());
}

// Files an application and does not make the user a member; the creator admits applicants later
// through operate.
void ClubService::join(Link& link, const kit::PacketView& p)
{
    if (p.size != kRequestSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t clubId = r.u32(0), userId = r.u32(4);
    if (!authorised(userId, r.text(8, 33))) return refuse(link, "密码错误", 2);
    auto c = clubs_.club(clubId);
    if (!c) return refuse(link, "俱乐部不存在");
    int role = clubs_.roleOf(clubId, userId);
    // The applicant test must come before the general one, which any non-zero role would satisfy
    // with the wrong message.
    if (role == club::kApplicant) return refuse(link, "您已申请加入该俱乐部,请等待审核");
    if (role) return refuse(link, "您已是该俱乐部成员");
    if (clubs_.clubsOf(userId).size() >= club::kMaxClubs) return refuse(link, "最多只能加入5个俱乐部");
    clubs_.setRole(clubId, userId, club::kApplicant);
    FieldWriter w(40);
    w.u32(0, clubId).u32(4, userId).text(8, 32, gbkIn(c->name, 32));
    link.send(club::kMain, kJoin, w.data(), w.size());
}

void ClubService::memberList(Link& link, const kit::PacketView& p)
{
    if (p.size != kRequestSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t clubId = r.u32(0), userId = r.u32(4);
    if (!authorised(userId, r.text(8, 33))) return refuse(link, "密码错误", 2);
    if (!clubs_.club(clubId)) return refuse(link, "俱乐部不存在");
    int role = clubs_.roleOf(clubId, userId);
    if (role < club::kMember) return refuse(link, "您不是该俱乐部成员");
    clubs_.touch(clubId, userId, now());
    std::vector<ClubMemberRow> shown;
    // Applicants are left out unless the creator is asking.
    for (const auto& m : clubs_.members(clubId))
        if (m.role != club::kApplicant || role == club::kCreator) shown.push_back(m);
    // Pages have a fixed size however few records they hold; the one extra byte at the end is the
    // last-page flag.
    const std::size_t pageSize = kClubUserSize * club::kPageSlots + 1;
    std::size_t at = 0;
    // The body runs at least once, so an empty list still produces one page carrying the flag and
    // the client is not left waiting.
    do {
        FieldWriter w(pageSize);
        for (std::size_t s = 0; s < club::kPageSlots && at < shown.size(); ++s, ++at) {
            const auto& m = shown[at];
            auto a = store_.accountByUserId(m.userId);
            std::size_t o = s * kClubUserSize;
            w.u32(o, m.userId).u8(o + 36, uint8_t(m.role));
            // A member whose account can't be found is still listed, with name, picture and
            // playing flag left unwritten.
            if (a) w.text(o + 4, 32, gbkIn(a->nickname, 32)).text(o + 37, 256, a->headUrl).u8(o + 293, a->heldKindId ? 1 : 0);
            w.text(o + 294, 32, gbkIn(m.remark, 32));
            putTime(w, o + 326, m.lastOnline);
        }
        // Tested after the records are placed, so a list that exactly fills a page is flagged on
        // that page and no empty one follows.
        w.u8(pageSize - 1, at >= shown.size() ? 1 : 0);
        link.send(club::kMain, kMembers, w.data(), w.size());
    } while (at < shown.size());
}

void ClubService::dismiss(Link& link, const kit::PacketView& p)
{
    if (p.size != kRequestSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t clubId = r.u32(0), userId = r.u32(4);
    if (!authorised(userId, r.text(8, 33))) return refuse(link, "密码错误", 2);
    auto c = clubs_.club(clubId);
    if (!c) return refuse(link, "俱乐部不存在");
    // Ownership is judged by the club row's creator, not by the role stored in the member row.
    if (c->creator != userId) return refuse(link, "只有圈主才能解散俱乐部");
    clubs_.dismiss(clubId);
    uint8_t ok = 0;
    link.send(club::kMain, kDismiss, &ok, 1);
}

// Operation 0 removes one user, 2 admits one applicant, 3 turns down all applicants and 4 admits
// them all. Unlike the 41-byte requests, the user id and password come first here and the club id
// follows at 37.
void ClubService::operate(Link& link, const kit::PacketView& p)
{
    if (p.size != kOperateSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0), clubId = r.u32(37), target = r.u32(41);
    uint8_t op = r.u8(45);
    if (!authorised(userId, r.text(4, 33))) return refuse(link, "密码错误", 2);
    auto c = clubs_.club(clubId);
    if (!c) return refuse(link, "俱乐部不存在");
    const bool creator = c->creator == userId;
    auto done = [&] {
        uint8_t ok = 0;
        link.send(club::kMain, kOperate, &ok, 1);
    };
    // Leaving is the one operation open to ordinary members, so it is handled before the creator
    // check. It also catches the creator naming himself, so the removal below can never delete the
    // creator's own row.
    if (op == 0 && target == userId) {
        if (creator) return refuse(link, "圈主不能退出俱乐部,请解散俱乐部");
        if (clubs_.roleOf(clubId, userId) < club::kMember) return refuse(link, "您不是该俱乐部成员");
        clubs_.remove(clubId, userId);
        return done();
    }
    if (!creator) return refuse(link, "只有圈主才能管理成员");
    switch (op) {
    case 0:
        // Any non-zero role passes, so this operation can also turn down a single applicant.
        if (!clubs_.roleOf(clubId, target)) return refuse(link, "该玩家不在俱乐部中");
        clubs_.remove(clubId, target);
        return done();
    case 2:
        // Without this test setRole would insert a member row for somebody who never applied.
        if (clubs_.roleOf(clubId, target) != club::kApplicant) return refuse(link, "该玩家没有申请加入");
        clubs_.setRole(clubId, target, club::kMember);
        return done();
    case 3:
    case 4:
        for (const auto& m : clubs_.members(clubId))
            if (m.role == club::kApplicant) {
                if (op == 4) clubs_.setRole(clubId, m.userId, club::kMember);
                else clubs_.remove(clubId, m.userId);
            }
        return done();
    default: return refuse(link, "未知的操作");
    }
}

// Saves the rule for one slot, or clears the slot when the game kind is 0. Clearing an already
// empty slot also reports success, since a delete that matches nothing still runs.
void ClubService::setRule(Link& link, const kit::PacketView& p)
{
    if (p.size != kSetRuleSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0), clubId = r.u32(37);
    int32_t slot = r.i32(57);
    if (!authorised(userId, r.text(4, 33))) return refuse(link, "密码错误", 2);
    auto c = clubs_.club(clubId);
    if (!c) return refuse(link, "俱乐部不存在");
    if (c->creator != userId) return refuse(link, "只有圈主才能设置玩法规则");
    // The slot is read as signed and checked before the cast; -1 would otherwise become
    // 4294967295.
    if (slot < 0 || slot >= int32_t(club::kMaxTemplates)) return refuse(link, "一个俱乐部最多可以创建5种玩法规则");
    ClubTemplateRow t;
    t.slot = uint32_t(slot);
    t.kind = r.u32(41);
    t.rule = r.u32(45);
    t.rounds = r.u8(49);
    t.gameType = r.u8(50);
    t.pay = r.u8(51);
    t.ip = r.u8(52);
    bool ok = false;
    if (t.kind == 0) ok = clubs_.deleteTemplate(clubId, t.slot);
    else if (!serverOf(t.kind)) return refuse(link, "没有该游戏的服务器");
    else ok = clubs_.saveTemplate(clubId, t);
    uint8_t result = ok ? 0 : 1;
    link.send(club::kMain, kSetRule, &result, 1);
}

void ClubService::ruleList(Link& link, const kit::PacketView& p)
{
    if (p.size != 4) return refuse(link, "数据有误");
    uint32_t clubId = FieldReader(p.body, p.size).u32(0);
    if (!clubs_.club(clubId)) return refuse(link, "俱乐部不存在");
    FieldWriter w(16 * club::kPageSlots);
    std::size_t s = 0;
    // Rows are packed in slot order without gaps: rules in slots 0 and 3 fill rows 0 and 1. The
    // slot must therefore be read from each record, not from its position.
    for (const auto& t : clubs_.templates(clubId)) putRule(w, 16 * s++, t);
    link.send(club::kMain, kRules, w.data(), w.size());
}

// Answers with two paged streams: first the tables, open rooms before empty ones, then the players
// seated at them. Two open rooms and three templates give five tables, the last three with number
// 0 and the empty flag set.
void ClubService::roomList(Link& link, const kit::PacketView& p)
{
    if (p.size != 4) return refuse(link, "数据有误");
    uint32_t clubId = FieldReader(p.body, p.size).u32(0);
    if (!clubs_.club(clubId)) return refuse(link, "俱乐部不存在");
    const auto templates = clubs_.templates(clubId);
    struct Entry {
        uint32_t kind, number;
        uint16_t server;
        uint32_t empty;
        uint16_t status;
        ClubTemplateRow rule;
        std::vector<uint32_t> seats;
    };
    std::vector<Entry> entries;
    for (uint32_t number : clubs_.openRooms(clubId)) {
        auto room = store_.roomByNumber(number);
        if (!room) continue;
        // The template the room was opened from: same game and rule word; else the room's own terms.
        ClubTemplateRow t{0, room->kindId, room->rule, 0, room->gameType, room->payType, 0};
        // The payment type must match too. The loop does not stop at a match, so among equal
        // templates the one in the highest slot wins.
        for (const auto& k : templates)
            if (k.kind == room->kindId && k.rule == room->rule && k.pay == room->payType) t = k;
        entries.push_back({room->kindId, number, room->serverId, 0, uint16_t(room->state == 1 ? 1 : 0), t, room->seats});
    }
    // One empty table a template: entering it creates a room with the template's rule.
    for (const auto& t : templates) entries.push_back({t.kind, 0, serverOf(t.kind), 1, 0, t, {}});

    const std::size_t pageSize = kTableSize * club::kPageSlots + 1;
    std::size_t at = 0;
    do {
        FieldWriter w(pageSize);
        for (std::size_t s = 0; s < club::kPageSlots && at < entries.size(); ++s, ++at) {
            const auto& e = entries[at];
            std::size_t o = s * kTableSize;
            w.u32(o, e.kind).u32(o + 4, e.number).u16(o + 8, e.server).u32(o + 10, e.empty).u16(o + 14, e.status);
            putRule(w, o + 16, e.rule);
        }
        w.u8(pageSize - 1, at >= entries.size() ? 1 : 0);
        link.send(club::kMain, kRooms, w.data(), w.size());
    } while (at < entries.size());

    // The seated players follow on the same link, paged the same way.
    std::vector<std::pair<uint32_t, uint32_t>> seated;  // room, user
    // A seat holding 0 is free and is skipped. The room number ties each player to a table in the
    // first stream; template tables have no seats and add nothing.
    for (const auto& e : entries)
        for (uint32_t u : e.seats)
            if (u) seated.push_back({e.number, u});
    const std::size_t seatPage = kDeskUserSize * club::kPageSlots + 1;
    at = 0;
    do {
        FieldWriter w(seatPage);
        for (std::size_t s = 0; s < club::kPageSlots && at < seated.size(); ++s, ++at) {
            std::size_t o = s * kDeskUserSize;
            w.u32(o, seated[at].first).u32(o + 9, seated[at].second);
            if (auto a = store_.accountByUserId(seated[at].second)) w.text(o + 45, 256, a->headUrl);
        }
        w.u8(seatPage - 1, at >= seated.size() ? 1 : 0);
        link.send(club::kMain, kSeats, w.data(), w.size());
    } while (at < seated.size());
}

void ClubService::modify(Link& link, const kit::PacketView& p)
{
    if (p.size != kModifySize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0), clubId = r.u32(4);
    std::string name = utf8Of(r, 8, 32), notice = utf8Of(r, 40, 512);
    auto c = clubs_.club(clubId);
    if (!c) return refuse(link, "俱乐部不存在");
    if (c->creator != userId) return refuse(link, "只有圈主才能修改俱乐部信息");
    // Only the name is checked; an empty notice is accepted and clears the old one.
    if (name.empty() || name.find(' ') != std::string::npos) return refuse(link, "俱乐部名称不能为空或含有空字符");
    uint8_t result = clubs_.update(clubId, name, notice) ? 0 : 1;
    link.send(club::kMain, kModify, &result, 1);
}

// Changes the sender's own remark in the club, as the packet names no other user. Result 1 means
// that there is no such club and 2 that the write failed; a non-member gets a refusal instead.
void ClubService::remark(Link& link, const kit::PacketView& p)
{
    if (p.size != kRemarkSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0), clubId = r.u32(4);
    uint8_t result = 0;
    if (!clubs_.club(clubId)) result = 1;
    else if (clubs_.roleOf(clubId, userId) < club::kMember) return refuse(link, "您不是该俱乐部成员");
    else if (!clubs_.setRemark(clubId, userId, utf8Of(r, 8, 32))) result = 2;
    link.send(club::kMain, kRemark, &result, 1);
}

void ClubService::cancelJoin(Link& link, const kit::PacketView& p)
{
    if (p.size != kRequestSize) return refuse(link, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t clubId = r.u32(0), userId = r.u32(4);
    if (!authorised(userId, r.text(8, 33))) return refuse(link, "密码错误", 2);
    // Only a pending application may be withdrawn here, so a full member can't leave by this
    // route. An unknown club gives role 0 and ends in the same answer.
    if (clubs_.roleOf(clubId, userId) != club::kApplicant) {
        FieldWriter w(1);
        // This failure stays under the cancel sub as a byte 1 followed by text, while success is
        // the single byte 0.
        w.u8(0, 1).append(gbkIn("没有该俱乐部的申请", 128)).append("", 1);
        link.send(club::kMain, kCancel, w.data(), w.size());
        return;
    }
    clubs_.remove(clubId, userId);
    uint8_t ok = 0;
    link.send(club::kMain, kCancel, &ok, 1);
}

}  // namespace standin
