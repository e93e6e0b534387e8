/*
 * Keeps the private rooms of a game server: it creates them for diamonds, seats players, counts
 * deals, runs dismiss votes and closes rooms. Clients' requests come in through command, while
 * GameService reports seats, round starts and round ends. A room lives in rooms_ under its number,
 * and its table carries the same number, so the two are set and cleared together. The store gets
 * the record at each important change, and every way of closing a live room ends in endRoom, which
 * erases it, so callers must not touch the room afterwards.
 */
#include "servers/game/PrivateRooms.h"

#include "servers/core/ByteStream.h"
#include "servers/core/Fields.h"
#include "servers/game/GameLog.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

namespace standin {

using namespace game;

void PrivateRooms::restore()
{
    // Rooms left open by an earlier run: players are gone, so only untouched rooms made for others
    // are taken back (they stay listed); the others are closed and their players let go.
    for (auto& rec : g_.store_.openRooms(g_.config_.kindId, g_.config_.serverId)) {
        bool empty = std::all_of(rec.seats.begin(), rec.seats.end(), [](uint32_t u) { return u == 0; });
        // Asked for each record in turn: a room taken back marks its table below, so the next call
        // finds another one. Without a free table even an untouched room is closed.
        auto table = g_.freeTable();
        if (rec.forOthers && empty && rec.playedRounds == 0 && table) {
            Room r;
            r.record = rec;
            // Sized by the present chair count, which may differ from the one the room was saved
            // with.
            r.record.seats.assign(g_.config_.chairCount, 0);
            r.record.totals.assign(g_.config_.chairCount, 0);
            r.table = *table;
            r.votes.assign(g_.config_.chairCount, -1);
            g_.tables_[*table].room = rec.number;
            rooms_[rec.number] = r;
        } else {
            // Robots are passed over, since only people have a held server in the store.
            for (uint32_t u : rec.seats)
                if (u && u < kRobotIdBase) g_.store_.setHeldServer(u, 0, 0);
            // State 2 marks a finished room, as endRoom does too.
            rec.state = 2;
            g_.store_.saveRoom(rec);
        }
    }
}

void PrivateRooms::onTick(double now)
{
    // Numbers are collected first, because endRoom erases from rooms_ and would break the loop
    // over it.
    std::vector<uint32_t> ended, fill;
    for (auto& [number, r] : rooms_) {
        if (r.voting && now >= r.voteEnds) ended.push_back(number);
        if (r.fillAt > 0 && now >= r.fillAt) fill.push_back(number);
    }
    for (uint32_t n : fill) {
        // Looked up again by number, as handling an earlier entry may have changed the map.
        auto it = rooms_.find(n);
        if (it == rooms_.end()) continue;
        // Back to zero so that the filling happens once; joinRoom sets it again when someone sits
        // down in an empty room.
        it->second.fillAt = 0;
        if (!g_.tables_[it->second.table].playing) g_.fillRobots(it->second.table);
    }
    for (uint32_t n : ended) {
        auto it = rooms_.find(n);
        if (it == rooms_.end()) continue;
        logLine(g_.config_, "room %u: the dismiss vote timed out, dismissed", n);
        // The diamonds go back only if no deal was ever started.
        endRoom(it->second, it->second.record.playedRounds == 0);
    }
}

void PrivateRooms::seatTaken(uint16_t table, uint16_t chair, uint32_t userId)
{
    // Does nothing at a table without a room. The record is changed in memory only and reaches the
    // store with the next saveRoom.
    if (Room* r = roomAt(table)) r->record.seats[chair] = userId;
}

void PrivateRooms::tableChanged(uint16_t table)
{
    if (Room* r = roomAt(table)) sendRoomInfo(*r);
}

void PrivateRooms::roundStarted(uint16_t table)
{
    Room* r = roomAt(table);
    if (!r) return;
    // A room counts the deals it started: the table shows "1/8" while the first is under way.
    r->record.playedRounds++;
    // State 1 is a room under way. With a started deal in the store, restore() closes this room
    // after a restart and does not take it back.
    r->record.state = 1;
    g_.store_.saveRoom(r->record);
    sendRoomInfo(*r);
}

void PrivateRooms::roundFinished(uint16_t table, const std::vector<double>& scores, std::vector<uint8_t> replay)
{
    Table& t = g_.tables_[table];
    Room* room = roomAt(table);
    if (!room) return;
    Room& r = *room;
    DealRecord d;
    d.replay = std::move(replay);
    d.room = r.record.number;
    // The count was raised when the deal started, so the first deal has index 1.
    d.index = r.record.playedRounds;
    d.scores.assign(t.chairs.size(), 0);
    // Both sizes limit the loop: chairs without a score count as 0, and surplus scores are
    // dropped.
    for (std::size_t c = 0; c < d.scores.size() && c < scores.size(); ++c) {
        d.scores[c] = scores[c];
        r.record.totals[c] += scores[c];
    }
    g_.store_.addDeal(d);
    // With 8 rounds in all, the end of deal 8 gives state 2 and that of deal 7 gives state 1.
    r.record.state = r.record.playedRounds >= r.record.totalRounds ? 2 : 1;
    g_.store_.saveRoom(r.record);
    sendRoomInfo(r);
    // Has to be the last step, since endRoom destroys the room that r refers to.
    if (r.record.playedRounds >= r.record.totalRounds) endRoom(r, false);
}

PrivateRooms::Room* PrivateRooms::roomAt(uint16_t table)
{
    uint32_t number = g_.tables_[table].room;
    // Zero means that the table has no room. The pointer stays good until that room is erased,
    // whatever other rooms come and go.
    auto it = number ? rooms_.find(number) : rooms_.end();
    return it == rooms_.end() ? nullptr : &it->second;
}

const RoomRecord* PrivateRooms::recordAt(uint16_t table) const
{
    uint32_t number = g_.tables_[table].room;
    auto it = number ? rooms_.find(number) : rooms_.end();
    return it == rooms_.end() ? nullptr : &it->second.record;
}

// Membership follows from the seat alone, so an offline player whose chair is kept still belongs
// to the room.
PrivateRooms::Room* PrivateRooms::roomOf(const Player& pl) { return pl.table == kNoChair ? nullptr : roomAt(pl.table); }

void PrivateRooms::command(Player& pl, const kit::PacketView& p)
{
    FieldReader r(p.body, p.size);
    auto fail418 = [&](const std::string& text) { g_.systemText(pl, 0x0002, text, 418); };
    if (g_.config_.serverType != 8) return fail418("这不是房卡服务器");
    switch (p.sub) {
    case 402:
        // A body of the wrong size breaks out of the switch in each case and is logged at the end,
        // without an answer to the client.
        if (p.size != kCreateSize) break;
        return createRoom(pl, p.body, p.size, 0, false);
    case 414:
        // Ten bytes are enough, because createRoom reads nothing beyond the rule word at offsets 6
        // to 9.
        if (p.size != 10) break;
        return createRoom(pl, p.body, p.size, 0, true);
    case 416: {
        if (p.size != 16) break;
        // Recasts this request into the layout of 402 so that createRoom reads just one form:
        // bytes 4 to 7 move to 1 to 4, the rule from 8 to 6, and the club id from offset 0 is
        // passed separately. The other bytes stay zero.
        uint8_t create[kCreateSize] = {};
        create[1] = r.u8(4);
        create[2] = r.u8(5);
        create[3] = r.u8(6);
        create[4] = r.u8(7);
        uint32_t rule = r.u32(8);
        // Copied bytewise because offset 6 is not aligned for a 32-bit write.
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
        // Only the one who asked gets the information, and they need not be in the room.
        auto bytes = roomInfo(it->second);
        g_.send(pl, 10, 405, bytes.data(), bytes.size());
        return;
    }
    case 406:
        if (p.size != 2) break;
        return dismissVote(pl, r.u8(0), r.u8(1));
    case 412:
        if (p.size != 4) break;
        return leaveOrKick(pl, r.u32(0));
    default:
        return logLine(g_.config_, "unknown private sub %u (%zu bytes), ignored", p.sub, p.size);
    }
    logLine(g_.config_, "private sub %u of %zu bytes, ignored", p.sub, p.size);
}

void PrivateRooms::createRoom(Player& pl, const uint8_t* create, std::size_t size, uint32_t clubId, bool forOthers)
{
    auto fail418 = [&](const std::string& text) { g_.systemText(pl, 0x0002, text, 418); };
    // Someone already seated may still make a room for others, since that takes no seat.
    if (!forOthers && pl.table != kNoChair) return fail418("您已在房间中");
    FieldReader c(create, size);
    uint8_t roundIndex = c.u8(1);
    // Index 1 costs 2 diamonds. It buys 8 rounds for kind 415, which counts from 1, and 16 for a
    // kind that counts from 0.
    int64_t cost = roomCost(roundIndex);
    auto table = g_.freeTable();
    if (!table) return fail418("没有空闲的桌子");
    uint32_t number = g_.store_.freshRoomNumber();
    if (!number) return fail418("创建房间失败");
    // The payment comes after the table and the number are found, so the refusals above cost
    // nothing. Nothing below turns the request down, so no path has to pay back.
    if (!g_.store_.addDiamonds(pl.account.userId, -cost)) {
        if (forOthers) return fail418("钻石不足");
        // Too few diamonds are answered with an all-zero 403, thus with room number 0, where a
        // success carries the real number.
        FieldWriter none(12);
        g_.send(pl, 10, 403, none.data(), none.size());
        return;
    }
    // Keeps the logged-on player's copy in step with the store.
    pl.account.diamonds -= cost;
    Room r;
    r.record.number = number;
    r.record.kindId = g_.config_.kindId;
    r.record.serverId = g_.config_.serverId;
    r.record.creator = pl.account.userId;
    r.record.clubId = clubId;
    r.record.forOthers = forOthers;
    r.record.gameType = c.u8(2);
    r.record.payType = c.u8(3);
    r.record.option = c.u8(4);
    r.record.rule = c.u32(6);
    r.record.totalRounds = roundsFor(g_.config_.kindId, roundIndex);
    r.record.createdAt = int64_t(std::time(nullptr));
    r.record.seats.assign(g_.config_.chairCount, 0);
    r.record.totals.assign(g_.config_.chairCount, 0);
    r.table = *table;
    r.votes.assign(g_.config_.chairCount, -1);
    // Remembered so that endRoom can refund exactly what was paid.
    r.paid = cost;
    // From here freeTable passes this table over, even while its chairs are empty.
    g_.tables_[*table].room = number;
    g_.store_.saveRoom(r.record);
    Room& room = rooms_[number] = r;
    logLine(g_.config_, "user %u created room %u (%u rounds, %lld diamonds)%s", pl.account.userId, number,
            room.record.totalRounds, static_cast<long long>(cost), forOthers ? " for others" : "");
    if (forOthers) {
        FieldWriter w(4);
        w.u32(0, number);
        g_.send(pl, 10, 415, w.data(), w.size());
        return;
    }
    // The answer goes out before joinRoom, so the creator knows the room number before its seat
    // and room records arrive.
    FieldWriter ok(12);
    ok.u32(0, number).u32(4, uint32_t(cost));
    g_.send(pl, 10, 403, ok.data(), ok.size());
    joinRoom(pl, number);
}

void PrivateRooms::joinRoom(Player& pl, uint32_t number)
{
    auto it = rooms_.find(number);
    if (it == rooms_.end()) return g_.systemText(pl, 0x0002, "房间不存在", 418);
    Room& r = it->second;
    // Tested before the search for a chair, so coming back never takes a second one, and a full
    // room still lets its own players in.
    if (pl.table == r.table) {
        // A rejoin after a reconnect: the seat is kept, the room information sent again.
        for (uint32_t u : g_.tables_[r.table].chairs)
            if (u && u != pl.account.userId) {
                auto other = g_.userInfo(g_.players_[u]);
                g_.send(pl, 3, 100, other.data(), other.size());
            }
        g_.sendStatus(pl);
        auto bytes = roomInfo(r);
        g_.send(pl, 10, 405, bytes.data(), bytes.size());
        return;
    }
    if (pl.table != kNoChair) return g_.systemText(pl, 0x0002, "您已在其他房间中", 418);
    auto& chairs = g_.tables_[r.table].chairs;
    auto free = std::find(chairs.begin(), chairs.end(), 0u);
    if (free == chairs.end()) return g_.systemText(pl, 0x0002, "房间已满", 418);
    uint16_t chair = uint16_t(free - chairs.begin());
    // Record, store and held server are set before seat, which can fire Seated once the last chair
    // is taken.
    r.record.seats[chair] = pl.account.userId;
    g_.store_.saveRoom(r.record);
    g_.store_.setHeldServer(pl.account.userId, g_.config_.kindId, g_.config_.serverId);
    // Must be read before seat fills the chair. The time counts from the first player: seated at
    // 100 with 20 seconds set, the robots come at 120, whoever joins in between.
    bool first = std::all_of(chairs.begin(), chairs.end(), [](uint32_t u) { return u == 0; });
    if (first && g_.config_.robotFillSeconds > 0) r.fillAt = g_.now_ + g_.config_.robotFillSeconds;
    g_.seat(pl, r.table, chair);
    sendRoomInfo(r);
}

std::vector<uint8_t> PrivateRooms::roomInfo(const Room& r) const
{
    const RoomRecord& rec = r.record;
    ByteStream s;
    // The order and width of these values are the message format: each put adds the bytes of its
    // argument's type, hence the casts.
    s.put(uint8_t(0)).put(rec.gameType).put(rec.rule).put(uint8_t(g_.tables_[r.table].playing ? 1 : 0));
    s.put(rec.playedRounds).put(rec.number).put(rec.creator).put(rec.totalRounds);
    s.put(uint8_t(g_.config_.chairCount)).put(rec.option).put(uint8_t(rec.clubId ? 1 : 0)).put(rec.payType);
    std::vector<int32_t> zeros(g_.config_.chairCount, 0);
    // The totals stand between two lists of zeros with one entry a chair, which hold no figures
    // here.
    s.vec(zeros).vec(rec.totals).vec(zeros);
    std::vector<uint32_t> seats(g_.config_.chairCount, 0);
    // Taken from the live chairs and not from the record, so it matches what the players at the
    // table see.
    for (std::size_t c = 0; c < seats.size(); ++c) seats[c] = g_.tables_[r.table].chairs[c];
    s.vec(seats);
    return s.bytes();
}

void PrivateRooms::sendRoomInfo(const Room& r)
{
    auto bytes = roomInfo(r);
    g_.toTable(r.table, 10, 405, bytes.data(), bytes.size());
}

void PrivateRooms::sendDismissState(const Room& r)
{
    // The body has a fixed size: a count at 0 with 100 places from 4, a count at 404 with 99
    // places from 408, and the seconds at 804. Votes {1, -1, 0, 1} give chairs 0 and 3 as agreed
    // and chair 2 as refused; -1 is in neither list.
    FieldWriter w(kDismissStateSize);
    uint32_t agreed = 0, refused = 0;
    for (std::size_t c = 0; c < r.votes.size(); ++c) {
        if (r.votes[c] == 1 && agreed < 100) w.u32(4 + 4 * agreed++, uint32_t(c));
        if (r.votes[c] == 0 && refused < 99) w.u32(408 + 4 * refused++, uint32_t(c));
    }
    w.u32(0, agreed).u32(404, refused);
    // Rounded up and never below zero: 12.2 seconds left are shown as 13.
    w.u32(804, uint32_t(std::max(0.0, std::ceil(r.voteEnds - g_.now_))));
    g_.toTable(r.table, 10, 406, w.data(), w.size());
}

void PrivateRooms::dismissVote(Player& pl, uint8_t first, uint8_t second)
{
    Room* r = roomOf(pl);
    if (!r) return logLine(g_.config_, "user %u: dismiss vote outside a room, ignored", pl.account.userId);
    Table& t = g_.tables_[r->table];
    if (!r->voting) {
        // Only the pair 1, 1 opens a vote. While one is running the first byte no longer matters
        // and the second is the answer.
        if (!(first == 1 && second == 1)) return logLine(g_.config_, "vote answer without a vote, ignored");
        r->voting = true;
        r->voteEnds = g_.now_ + g_.config_.voteSeconds;
        r->votes.assign(t.chairs.size(), -1);
        // Robots agree at once, as they never send an answer and the vote would otherwise wait for
        // its timeout.
        for (std::size_t c = 0; c < t.chairs.size(); ++c)
            if (t.chairs[c] && g_.players_[t.chairs[c]].robot) r->votes[c] = 1;
    }
    r->votes[pl.chair] = second == 1 ? 1 : 0;
    // Sent before the votes are judged, so the table sees the refusal that ends a vote or the last
    // agreement.
    sendDismissState(*r);
    // A single refusal ends the vote, and the cleared list lets a new one begin from nothing.
    if (r->votes[pl.chair] == 0) {
        r->voting = false;
        r->votes.assign(t.chairs.size(), -1);
        return;
    }
    // Empty chairs are passed over, but an offline player still counts as unanswered, so the vote
    // then waits for them or for the timeout in onTick.
    for (std::size_t c = 0; c < t.chairs.size(); ++c)
        if (t.chairs[c] && r->votes[c] != 1) return;
    endRoom(*r, r->record.playedRounds == 0);
}

void PrivateRooms::leaveOrKick(Player& pl, uint32_t target)
{
    Room* r = roomOf(pl);
    if (!r) return logLine(g_.config_, "user %u: leave outside a room, ignored", pl.account.userId);
    if (r->record.playedRounds > 0 || g_.tables_[r->table].playing)
        return g_.systemText(pl, 0x0002, "游戏已开始，不能离开", 418);
    if (target == pl.account.userId) return leaveRoom(*r, pl);
    auto it = g_.players_.find(target);
    // The target must sit at this very table; being logged on somewhere on the server is not
    // enough.
    if (r->record.creator != pl.account.userId || it == g_.players_.end() || it->second.table != r->table)
        return g_.systemText(pl, 0x0002, "只有房主可以请人离开", 418);
    // Sent while the target still has the seat and the room, as leaveRoom may erase the player.
    g_.systemText(it->second, 0x0002, "您已被房主请出房间");
    leaveRoom(*r, it->second);
}

void PrivateRooms::leaveRoom(Room& r, Player& pl)
{
    // Number, id and the flags are copied because the player may be erased below, and the room is
    // then looked up again.
    uint32_t number = r.record.number;
    // Someone who made the room for others may leave like any guest, and the room stays open.
    bool creatorLeaves = pl.account.userId == r.record.creator && !r.record.forOthers;
    if (pl.chair < r.record.seats.size()) r.record.seats[pl.chair] = 0;
    if (!pl.robot) g_.store_.setHeldServer(pl.account.userId, 0, 0);
    uint32_t userId = pl.account.userId;
    bool robot = pl.robot;
    g_.unseat(pl, true);
    // A robot, or a person without a link, has nowhere to go back to once unseated. A connected
    // person stays logged on without a seat.
    if (robot) g_.players_.erase(userId);
    else if (!pl.link) g_.players_.erase(userId);
    auto it = rooms_.find(number);
    if (it == rooms_.end()) return;
    // A room its own creator walks out of before the first round is dismissed, diamonds back.
    if (creatorLeaves) return endRoom(it->second, true);
    g_.store_.saveRoom(it->second.record);
    sendRoomInfo(it->second);
}

void PrivateRooms::endRoom(Room& r, bool refund)
{
    // A copy, because the record is still needed after the room is erased further down. r itself
    // may be used only up to that point.
    RoomRecord rec = r.record;
    uint16_t table = r.table;
    Table& t = g_.tables_[table];
    ByteStream s;
    std::vector<int64_t> whole;
    for (double v : rec.totals) whole.push_back(int64_t(std::llround(v)));
    s.vec(whole);
    // Eight counters a seat, as the dealer kept them over the room's deals.
    const uint16_t chairs = uint16_t(rec.totals.size());
    // Read before the dealer's reset below, which is told to start the table anew.
    std::vector<uint8_t> tally = g_.dealer_ ? g_.dealer_->roomTally(table, chairs) : std::vector<uint8_t>();
    // Brings the list to exactly eight bytes a seat whatever the dealer returned, so 4 chairs give
    // 32; without a dealer they are all zero.
    tally.resize(std::size_t(8) * chairs, 0);
    s.put(uint32_t(tally.size()));
    for (uint8_t b : tally) s.put(b);
    s.vec(rec.totals);
    // Sent while the players still sit in their chairs, as toTable finds them there.
    g_.toTable(table, 10, 407, s.data(), s.size());

    rec.state = 2;
    g_.store_.saveRoom(rec);
    // Goes to the creator, who need not be at the table, and must come before the erase, which
    // takes r.paid with it.
    if (refund && r.paid > 0) g_.store_.addDiamonds(rec.creator, r.paid);
    rooms_.erase(rec.number);
    // The table gives up its room before the players are unseated, so from here roomAt and roomOf
    // no longer find one, and freeTable can offer the table once it is empty.
    t.room = 0;
    t.playing = false;
    if (g_.dealer_) g_.dealer_->reset(table);
    // A copy of the chairs, since unseat empties them during the loop.
    for (uint32_t u : std::vector<uint32_t>(t.chairs)) {
        if (!u) continue;
        Player& p = g_.players_[u];
        if (!p.robot) g_.store_.setHeldServer(u, 0, 0);
        // Robots and offline players leave for good; people with a link lose only the seat and can
        // join another room.
        bool gone = p.robot || !p.link;
        g_.unseat(p, gone);
        if (gone) g_.players_.erase(u);
    }
    logLine(g_.config_, "room %u ended after %u of %u rounds", rec.number, rec.playedRounds, rec.totalRounds);
}

bool PrivateRooms::dissolveForOthers(uint32_t number, uint32_t userId, std::string& why)
{
    auto it = rooms_.find(number);
    if (it == rooms_.end()) {
        why = "房间不存在";
        return false;
    }
    Room& r = it->second;
    // Another person's room, and one the creator made for themselves, are refused with the same
    // text.
    if (!r.record.forOthers || r.record.creator != userId) {
        why = "只能解散自己代开的房间";
        return false;
    }
    if (r.record.playedRounds > 0 || g_.tables_[r.table].playing) {
        why = "游戏已开始，不能解散";
        return false;
    }
    // The creator gets the diamonds back, and anyone already seated is let go.
    endRoom(r, true);
    return true;
}

std::optional<uint16_t> PrivateRooms::tableOf(uint32_t number) const
{
    auto it = rooms_.find(number);
    if (it == rooms_.end()) return std::nullopt;
    return it->second.table;
}

}  // namespace standin
