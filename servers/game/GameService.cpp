#include "servers/game/GameService.h"

#include "servers/core/ByteStream.h"
#include "servers/core/Fields.h"
#include "servers/core/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace standin {

using namespace game;

namespace {

const char* const kRobotNames[] = {"小明", "阿强", "春花", "老王", "秋月", "大壮", "小芳", "二牛"};

// A C variadic with the format checked at every call, so a wrong argument is a compile error.
[[gnu::format(printf, 2, 3)]] void logLine(const GameConfig& c, const char* fmt, ...)
{
    if (quiet()) return;
    std::fprintf(stderr, "standin game %u/%u: ", c.kindId, c.serverId);
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
    std::fputc('\n', stderr);
}

// GBK text cut on a whole character so that it fits a field of n bytes with its zero.
std::string gbkField(const std::string& utf8, std::size_t n)
{
    std::string gbk = utf8ToGbk(utf8);
    std::size_t at = 0;
    while (at < gbk.size()) {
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
    config_.chairCount = std::clamp<uint16_t>(config_.chairCount, 1, 99);
    config_.tableCount = std::clamp<uint16_t>(config_.tableCount, 1, 512);
    tables_.resize(config_.tableCount);
    for (auto& t : tables_) t.chairs.assign(config_.chairCount, 0);

    // Rooms left open by an earlier run: players are gone, so only untouched rooms made for others
    // are taken back (they stay listed); the others are closed and their players let go.
    for (auto& rec : store_.openRooms(config_.kindId, config_.serverId)) {
        bool empty = std::all_of(rec.seats.begin(), rec.seats.end(), [](uint32_t u) { return u == 0; });
        auto table = freeTable();
        if (rec.forOthers && empty && rec.playedRounds == 0 && table) {
            Room r;
            r.record = rec;
            r.record.seats.assign(config_.chairCount, 0);
            r.record.totals.assign(config_.chairCount, 0);
            r.table = *table;
            r.votes.assign(config_.chairCount, -1);
            tables_[*table].room = rec.number;
            rooms_[rec.number] = r;
        } else {
            for (uint32_t u : rec.seats)
                if (u && u < kRobotIdBase) store_.setHeldServer(u, 0, 0);
            rec.state = 2;
            store_.saveRoom(rec);
        }
    }
}

std::string GameService::linkName() const
{
    return "game-" + std::to_string(config_.kindId) + "-" + std::to_string(config_.serverId);
}

bool GameService::setScenario(const std::string& path, std::string& error)
{
    auto s = loadScenario(path, error);
    if (!s) return false;
    scenario_ = std::move(*s);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Links

void GameService::onOpen(Link&) {}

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
    linkUser_.erase(it);
    auto p = players_.find(userId);
    if (p == players_.end() || p->second.link != link.id()) return;
    Player& pl = p->second;
    pl.link = 0;
    Room* room = roomOf(pl);
    if (room) {
        // A seat in a private room is kept for the reconnect.
        pl.statusBeforeOffline = pl.status;
        pl.status = kStatusOffline;
        sendStatus(pl);
        return;
    }
    if (pl.table != kNoChair) {
        uint16_t table = pl.table;
        unseat(pl, true);
        removeRobots(table);
    }
    players_.erase(p);
}

void GameService::onTick(double now)
{
    now_ = now;
    if (config_.heartbeatSeconds > 0 && now - lastBeat_ >= config_.heartbeatSeconds) {
        lastBeat_ = now;
        for (auto& [id, pl] : players_)
            if (pl.link && pl.heartbeat) send(pl, 0, 1);
    }
    std::vector<uint32_t> ended, fill;
    for (auto& [number, r] : rooms_) {
        if (r.voting && now >= r.voteEnds) ended.push_back(number);
        if (r.fillAt > 0 && now >= r.fillAt) fill.push_back(number);
    }
    for (uint32_t n : fill) {
        auto it = rooms_.find(n);
        if (it == rooms_.end()) continue;
        it->second.fillAt = 0;
        if (!tables_[it->second.table].playing) fillRobots(it->second.table);
    }
    for (uint32_t n : ended) {
        auto it = rooms_.find(n);
        if (it == rooms_.end()) continue;
        logLine(config_, "room %u: the dismiss vote timed out, dismissed", n);
        endRoom(it->second, it->second.record.playedRounds == 0);
    }
    for (uint16_t t = 0; t < tables_.size(); ++t) runTable(t, now);
}

void GameService::onPacket(Link& link, const kit::PacketView& p)
{
    if (p.main == 0) return;  // the heartbeat's answer; lastHeard is already fresh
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
        break;
    case 10: return privateCommand(*pl, p);
    case 100: return frame(*pl, p);
    case 200: return gameMessage(*pl, p);
    }
    logLine(config_, "unknown record main=%u sub=%u (%zu bytes), ignored", p.main, p.sub, p.size);
}

// ---------------------------------------------------------------------------------------------
// Sending

bool GameService::send(const Player& pl, uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    if (!pl.link) return false;
    Link* l = server_.findLink(pl.link);
    return l && l->send(main, sub, body, size);
}

void GameService::toTable(uint16_t table, uint16_t main, uint16_t sub, const void* body, std::size_t size)
{
    if (table >= tables_.size()) return;
    for (uint32_t u : tables_[table].chairs)
        if (u) send(players_[u], main, sub, body, size);
}

void GameService::systemText(const Player& pl, uint16_t type, const std::string& utf8, uint16_t sub)
{
    std::string gbk = utf8ToGbk(cutUtf8(utf8, 1024));
    FieldWriter w(4);
    w.u16(0, type).u16(2, uint16_t(gbk.size())).append(gbk);
    if (sub) send(pl, 10, sub, w.data(), w.size());
    else send(pl, 1000, 1, w.data(), w.size());
}

void GameService::failure(const Player& pl, int32_t code, const std::string& utf8)
{
    FieldWriter w(4);
    w.i32(0, code).append(gbkField(utf8, 257));
    send(pl, 3, 104, w.data(), w.size());
}

std::vector<uint8_t> GameService::userInfo(const Player& pl) const
{
    const Account& a = pl.account;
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
    if (pl.table != kNoChair) toTable(pl.table, 3, 102, w.data(), w.size());
    // A player who just left the table still hears of it.
    if (pl.table == kNoChair) send(pl, 3, 102, w.data(), w.size());
}

// ---------------------------------------------------------------------------------------------
// Logon, seats

void GameService::logon(Link& link, const kit::PacketView& p)
{
    auto refuse = [&](int32_t code, const std::string& text) {
        FieldWriter w(4);
        w.i32(0, code).append(gbkField(text, 257));
        link.send(1, 101, w.data(), w.size());
        link.closeAfterWrite();
    };
    if (playerOf(link)) return logLine(config_, "second logon on one link, ignored");
    if (p.size != kLogonSize) return refuse(3, "登录数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0);
    if (userId >= kRobotIdBase || !store_.checkSession(userId, r.text(4, 33))) return refuse(2, "登录已失效，请重新登录");
    auto account = store_.accountByUserId(userId);
    if (!account) return refuse(1, "账号不存在");

    auto it = players_.find(userId);
    if (it != players_.end() && it->second.link) {
        // The newest link wins; the old one hears why it goes.
        Player& old = it->second;
        systemText(old, 0x0002 | 0x0100, "您的账号在别处登录");
        if (Link* l = server_.findLink(old.link)) l->closeAfterWrite();
        linkUser_.erase(old.link);
        old.link = 0;
    }
    Player& pl = players_[userId];
    pl.account = *account;
    Profile prof = store_.profile(userId);
    pl.ip = prof.ip;
    pl.link = link.id();
    linkUser_[link.id()] = userId;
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
        if (Room* room = roomOf(pl)) {
            auto bytes = roomInfo(*room);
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
    if (pl.table != kNoChair) return sendStatus(pl);  // already seated: say where
    if (config_.serverType == 8) {
        // Seats of a private-room server come only from creating or joining a room.
        return logLine(config_, "user %u: sit-down outside a room, ignored", pl.account.userId);
    }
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
    if (table >= tables_.size() || chair >= config_.chairCount || tables_[table].room)
        return failure(pl, 2, "座位不存在");
    if (tables_[table].chairs[chair] || tables_[table].playing) return failure(pl, 3, "座位已被占用");
    seat(pl, table, chair);
}

void GameService::standUp(Player& pl)
{
    if (pl.table == kNoChair) return;
    if (Room* room = roomOf(pl)) {
        if (room->record.playedRounds > 0 || tables_[room->table].playing)
            return failure(pl, 4, "游戏已开始，不能离开");
        return leaveRoom(*room, pl);
    }
    if (tables_[pl.table].playing) return failure(pl, 4, "游戏已开始，不能离开");
    uint16_t table = pl.table;
    unseat(pl, false);
    removeRobots(table);
}

void GameService::seat(Player& pl, uint16_t table, uint16_t chair)
{
    Table& t = tables_[table];
    t.chairs[chair] = pl.account.userId;
    pl.table = table;
    pl.chair = chair;
    pl.status = kStatusSitting;
    auto mine = userInfo(pl);
    for (uint32_t u : t.chairs) {
        if (!u || u == pl.account.userId) continue;
        Player& other = players_[u];
        send(other, 3, 100, mine.data(), mine.size());
        auto theirs = userInfo(other);
        send(pl, 3, 100, theirs.data(), theirs.size());
    }
    sendStatus(pl);
    if (tableFull(t) && !t.seatedFired) {
        t.seatedFired = true;
        fire(table, {ScenarioBlock::Event::Seated});
    }
}

void GameService::unseat(Player& pl, bool leave)
{
    if (pl.table == kNoChair) return;
    Table& t = tables_[pl.table];
    uint16_t table = pl.table;
    t.chairs[pl.chair] = 0;
    t.seatedFired = false;
    FieldWriter st(9);
    pl.table = pl.chair = kNoChair;
    pl.status = kStatusFree;
    st.u32(0, pl.account.userId).u16(4, kNoChair).u16(6, kNoChair).u8(8, kStatusFree);
    toTable(table, 3, 102, st.data(), st.size());
    send(pl, 3, 102, st.data(), st.size());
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
        uint32_t id = nextRobot_++;
        Player& r = players_[id];
        r.robot = true;
        r.account.userId = id;
        r.account.gameId = 900000 + (id - kRobotIdBase) % 100000;
        r.account.nickname = kRobotNames[(id - kRobotIdBase) % std::size(kRobotNames)];
        r.account.gender = uint8_t(id % 2);
        r.account.score = 1000;
        if (Room* room = t.room ? &rooms_[t.room] : nullptr) room->record.seats[c] = id;
        seat(r, table, c);
    }
    if (t.room) sendRoomInfo(rooms_[t.room]);
}

void GameService::removeRobots(uint16_t table)
{
    Table& t = tables_[table];
    bool real = std::any_of(t.chairs.begin(), t.chairs.end(), [&](uint32_t u) { return u && !players_[u].robot; });
    if (real) return;
    for (uint32_t u : std::vector<uint32_t>(t.chairs))
        if (u && players_[u].robot) {
            unseat(players_[u], true);
            players_.erase(u);
        }
}

void GameService::markReady(Player& pl)
{
    if (pl.table == kNoChair || pl.status != kStatusSitting) return;
    pl.status = kStatusReady;
    sendStatus(pl);
    Table& t = tables_[pl.table];
    uint16_t table = pl.table;
    auto ready = [&](uint32_t u) { return u && players_[u].status == kStatusReady; };
    bool realReady = std::all_of(t.chairs.begin(), t.chairs.end(),
                                 [&](uint32_t u) { return !u || players_[u].robot || ready(u); });
    if (!realReady) return;
    for (uint32_t u : t.chairs)
        if (u && players_[u].robot && players_[u].status == kStatusSitting) {
            players_[u].status = kStatusReady;
            sendStatus(players_[u]);
        }
    if (!tableFull(t) || !std::all_of(t.chairs.begin(), t.chairs.end(), ready)) return;
    t.playing = true;
    for (uint32_t u : t.chairs) {
        Player& p = players_[u];
        p.status = kStatusPlaying;
        sendStatus(p);
    }
    if (t.room) {
        Room& r = rooms_[t.room];
        r.record.state = 1;
        store_.saveRoom(r.record);
        sendRoomInfo(r);
    }
    fire(table, {ScenarioBlock::Event::Ready});
}

// ---------------------------------------------------------------------------------------------
// Frame messages and game messages

void GameService::frame(Player& pl, const kit::PacketView& p)
{
    if (p.sub == 1) {
        if (p.size != 9) return logLine(config_, "game options of %zu bytes, ignored", p.size);
        if (pl.table != kNoChair) fire(pl.table, {ScenarioBlock::Event::Options});
        return;
    }
    if (p.sub == 2) return markReady(pl);
    if (pl.table == kNoChair) return logLine(config_, "frame sub %u outside a table, ignored", p.sub);
    FieldReader r(p.body, p.size);
    switch (p.sub) {
    case 11: {
        if (p.size != 6) break;
        FieldWriter w(10);
        w.u16(0, r.u16(0)).u32(2, pl.account.userId).u32(6, r.u32(2));
        return toTable(pl.table, 100, 11, w.data(), w.size());
    }
    case 12: {
        if (p.size != kTalkSize) break;
        std::vector<uint8_t> talk(p.body, p.body + p.size);
        talk[1] = uint8_t(pl.chair);  // the sender's chair is the server's to say
        talk[257] = talk[513] = 0;
        return toTable(pl.table, 100, 12, talk.data(), talk.size());
    }
    case 13: {
        if (p.size != kGpsSize) break;
        pl.latitude = r.f64(4);
        pl.longitude = r.f64(12);
        pl.gpsValid = r.u8(20);
        FieldWriter w(kGpsSize);
        w.u32(0, pl.account.userId).f64(4, pl.latitude).f64(12, pl.longitude).u8(20, pl.gpsValid);
        return toTable(pl.table, 100, 13, w.data(), w.size());
    }
    default:
        return logLine(config_, "unknown frame sub %u (%zu bytes), ignored", p.sub, p.size);
    }
    logLine(config_, "frame sub %u of %zu bytes, ignored", p.sub, p.size);
}

void GameService::gameMessage(Player& pl, const kit::PacketView& p)
{
    if (pl.table == kNoChair) return logLine(config_, "game message %u outside a table, ignored", p.sub);
    Table& t = tables_[pl.table];
    if (t.expecting && t.block && t.step < t.block->steps.size()) {
        const ScenarioStep& s = t.block->steps[t.step];
        if (s.sub != p.sub || s.size != p.size) {
            ++mismatches_;
            logLine(config_, "scenario line %d expected sub %u of %zu bytes, got sub %u of %zu bytes", s.line, s.sub,
                    s.size, p.sub, p.size);
        }
        t.expecting = false;
        t.resumeAt = 0;
        ++t.step;
    }
    fire(pl.table, {ScenarioBlock::Event::Record, p.sub});
}

void GameService::fire(uint16_t table, Event e)
{
    if (!scenario_) return;
    Table& t = tables_[table];
    t.events.push_back(e);
    runTable(table, now_);
}

void GameService::runTable(uint16_t table, double now)
{
    Table& t = tables_[table];
    for (int guard = 0; guard < 10000; ++guard) {
        if (!t.block) {
            if (t.events.empty() || !scenario_) return;
            Event e = t.events.front();
            t.events.pop_front();
            t.block = scenario_->find(e.kind, e.sub);
            t.step = 0;
            t.resumeAt = 0;
            t.expecting = false;
            continue;
        }
        if (t.step >= t.block->steps.size()) {
            t.block = nullptr;
            continue;
        }
        const ScenarioStep& s = t.block->steps[t.step];
        if (t.resumeAt > 0) {
            if (now < t.resumeAt) return;
            t.resumeAt = 0;
            if (t.expecting) {
                // Waiting must end: a record that never comes is a mismatch, and the block goes on.
                ++mismatches_;
                logLine(config_, "scenario line %d: no sub %u arrived in %.0f s", s.line, s.sub, s.seconds);
                t.expecting = false;
            }
            ++t.step;
            continue;
        }
        switch (s.kind) {
        case ScenarioStep::Kind::Send:
            if (s.chair < 0) toTable(table, s.main, s.sub, s.body.data(), s.body.size());
            else if (std::size_t(s.chair) < t.chairs.size() && t.chairs[s.chair])
                send(players_[t.chairs[s.chair]], s.main, s.sub, s.body.data(), s.body.size());
            break;
        case ScenarioStep::Kind::Expect:
            t.expecting = true;
            t.resumeAt = now + std::max(s.seconds, 0.001);
            return;
        case ScenarioStep::Kind::Wait:
            t.resumeAt = now + std::max(s.seconds, 0.001);
            return;
        case ScenarioStep::Kind::Drop:
            for (uint16_t c = 0; c < t.chairs.size(); ++c)
                if (t.chairs[c] && (s.chair < 0 || s.chair == c))
                    if (Link* l = players_[t.chairs[c]].link ? server_.findLink(players_[t.chairs[c]].link) : nullptr)
                        l->closeNow();
            break;
        case ScenarioStep::Kind::HeartbeatStop:
        case ScenarioStep::Kind::HeartbeatStart:
            for (uint32_t u : t.chairs)
                if (u) players_[u].heartbeat = s.kind == ScenarioStep::Kind::HeartbeatStart;
            break;
        case ScenarioStep::Kind::Round: {
            ++t.step;
            const ScenarioBlock* block = t.block;
            finishRound(table, s.scores);
            if (t.block != block) return;  // the room ended and the table was reset
            continue;
        }
        }
        ++t.step;
    }
}

void GameService::finishRound(uint16_t table, const std::vector<double>& scores)
{
    Table& t = tables_[table];
    t.playing = false;
    for (uint16_t c = 0; c < t.chairs.size(); ++c) {
        if (!t.chairs[c]) continue;
        Player& p = players_[t.chairs[c]];
        if (c < scores.size() && scores[c] != 0) {
            int64_t delta = std::llround(scores[c]);
            p.account.score += delta;
            if (!p.robot) store_.addScore(p.account.userId, delta);
            FieldWriter w(12);
            w.u32(0, p.account.userId).i64(4, p.account.score);
            toTable(table, 3, 101, w.data(), w.size());
        }
        if (p.status != kStatusOffline) p.status = kStatusSitting;
        else p.statusBeforeOffline = kStatusSitting;
        sendStatus(p);
    }
    if (!t.room) return;
    Room& r = rooms_[t.room];
    r.record.playedRounds++;
    DealRecord d;
    d.room = r.record.number;
    d.index = r.record.playedRounds;
    d.scores.assign(t.chairs.size(), 0);
    for (std::size_t c = 0; c < d.scores.size() && c < scores.size(); ++c) {
        d.scores[c] = scores[c];
        r.record.totals[c] += scores[c];
    }
    store_.addDeal(d);
    r.record.state = r.record.playedRounds >= r.record.totalRounds ? 2 : 1;
    store_.saveRoom(r.record);
    sendRoomInfo(r);
    if (r.record.playedRounds >= r.record.totalRounds) endRoom(r, false);
}

// ---------------------------------------------------------------------------------------------
// Private rooms

GameService::Room* GameService::roomOf(const Player& pl)
{
    if (pl.table == kNoChair || !tables_[pl.table].room) return nullptr;
    auto it = rooms_.find(tables_[pl.table].room);
    return it == rooms_.end() ? nullptr : &it->second;
}

void GameService::privateCommand(Player& pl, const kit::PacketView& p)
{
    FieldReader r(p.body, p.size);
    auto fail418 = [&](const std::string& text) { systemText(pl, 0x0002, text, 418); };
    if (config_.serverType != 8) return fail418("这不是房卡服务器");
    switch (p.sub) {
    case 402:
        if (p.size != kCreateSize) break;
        return createRoom(pl, p.body, p.size, 0, false);
    case 414:
        if (p.size != 10) break;
        return createRoom(pl, p.body, p.size, 0, true);
    case 416: {
        if (p.size != 16) break;
        uint8_t create[kCreateSize] = {};
        create[1] = r.u8(4);
        create[2] = r.u8(5);
        create[3] = r.u8(6);
        create[4] = r.u8(7);
        uint32_t rule = r.u32(8);
        std::memcpy(create + 6, &rule, 4);
        return createRoom(pl, create, sizeof create, r.u32(0), false);
    }
    case 404:
        if (p.size != 8) break;
        return joinRoom(pl, r.u32(0));
    case 409: {
        if (p.size != 8) break;
        auto it = rooms_.find(r.u32(0));
        if (it == rooms_.end()) return fail418("房间不存在");
        auto bytes = roomInfo(it->second);
        send(pl, 10, 405, bytes.data(), bytes.size());
        return;
    }
    case 406:
        if (p.size != 2) break;
        return dismissVote(pl, r.u8(0), r.u8(1));
    case 412:
        if (p.size != 4) break;
        return leaveOrKick(pl, r.u32(0));
    default:
        return logLine(config_, "unknown private sub %u (%zu bytes), ignored", p.sub, p.size);
    }
    logLine(config_, "private sub %u of %zu bytes, ignored", p.sub, p.size);
}

void GameService::createRoom(Player& pl, const uint8_t* create, std::size_t size, uint32_t clubId, bool forOthers)
{
    auto fail418 = [&](const std::string& text) { systemText(pl, 0x0002, text, 418); };
    if (!forOthers && pl.table != kNoChair) return fail418("您已在房间中");
    FieldReader c(create, size);
    uint8_t roundIndex = c.u8(1);
    int64_t cost = roomCost(roundIndex);
    auto table = freeTable();
    if (!table) return fail418("没有空闲的桌子");
    uint32_t number = store_.freshRoomNumber();
    if (!number) return fail418("创建房间失败");
    if (!store_.addDiamonds(pl.account.userId, -cost)) {
        if (forOthers) return fail418("钻石不足");
        FieldWriter none(12);
        send(pl, 10, 403, none.data(), none.size());
        return;
    }
    pl.account.diamonds -= cost;
    Room r;
    r.record.number = number;
    r.record.kindId = config_.kindId;
    r.record.serverId = config_.serverId;
    r.record.creator = pl.account.userId;
    r.record.clubId = clubId;
    r.record.forOthers = forOthers;
    r.record.gameType = c.u8(2);
    r.record.payType = c.u8(3);
    r.record.option = c.u8(4);
    r.record.rule = c.u32(6);
    r.record.totalRounds = roundsFor(roundIndex);
    r.record.createdAt = int64_t(std::time(nullptr));
    r.record.seats.assign(config_.chairCount, 0);
    r.record.totals.assign(config_.chairCount, 0);
    r.table = *table;
    r.votes.assign(config_.chairCount, -1);
    r.paid = cost;
    tables_[*table].room = number;
    store_.saveRoom(r.record);
    Room& room = rooms_[number] = r;
    logLine(config_, "user %u created room %u (%u rounds, %lld diamonds)%s", pl.account.userId, number,
            room.record.totalRounds, static_cast<long long>(cost), forOthers ? " for others" : "");
    if (forOthers) {
        FieldWriter w(4);
        w.u32(0, number);
        send(pl, 10, 415, w.data(), w.size());
        return;
    }
    FieldWriter ok(12);
    ok.u32(0, number).u32(4, uint32_t(cost));
    send(pl, 10, 403, ok.data(), ok.size());
    joinRoom(pl, number);
}

void GameService::joinRoom(Player& pl, uint32_t number)
{
    auto it = rooms_.find(number);
    if (it == rooms_.end()) return systemText(pl, 0x0002, "房间不存在", 418);
    Room& r = it->second;
    if (pl.table == r.table) {
        // A rejoin after a reconnect: the seat is kept, the room information sent again.
        for (uint32_t u : tables_[r.table].chairs)
            if (u && u != pl.account.userId) {
                auto other = userInfo(players_[u]);
                send(pl, 3, 100, other.data(), other.size());
            }
        sendStatus(pl);
        auto bytes = roomInfo(r);
        send(pl, 10, 405, bytes.data(), bytes.size());
        return;
    }
    if (pl.table != kNoChair) return systemText(pl, 0x0002, "您已在其他房间中", 418);
    auto& chairs = tables_[r.table].chairs;
    auto free = std::find(chairs.begin(), chairs.end(), 0u);
    if (free == chairs.end()) return systemText(pl, 0x0002, "房间已满", 418);
    uint16_t chair = uint16_t(free - chairs.begin());
    r.record.seats[chair] = pl.account.userId;
    store_.saveRoom(r.record);
    store_.setHeldServer(pl.account.userId, config_.kindId, config_.serverId);
    bool first = std::all_of(chairs.begin(), chairs.end(), [](uint32_t u) { return u == 0; });
    if (first && config_.robotFillSeconds > 0) r.fillAt = now_ + config_.robotFillSeconds;
    seat(pl, r.table, chair);
    sendRoomInfo(r);
}

std::vector<uint8_t> GameService::roomInfo(const Room& r) const
{
    const RoomRecord& rec = r.record;
    ByteStream s;
    s.put(uint8_t(0)).put(rec.gameType).put(rec.rule).put(uint8_t(tables_[r.table].playing ? 1 : 0));
    s.put(rec.playedRounds).put(rec.number).put(rec.creator).put(rec.totalRounds);
    s.put(uint8_t(config_.chairCount)).put(rec.option).put(uint8_t(rec.clubId ? 1 : 0)).put(rec.payType);
    std::vector<int32_t> zeros(config_.chairCount, 0);
    s.vec(zeros).vec(rec.totals).vec(zeros);
    std::vector<uint32_t> seats(config_.chairCount, 0);
    for (std::size_t c = 0; c < seats.size(); ++c) seats[c] = tables_[r.table].chairs[c];
    s.vec(seats);
    return s.bytes();
}

void GameService::sendRoomInfo(const Room& r)
{
    auto bytes = roomInfo(r);
    toTable(r.table, 10, 405, bytes.data(), bytes.size());
}

void GameService::sendDismissState(const Room& r)
{
    FieldWriter w(kDismissStateSize);
    uint32_t agreed = 0, refused = 0;
    for (std::size_t c = 0; c < r.votes.size(); ++c) {
        if (r.votes[c] == 1 && agreed < 100) w.u32(4 + 4 * agreed++, uint32_t(c));
        if (r.votes[c] == 0 && refused < 99) w.u32(408 + 4 * refused++, uint32_t(c));
    }
    w.u32(0, agreed).u32(404, refused);
    w.u32(804, uint32_t(std::max(0.0, std::ceil(r.voteEnds - now_))));
    toTable(r.table, 10, 406, w.data(), w.size());
}

void GameService::dismissVote(Player& pl, uint8_t first, uint8_t second)
{
    Room* r = roomOf(pl);
    if (!r) return logLine(config_, "user %u: dismiss vote outside a room, ignored", pl.account.userId);
    Table& t = tables_[r->table];
    if (!r->voting) {
        if (!(first == 1 && second == 1)) return logLine(config_, "vote answer without a vote, ignored");
        r->voting = true;
        r->voteEnds = now_ + config_.voteSeconds;
        r->votes.assign(t.chairs.size(), -1);
        for (std::size_t c = 0; c < t.chairs.size(); ++c)
            if (t.chairs[c] && players_[t.chairs[c]].robot) r->votes[c] = 1;
    }
    r->votes[pl.chair] = second == 1 ? 1 : 0;
    sendDismissState(*r);
    if (r->votes[pl.chair] == 0) {
        r->voting = false;
        r->votes.assign(t.chairs.size(), -1);
        return;
    }
    for (std::size_t c = 0; c < t.chairs.size(); ++c)
        if (t.chairs[c] && r->votes[c] != 1) return;
    endRoom(*r, r->record.playedRounds == 0);
}

void GameService::leaveOrKick(Player& pl, uint32_t target)
{
    Room* r = roomOf(pl);
    if (!r) return logLine(config_, "user %u: leave outside a room, ignored", pl.account.userId);
    if (r->record.playedRounds > 0 || tables_[r->table].playing)
        return systemText(pl, 0x0002, "游戏已开始，不能离开", 418);
    if (target == pl.account.userId) return leaveRoom(*r, pl);
    auto it = players_.find(target);
    if (r->record.creator != pl.account.userId || it == players_.end() || it->second.table != r->table)
        return systemText(pl, 0x0002, "只有房主可以请人离开", 418);
    systemText(it->second, 0x0002, "您已被房主请出房间");
    leaveRoom(*r, it->second);
}

void GameService::leaveRoom(Room& r, Player& pl)
{
    uint32_t number = r.record.number;
    bool creatorLeaves = pl.account.userId == r.record.creator && !r.record.forOthers;
    if (pl.chair < r.record.seats.size()) r.record.seats[pl.chair] = 0;
    if (!pl.robot) store_.setHeldServer(pl.account.userId, 0, 0);
    uint32_t userId = pl.account.userId;
    bool robot = pl.robot;
    unseat(pl, true);
    if (robot) players_.erase(userId);
    else if (!pl.link) players_.erase(userId);
    auto it = rooms_.find(number);
    if (it == rooms_.end()) return;
    // A room its own creator walks out of before the first round is dismissed, diamonds back.
    if (creatorLeaves) return endRoom(it->second, true);
    store_.saveRoom(it->second.record);
    sendRoomInfo(it->second);
}

void GameService::endRoom(Room& r, bool refund)
{
    RoomRecord rec = r.record;
    uint16_t table = r.table;
    Table& t = tables_[table];
    ByteStream s;
    std::vector<int64_t> whole;
    for (double v : rec.totals) whole.push_back(int64_t(std::llround(v)));
    s.vec(whole);
    double best = rec.totals.empty() ? 0 : *std::max_element(rec.totals.begin(), rec.totals.end());
    s.put(uint32_t(rec.totals.size()));
    for (double v : rec.totals) s.put(uint8_t(v == best && best > 0 ? 1 : 0));
    s.vec(rec.totals);
    toTable(table, 10, 407, s.data(), s.size());

    rec.state = 2;
    store_.saveRoom(rec);
    if (refund && r.paid > 0) store_.addDiamonds(rec.creator, r.paid);
    rooms_.erase(rec.number);
    t.room = 0;
    t.playing = false;
    t.block = nullptr;
    t.events.clear();
    t.expecting = false;
    for (uint32_t u : std::vector<uint32_t>(t.chairs)) {
        if (!u) continue;
        Player& p = players_[u];
        if (!p.robot) store_.setHeldServer(u, 0, 0);
        bool gone = p.robot || !p.link;
        unseat(p, gone);
        if (gone) players_.erase(u);
    }
    logLine(config_, "room %u ended after %u of %u rounds", rec.number, rec.playedRounds, rec.totalRounds);
}

bool GameService::dissolveRoomForOthers(uint32_t number, uint32_t userId, std::string& why)
{
    auto it = rooms_.find(number);
    if (it == rooms_.end()) {
        why = "房间不存在";
        return false;
    }
    Room& r = it->second;
    if (!r.record.forOthers || r.record.creator != userId) {
        why = "只能解散自己代开的房间";
        return false;
    }
    if (r.record.playedRounds > 0 || tables_[r.table].playing) {
        why = "游戏已开始，不能解散";
        return false;
    }
    endRoom(r, true);
    return true;
}

std::vector<GameService::SeatView> GameService::seats(uint16_t table) const
{
    std::vector<SeatView> out;
    if (table >= tables_.size()) return out;
    for (uint32_t u : tables_[table].chairs) {
        SeatView v;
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

std::optional<uint16_t> GameService::tableOfRoom(uint32_t number) const
{
    auto it = rooms_.find(number);
    if (it == rooms_.end()) return std::nullopt;
    return it->second.table;
}

}  // namespace standin
