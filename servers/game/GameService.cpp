/*
 * Runs the tables of one game server: it logs users on, seats them, fills chairs with robots,
 * starts and ends rounds and relays table messages. A record enters at onPacket, is tied to a
 * player through linkUser_ and players_, and goes on to the seat code, PrivateRooms or the dealer,
 * which sees its table through a TableView. The two maps and tables_ are the shared state: a
 * nonzero chair holds the id of an entry in players_, so a player is unseated before being erased.
 * A round starts in startIfReady and ends in finishRound, and both tell the room of it.
 */
#include "servers/game/GameService.h"

#include "servers/core/ByteStream.h"
#include "servers/core/Fields.h"
#include "servers/core/Log.h"
#include "servers/game/GameLog.h"
#include "servers/game/PrivateRooms.h"
#include "servers/game/ScenarioDealer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace standin {

using namespace game;

namespace {

const char* const kRobotNames[] = {"小明", "阿强", "春花", "老王", "秋月", "大壮", "小芳", "二牛"};

// GBK text cut on a whole character so that it fits a field of n bytes with its zero.
std::string gbkField(const std::string& utf8, std::size_t n)
{
    // The limit is counted in GBK bytes, so the text is converted first and cut afterwards. With n
    // = 32, sixteen two-byte characters make 32 bytes; the loop stops at 30, because the next step
    // would reach 32 and only 31 bytes may be used.
    std::string gbk = utf8ToGbk(utf8);
    std::size_t at = 0;
    while (at < gbk.size()) {
        // A byte from 0x81 up leads a two-byte character, and lower bytes stand alone. Stepping by
        // whole characters keeps a lead byte from being left without its second half.
        std::size_t step = static_cast<unsigned char>(gbk[at]) >= 0x81 ? 2 : 1;
        if (at + step > n - 1) break;
        at += step;
    }
    return gbk.substr(0, at);
}

}  // namespace

GameService::GameService(Store& store, PacketServer& server, GameConfig config)
    : store_(store), server_(server), config_(std::move(config))
{
    // The dismiss state has room for 100 agreeing and 99 refusing chairs, so 99 chairs still fit
    // in both lists.
    config_.chairCount = std::clamp<uint16_t>(config_.chairCount, 1, 99);
    config_.tableCount = std::clamp<uint16_t>(config_.tableCount, 1, 512);
    tables_.resize(config_.tableCount);
    for (auto& t : tables_) t.chairs.assign(config_.chairCount, 0);

    // The tables must have their final number and their chairs before this point: restore() looks
    // for free tables and marks them with room numbers.
    rooms_ = std::make_unique<PrivateRooms>(*this);
    rooms_->restore();
}

// Defined here, where PrivateRooms is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
GameService::~GameService() = default;

std::string GameService::linkName() const
{
    return "game-" + std::to_string(config_.kindId) + "-" + std::to_string(config_.serverId);
}

// When loading fails the dealer already set stays in place, and the caller finds the reason in
// error.
bool GameService::setScenario(const std::string& path, std::string& error)
{
    auto s = loadScenario(path, error);
    if (!s) return false;
    setScenario(std::move(*s));
    return true;
}

void GameService::setScenario(Scenario s) { dealer_ = std::make_shared<ScenarioDealer>(std::move(s)); }

// What a dealer may see and do at one table. It holds just the service and a table index and looks
// everything up at each call, so it costs little to make one on the stack for each event. Room
// questions go through recordAt, and a table without a room answers them with zero or an empty
// list.
class GameService::TableView : public DealerTable {
public:
    TableView(GameService& g, uint16_t table) : g_(g), table_(table) {}
    uint16_t index() const override { return table_; }
    uint16_t chairCount() const override { return uint16_t(t().chairs.size()); }
    uint16_t kind() const override { return g_.config_.kindId; }
    bool seated(uint16_t chair) const override { return chair < t().chairs.size() && t().chairs[chair]; }
    bool robot(uint16_t chair) const override { return seated(chair) && g_.players_[t().chairs[chair]].robot; }
    RecordedPlayer player(uint16_t chair) const override
    {
        if (!seated(chair)) return {};
        const Account& a = g_.players_[t().chairs[chair]].account;
        return {a.userId, utf8ToGbk(a.nickname)};
    }
    uint32_t ruleWord() const override
    {
        const RoomRecord* r = g_.rooms_->recordAt(table_);
        return r ? r->rule : 0;
    }
    uint32_t dealNumber() const override
    {
        const RoomRecord* r = g_.rooms_->recordAt(table_);
        return r ? r->playedRounds : 0;
    }
    std::vector<double> roomTotals() const override
    {
        const RoomRecord* r = g_.rooms_->recordAt(table_);
        return r ? r->totals : std::vector<double>{};
    }
    uint64_t seed() const override
    {
        // splitmix64 of the kind, the room and the deal: a room's deals differ, and replay alike.
        const RoomRecord* r = g_.rooms_->recordAt(table_);
        // Each part has its own bits: kind 1, room 5 and deal 2 give 0x0001000000050002. The deal
        // count is raised before the dealer hears Ready, so the seed stays the same from the start
        // of a deal until the next one starts.
        uint64_t z = (uint64_t(g_.config_.kindId) << 48) ^ (uint64_t(r ? r->number : table_) << 16) ^
                     (r ? r->playedRounds : 0);
        // The steps below rely on unsigned 64-bit arithmetic, which wraps around on overflow; a
        // signed type would not do.
        z += 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    void send(int chair, uint16_t main, uint16_t sub, const void* body, std::size_t size) override
    {
        // A negative chair means the whole table. The test must come before the cast below, which
        // would turn -1 into 65535.
        if (chair < 0) return g_.toTable(table_, main, sub, body, size);
        // An empty or unknown chair gets nothing, and a robot's record ends in GameService::send,
        // as it has no link.
        if (seated(uint16_t(chair))) g_.send(g_.players_[t().chairs[chair]], main, sub, body, size);
    }
    void drop(int chair) override
    {
        // A negative chair closes the links of everyone at the table. Robots and offline players
        // have link 0 and are passed over.
        for (uint16_t c = 0; c < t().chairs.size(); ++c) {
            if (!t().chairs[c] || (chair >= 0 && chair != c)) continue;
            const Player& p = g_.players_[t().chairs[c]];
            if (Link* l = p.link ? g_.server_.findLink(p.link) : nullptr) l->closeNow();
        }
    }
    void setHeartbeat(bool on) override
    {
        // The flag belongs to the player and not to the table: someone who sits down later keeps
        // their own setting, and a player who moves on takes it along.
        for (uint32_t u : t().chairs)
            if (u) g_.players_[u].heartbeat = on;
    }
    void finishRound(const std::vector<double>& scores, std::vector<uint8_t> replay) override
    {
        g_.finishRound(table_, scores, std::move(replay));
    }
    double now() const override { return g_.now_; }
    void log(const std::string& line) override { logLine(g_.config_, "%s", line.c_str()); }

private:
    const Table& t() const { return g_.tables_[table_]; }
    GameService& g_;
    uint16_t table_;
};

// ---------------------------------------------------------------------------------------------
// Links

void GameService::onOpen(Link&) {}

// Gives null for a link that has not logged on. The pointer leads into a std::map, so it survives
// other insertions but not the erasing of that player.
GameService::Player* GameService::playerOf(const Link& link)
{
    auto it = linkUser_.find(link.id());
    if (it == linkUser_.end()) return nullptr;
    auto p = players_.find(it->second);
    return p == players_.end() ? nullptr : &p->second;
}

void GameService::onClose(Link& link)
{
    auto it = linkUser_.find(link.id());
    if (it == linkUser_.end()) return;
    uint32_t userId = it->second;
    // The link's entry goes in every case, whatever becomes of the player below.
    linkUser_.erase(it);
    auto p = players_.find(userId);
    // Only the link the player currently uses may take them offline.
    if (p == players_.end() || p->second.link != link.id()) return;
    Player& pl = p->second;
    // Cleared before any sending, so that the status below goes to the others at the table and not
    // to a dead link.
    pl.link = 0;
    if (rooms_->roomOf(pl)) {
        // A seat in a private room is kept for the reconnect.
        pl.statusBeforeOffline = pl.status;
        pl.status = kStatusOffline;
        sendStatus(pl);
        return;
    }
    // Without a room no seat is kept, not even during a round. The table number is copied first
    // because unseat resets it, and removeRobots clears the table if no person is left.
    if (pl.table != kNoChair) {
        uint16_t table = pl.table;
        unseat(pl, true);
        removeRobots(table);
    }
    // This destroys the player that pl refers to, so nothing may use pl afterwards.
    players_.erase(p);
}

void GameService::onTick(double now)
{
    // Set before anything else: vote ends, robot filling and the dealer's now() are all measured
    // against this value.
    now_ = now;
    // Zero seconds turns the heartbeat off. The next one is counted from the tick that sent the
    // last, so a late tick delays the following beats and does not bunch them.
    if (config_.heartbeatSeconds > 0 && now - lastBeat_ >= config_.heartbeatSeconds) {
        lastBeat_ = now;
        for (auto& [id, pl] : players_)
            if (pl.link && pl.heartbeat) send(pl, 0, 1);
    }
    // Rooms go before the dealer: a room whose vote runs out in this tick is ended and its table
    // reset before the dealer looks at it.
    rooms_->onTick(now);
    if (dealer_)
        for (uint16_t t = 0; t < tables_.size(); ++t) {
            // Tables are ticked whether or not anyone sits there or a round is on; telling them
            // apart is left to the dealer.
            TableView view(*this, t);
            dealer_->onTick(view, now);
        }
}

void GameService::onPacket(Link& link, const kit::PacketView& p)
{
    // Tested before the logon check, so an answer to a heartbeat does not close a link that has
    // not logged on.
    if (p.main == 0) return;  // the heartbeat's answer; lastHeard is already fresh
    // Logon is the one request handled without a player; it creates or finds the entry that
    // playerOf looks up for later records.
    if (p.main == 1 && p.sub == 1) return logon(link, p);
    Player* pl = playerOf(link);
    if (!pl) {
        logLine(config_, "main=%u sub=%u before logon, closing", p.main, p.sub);
        link.closeNow();
        return;
    }
    switch (p.main) {
    case 3:
        if (p.sub == 1) return sitDown(*pl, p);
        if (p.sub == 2) return standUp(*pl);
        // An unknown sub of main 3 leaves the switch here and is logged as unknown below; it does
        // not close the link.
        break;
    case 10: return rooms_->command(*pl, p);
    case 100: return frame(*pl, p);
    case 200: return gameMessage(*pl, p);
    }
    logLine(config_, "unknown record main=%u sub=%u (%zu bytes), ignored", p.main, p.sub, p.size);
}

// ---------------------------------------------------------------------------------------------
// Sending

bool GameService::send(const Player& pl, uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    // Robots and offline players have link 0, so callers can send to any seated player without
    // asking first. False means that nothing was handed to a link.
    if (!pl.link) return false;
    Link* l = server_.findLink(pl.link);
    return l && l->send(main, sub, body, size);
}

void GameService::toTable(uint16_t table, uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    // The sender, if seated here, gets the record too. Looking up players_[u] would create an
    // empty player for an unknown id, which is why ids leave the chairs before they leave the map.
    if (table >= tables_.size()) return;
    for (uint32_t u : tables_[table].chairs)
        if (u) send(players_[u], main, sub, body, size);
}

void GameService::systemText(const Player& pl, uint16_t type, const std::string& utf8, uint16_t sub)
{
    // The length field is 16 bits wide and counts GBK bytes, not characters, so the text is
    // limited before it is converted.
    std::string gbk = utf8ToGbk(cutUtf8(utf8, 1024));
    FieldWriter w(4);
    w.u16(0, type).u16(2, uint16_t(gbk.size())).append(gbk);
    // A nonzero sub sends the same body as main 10, as the room refusals do with 418; zero sends
    // it as main 1000, sub 1.
    if (sub) send(pl, 10, sub, w.data(), w.size());
    else send(pl, 1000, 1, w.data(), w.size());
}

void GameService::failure(const Player& pl, int32_t code, const std::string& utf8)
{
    // Four bytes of code, then the text, which gbkField holds to 256 bytes at most.
    FieldWriter w(4);
    w.i32(0, code).append(gbkField(utf8, 257));
    send(pl, 3, 104, w.data(), w.size());
}

std::vector<uint8_t> GameService::userInfo(const Player& pl) const
{
    const Account& a = pl.account;
    // The offsets follow from the field sizes: 28 + 32 = 60, 60 + 32 = 92, 92 + 256 = 348, then
    // two doubles and one byte end at 365, which is kUserInfoSize. Changing one field moves all
    // those after it.
    FieldWriter w(kUserInfoSize);
    w.u32(0, a.userId).u32(4, a.gameId).u32(8, a.spreaderId).u16(12, pl.table).u16(14, pl.chair);
    w.u8(16, pl.status).u8(17, a.gender).u16(18, a.faceId).i64(20, a.score);
    w.text(28, 32, gbkField(a.nickname, 32)).text(60, 32, pl.ip).text(92, 256, a.headUrl);
    w.f64(348, pl.latitude).f64(356, pl.longitude).u8(364, pl.gpsValid);
    return w.bytes();
}

void GameService::sendStatus(const Player& pl)
{
    FieldWriter w(9);
    w.u32(0, pl.account.userId).u16(4, pl.table).u16(6, pl.chair).u8(8, pl.status);
    // A seated player is reached through the table like the others, so the two sends exclude each
    // other and nobody gets the status twice.
    if (pl.table != kNoChair) toTable(pl.table, 3, 102, w.data(), w.size());
    // A player who just left the table still hears of it.
    if (pl.table == kNoChair) send(pl, 3, 102, w.data(), w.size());
}

// ---------------------------------------------------------------------------------------------
// Logon, seats

void GameService::logon(Link& link, const kit::PacketView& p)
{
    // A refusal closes the link only after its text is written, since closing at once could lose
    // the reason.
    auto refuse = [&](int32_t code, const std::string& text) {
        FieldWriter w(4);
        w.i32(0, code).append(gbkField(text, 257));
        link.send(1, 101, w.data(), w.size());
        link.closeAfterWrite();
    };
    // A link stays bound to its first user; switching users takes a new link.
    if (playerOf(link)) return logLine(config_, "second logon on one link, ignored");
    // The size is checked before any field is read from the body.
    if (p.size != kLogonSize) return refuse(3, "登录数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0);
    // Ids from kRobotIdBase up are given to robots, so no client may log on with one, even with a
    // session that would pass.
    if (userId >= kRobotIdBase || !store_.checkSession(userId, r.text(4, 33))) return refuse(2, "登录已失效，请重新登录");
    auto account = store_.accountByUserId(userId);
    if (!account) return refuse(1, "账号不存在");

    auto it = players_.find(userId);
    if (it != players_.end() && it->second.link) {
        // The newest link wins; the old one hears why it goes.
        Player& old = it->second;
        // The text has to go out while old.link is still set, because send finds the link through
        // it.
        systemText(old, 0x0002 | 0x0100, "您的账号在别处登录");
        if (Link* l = server_.findLink(old.link)) l->closeAfterWrite();
        // With the entry gone, the later onClose of the old link finds no user and returns, so it
        // cannot mark the freshly connected player offline.
        linkUser_.erase(old.link);
        old.link = 0;
    }
    // Finds the entry of a player who kept a seat, with table and chair intact, or creates a new
    // one without a seat. The account is then read afresh from the store in both cases.
    Player& pl = players_[userId];
    pl.account = *account;
    Profile prof = store_.profile(userId);
    pl.ip = prof.ip;
    pl.link = link.id();
    linkUser_[link.id()] = userId;
    // Undoes what onClose did. If a round ended in the meantime, finishRound has set the saved
    // status to sitting, so the player does not come back as playing.
    if (pl.status == kStatusOffline) pl.status = pl.statusBeforeOffline;

    FieldWriter ok(8);
    link.send(1, 100, ok.data(), ok.size());
    link.send(2, 100);
    FieldWriter cfg(10);
    cfg.u16(0, config_.kindId).u16(2, config_.serverId).u16(4, config_.serverType);
    cfg.u16(6, config_.tableCount).u16(8, config_.chairCount);
    link.send(2, 101, cfg.data(), cfg.size());
    link.send(2, 102);
    FieldWriter right(4);
    link.send(2, 103, right.data(), right.size());
    link.send(2, 104);
    auto me = userInfo(pl);
    link.send(3, 100, me.data(), me.size());
    // A returning player is told who else sits at the table, and sendStatus then tells the whole
    // table that the seat is live again.
    if (pl.table != kNoChair) {
        for (uint32_t u : tables_[pl.table].chairs)
            if (u && u != userId) {
                auto other = userInfo(players_[u]);
                link.send(3, 100, other.data(), other.size());
            }
        sendStatus(pl);
    }
    link.send(1, 102);
    if (config_.serverType == 8) {
        FieldWriter info(kPrivateInfoSize);
        info.u16(0, config_.kindId).u16(2, config_.serverId).u16(4, config_.tableCount).u16(6, config_.chairCount);
        link.send(10, 401, info.data(), info.size());
        // A player whose seat in a room was kept gets the room's state at once, without asking to
        // join again.
        if (auto* room = rooms_->roomOf(pl)) {
            auto bytes = rooms_->roomInfo(*room);
            link.send(10, 405, bytes.data(), bytes.size());
        }
    }
}

bool GameService::tableFull(const Table& t) const
{
    return std::all_of(t.chairs.begin(), t.chairs.end(), [](uint32_t u) { return u != 0; });
}

std::optional<uint16_t> GameService::freeTable() const
{
    // Empty chairs are not enough: a room made for others may have nobody in it yet and still owns
    // its table.
    for (uint16_t i = 0; i < tables_.size(); ++i) {
        const Table& t = tables_[i];
        if (!t.room && std::all_of(t.chairs.begin(), t.chairs.end(), [](uint32_t u) { return u == 0; })) return i;
    }
    return std::nullopt;
}

void GameService::sitDown(Player& pl, const kit::PacketView& p)
{
    if (p.size != 4) return logLine(config_, "sit-down of %zu bytes, ignored", p.size);
    FieldReader r(p.body, p.size);
    uint16_t table = r.u16(0), chair = r.u16(2);
    // Table and chair in the request are disregarded here; a second sit-down never moves a player.
    if (pl.table != kNoChair) return sendStatus(pl);  // already seated: say where
    if (config_.serverType == 8) {
        // Seats of a private-room server come only from creating or joining a room.
        return logLine(config_, "user %u: sit-down outside a room, ignored", pl.account.userId);
    }
    // Both fields at 0xFFFF leave the choice to the server: the first table without a round or
    // room that has a free chair. If table 0 is full and table 1 holds {7, 0, 0, 0}, the player
    // gets chair 1 of table 1 and robots fill chairs 2 and 3.
    if (table == kNoChair && chair == kNoChair) {
        for (uint16_t t = 0; t < tables_.size(); ++t) {
            if (tables_[t].playing || tables_[t].room) continue;
            auto& chairs = tables_[t].chairs;
            auto free = std::find(chairs.begin(), chairs.end(), 0u);
            if (free == chairs.end()) continue;
            seat(pl, t, uint16_t(free - chairs.begin()));
            fillRobots(t);
            return;
        }
        return failure(pl, 1, "没有空闲的座位");
    }
    // The range checks come first, since the next line indexes with both numbers.
    if (table >= tables_.size() || chair >= config_.chairCount || tables_[table].room)
        return failure(pl, 2, "座位不存在");
    if (tables_[table].chairs[chair] || tables_[table].playing) return failure(pl, 3, "座位已被占用");
    // A chosen chair does not bring in robots; the player waits for others to sit down.
    seat(pl, table, chair);
}

void GameService::standUp(Player& pl)
{
    if (pl.table == kNoChair) return;
    // In a room the first started deal locks the seats for good, also between deals, because
    // playedRounds counts deals from their start. At other tables only a running round does.
    if (auto* room = rooms_->roomOf(pl)) {
        if (room->record.playedRounds > 0 || tables_[room->table].playing)
            return failure(pl, 4, "游戏已开始，不能离开");
        return rooms_->leaveRoom(*room, pl);
    }
    if (tables_[pl.table].playing) return failure(pl, 4, "游戏已开始，不能离开");
    // Kept because unseat sets pl.table to kNoChair, and the robots' table is still needed.
    uint16_t table = pl.table;
    unseat(pl, false);
    removeRobots(table);
}

void GameService::seat(Player& pl, uint16_t table, uint16_t chair)
{
    // The caller has made sure that the chair is free and that the player is already in players_.
    Table& t = tables_[table];
    t.chairs[chair] = pl.account.userId;
    pl.table = table;
    pl.chair = chair;
    pl.status = kStatusSitting;
    // Built after the seat and status are set, so the others receive the player as already sitting
    // here.
    auto mine = userInfo(pl);
    for (uint32_t u : t.chairs) {
        if (!u || u == pl.account.userId) continue;
        Player& other = players_[u];
        send(other, 3, 100, mine.data(), mine.size());
        auto theirs = userInfo(other);
        send(pl, 3, 100, theirs.data(), theirs.size());
    }
    sendStatus(pl);
    // Seated is fired once for each filling of the table; seatedFired blocks repeats until unseat
    // clears it.
    if (tableFull(t) && !t.seatedFired) {
        t.seatedFired = true;
        fire(table, Dealer::Event::Seated);
    }
}

void GameService::unseat(Player& pl, bool leave)
{
    if (pl.table == kNoChair) return;
    Table& t = tables_[pl.table];
    uint16_t table = pl.table;
    // The chair is emptied first, so toTable below reaches just those who stay, and the leaver
    // gets the status through a send of their own. Neither the room record nor players_ is
    // touched; that is the caller's task.
    t.chairs[pl.chair] = 0;
    t.seatedFired = false;
    FieldWriter st(9);
    pl.table = pl.chair = kNoChair;
    pl.status = kStatusFree;
    st.u32(0, pl.account.userId).u16(4, kNoChair).u16(6, kNoChair).u8(8, kStatusFree);
    toTable(table, 3, 102, st.data(), st.size());
    send(pl, 3, 102, st.data(), st.size());
    // Sub 102 reports a freed seat, and sub 103 follows when the player is gone altogether. A
    // person who merely stands up stays known to the others.
    if (leave || pl.robot) {
        FieldWriter gone(4);
        gone.u32(0, pl.account.userId);
        toTable(table, 3, 103, gone.data(), gone.size());
    }
}

void GameService::fillRobots(uint16_t table)
{
    Table& t = tables_[table];
    for (uint16_t c = 0; c < t.chairs.size(); ++c) {
        if (t.chairs[c]) continue;
        // The counter only goes up, so an erased robot's id is not given out again at another
        // table.
        uint32_t id = nextRobot_++;
        Player& r = players_[id];
        r.robot = true;
        r.account.userId = id;
        // The sixth robot has id kRobotIdBase + 5, hence game id 900005, name number 5 of the
        // eight and gender 1. Names come round again after eight robots, game ids after 100000.
        r.account.gameId = 900000 + (id - kRobotIdBase) % 100000;
        r.account.nickname = kRobotNames[(id - kRobotIdBase) % std::size(kRobotNames)];
        r.account.gender = uint8_t(id % 2);
        r.account.score = 1000;
        // The room record gets the id before seat runs, because seating the last player fires
        // Seated to the dealer.
        rooms_->seatTaken(table, c, id);
        seat(r, table, c);
    }
    rooms_->tableChanged(table);
    // People may have been ready before the robots came, and in that case no later ready message
    // would start the round.
    startIfReady(table);
}

void GameService::removeRobots(uint16_t table)
{
    Table& t = tables_[table];
    // One person left at the table, even an offline one, keeps the robots and a running round in
    // place.
    bool real = std::any_of(t.chairs.begin(), t.chairs.end(), [&](uint32_t u) { return u && !players_[u].robot; });
    if (real) return;
    // Works on a copy of the chairs, since unseat empties them during the loop. Each robot is
    // unseated before it is erased, so that no chair names a missing player.
    for (uint32_t u : std::vector<uint32_t>(t.chairs))
        if (u && players_[u].robot) {
            unseat(players_[u], true);
            players_.erase(u);
        }
    // Reached when the last person left, possibly in the middle of a round; otherwise the table
    // would count as playing and be passed over by sitDown.
    t.playing = false;
    if (dealer_) dealer_->reset(table);
}

void GameService::markReady(Player& pl)
{
    // Only a sitting player can get ready, so a repeated message, or one sent during a round,
    // changes nothing.
    if (pl.table == kNoChair || pl.status != kStatusSitting) return;
    pl.status = kStatusReady;
    sendStatus(pl);
    startIfReady(pl.table);
}

// The stand-in players get ready once every person at the table is; the round starts when every
// chair is ready, whether the last person got ready before the stand-in players sat down or after.
// Where the dealer lets a round start with free chairs, it starts once enough players sit and every
// one of them is ready; whoever sits down during the round watches it.
void GameService::startIfReady(uint16_t table)
{
    Table& t = tables_[table];
    if (t.playing) return;
    // An offline person is not ready, so a round waits for the reconnect.
    auto ready = [&](uint32_t u) { return u && players_[u].status == kStatusReady; };
    auto person = [&](uint32_t u) { return u && !players_[u].robot; };
    bool realReady = std::all_of(t.chairs.begin(), t.chairs.end(),
                                 [&](uint32_t u) { return !person(u) || ready(u); });
    // Stand-in players never start a round among themselves.
    if (!realReady || std::none_of(t.chairs.begin(), t.chairs.end(), person)) return;
    for (uint32_t u : t.chairs)
        if (u && players_[u].robot && players_[u].status == kStatusSitting) {
            players_[u].status = kStatusReady;
            sendStatus(players_[u]);
        }
    const uint16_t fewest = dealer_ ? dealer_->fewestPlayers() : 0;
    const auto seated = std::count_if(t.chairs.begin(), t.chairs.end(), [](uint32_t u) { return u != 0; });
    // A dealer that names no minimum needs every chair taken. With a minimum of 2 and three of
    // four chairs taken, the round starts once all three are ready, not just two of them.
    const bool enough = fewest ? seated >= fewest : tableFull(t);
    if (!enough || !std::all_of(t.chairs.begin(), t.chairs.end(), [&](uint32_t u) { return !u || ready(u); })) return;
    // Set before any sending or dealer call, so that another startIfReady for this table returns
    // at once.
    t.playing = true;
    for (uint32_t u : t.chairs) {
        if (!u) continue;
        Player& p = players_[u];
        p.status = kStatusPlaying;
        sendStatus(p);
    }
    // The room must count the deal before the dealer hears Ready, because dealNumber() and seed()
    // read that count while dealing.
    rooms_->roundStarted(table);
    fire(table, Dealer::Event::Ready);
}

// ---------------------------------------------------------------------------------------------
// Frame messages and game messages

void GameService::frame(Player& pl, const kit::PacketView& p)
{
    // Handled before the table check below, so options from a player without a seat are dropped
    // without a log line.
    if (p.sub == 1) {
        if (p.size != 9) return logLine(config_, "game options of %zu bytes, ignored", p.size);
        if (pl.table != kNoChair && dealer_) {
            TableView view(*this, pl.table);
            dealer_->onOptions(view, pl.chair);
        }
        return;
    }
    if (p.sub == 2) return markReady(pl);
    if (pl.table == kNoChair) return logLine(config_, "frame sub %u outside a table, ignored", p.sub);
    FieldReader r(p.body, p.size);
    switch (p.sub) {
    case 11: {
        if (p.size != 6) break;
        FieldWriter w(10);
        // Six bytes come in and ten go out: the sender's id is put between the two fields, and the
        // server takes it from the player, not from the message.
        w.u16(0, r.u16(0)).u32(2, pl.account.userId).u32(6, r.u32(2));
        return toTable(pl.table, 100, 11, w.data(), w.size());
    }
    case 12: {
        if (p.size != kTalkSize) break;
        std::vector<uint8_t> talk(p.body, p.body + p.size);
        talk[1] = uint8_t(pl.chair);  // the sender's chair is the server's to say
        // After a two-byte head come two fields of 256 bytes, ending at 257 and 513. A zero in
        // each last byte makes sure both texts end, whatever the client sent.
        talk[257] = talk[513] = 0;
        return toTable(pl.table, 100, 12, talk.data(), talk.size());
    }
    case 13: {
        if (p.size != kGpsSize) break;
        // Kept on the player as well as relayed, since userInfo passes the position on to people
        // who sit down later.
        pl.latitude = r.f64(4);
        pl.longitude = r.f64(12);
        pl.gpsValid = r.u8(20);
        FieldWriter w(kGpsSize);
        // The first four bytes of the client's body are not read; the id sent on is that of the
        // logged-on player.
        w.u32(0, pl.account.userId).f64(4, pl.latitude).f64(12, pl.longitude).u8(20, pl.gpsValid);
        return toTable(pl.table, 100, 13, w.data(), w.size());
    }
    default:
        return logLine(config_, "unknown frame sub %u (%zu bytes), ignored", p.sub, p.size);
    }
    // Known subs whose body has the wrong size break out of the switch to here.
    logLine(config_, "frame sub %u of %zu bytes, ignored", p.sub, p.size);
}

void GameService::gameMessage(Player& pl, const kit::PacketView& p)
{
    // Whether a round is running is not checked here, so a dealer may get messages between rounds
    // too.
    if (pl.table == kNoChair) return logLine(config_, "game message %u outside a table, ignored", p.sub);
    if (!dealer_) return;
    TableView view(*this, pl.table);
    dealer_->onMessage(view, pl.chair, p);
}

void GameService::fire(uint16_t table, Dealer::Event e)
{
    if (!dealer_) return;
    TableView view(*this, table);
    dealer_->onEvent(view, e);
}

void GameService::finishRound(uint16_t table, const std::vector<double>& scores, std::vector<uint8_t> replay)
{
    Table& t = tables_[table];
    // Cleared before the room is told, since the room information carries the playing flag.
    t.playing = false;
    for (uint16_t c = 0; c < t.chairs.size(); ++c) {
        if (!t.chairs[c]) continue;
        Player& p = players_[t.chairs[c]];
        if (c < scores.size() && scores[c] != 0) {
            // Accounts hold whole numbers, and llround rounds halves away from zero: 2.5 becomes 3
            // and -2.5 becomes -3. The room's totals get the unrounded scores.
            int64_t delta = std::llround(scores[c]);
            p.account.score += delta;
            // Robots have no account in the store, so their score lives only in players_.
            if (!p.robot) store_.addScore(p.account.userId, delta);
            FieldWriter w(12);
            w.u32(0, p.account.userId).i64(4, p.account.score);
            toTable(table, 3, 101, w.data(), w.size());
        }
        // An offline player stays offline on the table; the change to sitting is kept aside until
        // logon restores it.
        if (p.status != kStatusOffline) p.status = kStatusSitting;
        else p.statusBeforeOffline = kStatusSitting;
        sendStatus(p);
    }
    // Must stay last: after the final deal the room ends here, which empties the chairs and erases
    // robots and offline players.
    rooms_->roundFinished(table, scores, std::move(replay));
}

std::vector<GameService::SeatView> GameService::seats(uint16_t table) const
{
    std::vector<SeatView> out;
    if (table >= tables_.size()) return out;
    for (uint32_t u : tables_[table].chairs) {
        SeatView v;
        // Uses find because operator[] would insert and cannot be called in a const method. Empty
        // chairs still get an entry, so the index in the result is the chair number.
        if (auto it = players_.find(u); u && it != players_.end()) {
            v.userId = u;
            v.robot = it->second.robot;
            v.status = it->second.status;
            v.nickname = it->second.account.nickname;
        }
        out.push_back(v);
    }
    return out;
}

bool GameService::dissolveRoomForOthers(uint32_t number, uint32_t userId, std::string& why)
{
    // On false, why holds the reason as UTF-8 text.
    return rooms_->dissolveForOthers(number, userId, why);
}

std::optional<uint16_t> GameService::tableOfRoom(uint32_t number) const { return rooms_->tableOf(number); }

}  // namespace standin
