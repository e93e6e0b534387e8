// The login server's user services of main 3 (docs/protocol.md, "User services").

#include "servers/login/LoginService.h"

#include "servers/core/ByteStream.h"
#include "servers/core/Fields.h"

#include <algorithm>
#include <ctime>

#include <cstdio>

namespace standin {

using namespace login;

namespace {

// Takes the length of each character from its lead byte, then requires the form 10xxxxxx of the
// bytes after it. E4 BD A0 passes: E4 >> 4 is 14, so three bytes. The GBK pair C4 E3 fails: C4
// announces two bytes, but E3 is no continuation byte. changeProfile uses the result to choose
// between UTF-8 and GBK. An empty text is valid.
bool validUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Zero marks a byte that cannot start a character. The length test must come before the
        // loop, which would otherwise read past the end of a text cut in mid-character.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// A GBK text cut on a whole character to fit n bytes with its zero.
std::string gbkFit(const std::string& utf8, std::size_t n)
{
    std::string gbk = utf8ToGbk(utf8);
    std::size_t at = 0;
    while (at < gbk.size()) {
        std::size_t step = static_cast<unsigned char>(gbk[at]) >= 0x81 ? 2 : 1;
        // With n = 32 and sixteen two-byte characters the loop stops at 30, since 32 is more than
        // 31. n must be at least 1, because n - 1 would wrap at zero.
        if (at + step > n - 1) break;
        at += step;
    }
    return gbk.substr(0, at);
}

// Appends one typed piece: its length, its type, then the bytes. The length leaves out the four
// header bytes and has only 16 bits, so callers cut the text first. An empty text adds nothing,
// and the reader sees a missing piece rather than an empty one.
void chunk(FieldWriter& w, uint16_t type, const std::string& text)
{
    if (text.empty()) return;
    FieldWriter head(4);
    head.u16(0, uint16_t(text.size())).u16(2, type);
    w.append(head.data(), head.size()).append(text);
}

}  // namespace

// Returns true once a sub is taken, even if the request was then refused, so that onPacket logs
// only the subs not listed here.
bool LoginService::userService(Link& link, const kit::PacketView& p)
{
    switch (p.sub) {
    case 304: accountInfo(link, p); return true;
    case 302: playerInfo(link, p); return true;
    case 303: changeProfile(link, p); return true;
    case 306: bindSpreader(link, p); return true;
    case 105: changeSpreader(link, p); return true;
    case 106: changeGps(link, p); return true;
    case 307: roomLookup(link, p); return true;
    case 308: roomsForOthers(link, p); return true;
    case 309: dissolveForOthers(link, p); return true;
    case 500: scriptValue(link, p); return true;
    case 550: roomRecords(link, p); return true;
    case 551: roomRecord(link, p); return true;
    case 552: dealRecord(link, p); return true;
    case 1103: exchangeExperience(link, p); return true;
    case 330: {
        FieldWriter w(5);
        // Echoes the user id, or 0 when the body is too short to hold one, beside the configured
        // feature value.
        w.u32(0, p.size >= 4 ? FieldReader(p.body, p.size).u32(0) : 0).u8(4, config_.hallFeatures);
        link.send(3, 603, w.data(), w.size());
        return true;
    }
    }
    return false;
}

// The common answer of the user services: a code, then a zero-ended GBK text of at most 128 bytes
// with its zero. Callers use sub 900 for a change made and 901 for a refusal.
void LoginService::individual(Link& link, uint16_t sub, int32_t code, const std::string& utf8Text)
{
    FieldWriter w(4);
    w.i32(0, code).append(gbkFit(utf8Text, 128)).append("", 1);
    link.send(3, sub, w.data(), w.size());
}

bool LoginService::authorised(uint32_t userId, const std::string& password)
{
    // The client sends the password of its global record, which holds the logon's session text.
    return store_.checkSession(userId, password) || store_.checkPassword(userId, password);
}

void LoginService::accountInfo(Link& link, const kit::PacketView& p)
{
    if (p.size != 4) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    uint32_t userId = FieldReader(p.body, p.size).u32(0);
    auto a = store_.accountByUserId(userId);
    if (!a) return individual(link, 901, int32_t(kNoSuchAccount), "用户不存在");
    // Remembered because the 306 request carries no user id of its own; bindSpreader takes the
    // user from here. The entry lasts until the link closes or names another user.
    linkUser_[link.id()] = userId;
    Profile prof = store_.profile(userId);
    FieldWriter w(kAccountInfoSize);
    w.u16(0, a->faceId).u32(2, a->userId).u32(6, a->gameId).u32(22, a->experience).u32(30, a->spreaderId);
    // The nickname is cut on a whole character, so its 32-byte field does not end in half of one.
    w.text(67, 32, a->account).text(99, 32, gbkFit(a->nickname, 32)).text(163, 32, prof.ip);
    w.i64(195, a->score).i64(203, a->diamonds).u8(211, a->gender);
    link.send(3, 304, w.data(), w.size());
}

// An unknown user is not refused: the reply then holds the id alone. For a known one, each
// non-empty text follows as a chunk, cut to 31 bytes, or 255 for the head address.
void LoginService::playerInfo(Link& link, const kit::PacketView& p)
{
    if (p.size != 4) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    uint32_t userId = FieldReader(p.body, p.size).u32(0);
    FieldWriter w(4);
    w.u32(0, userId);
    if (auto a = store_.accountByUserId(userId)) {
        Profile prof = store_.profile(userId);
        chunk(w, 11, prof.ip.substr(0, 31));
        chunk(w, 10, a->headUrl.substr(0, 255));
        chunk(w, 12, prof.channel.substr(0, 31));
    }
    link.send(3, 301, w.data(), w.size());
}

// A fixed head of 38 bytes holds the gender, user id and password; the changes follow as chunks in
// any order. They are gathered first and stored after the whole list is read. If a type comes
// twice, the later one wins.
void LoginService::changeProfile(Link& link, const kit::PacketView& p)
{
    if (p.size < kChangeHeadSize) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    FieldReader r(p.body, p.size);
    uint8_t gender = r.u8(0);
    uint32_t userId = r.u32(1);
    if (!authorised(userId, r.text(5, 33))) return individual(link, 901, int32_t(kWrongPassword), "密码错误");
    linkUser_[link.id()] = userId;
    std::string nickname, headUrl;
    // Read before the chunks so that profile fields without a chunk keep their stored values when
    // the whole profile is saved.
    Profile prof = store_.profile(userId);
    // Chunks: u16 length, u16 type, the bytes; one that would run past the body ends the list.
    std::size_t at = kChangeHeadSize;
    while (at + 4 <= p.size) {
        std::size_t n = r.u16(at);
        uint16_t type = r.u16(at + 2);
        // The loop condition ensures at + 4 <= p.size, so the subtraction cannot wrap. In a
        // 47-byte body the chunk at 38 may hold 47 - 38 - 4 = 5 bytes; a length of 6 ends the
        // list. Chunks read before that still count.
        if (type == 0 || n > p.size - at - 4) break;
        std::string text = r.text(at + 4, n);
        // Either encoding is accepted: text that is not well-formed UTF-8 is taken as GBK, so what
        // is stored is UTF-8.
        if (!validUtf8(text)) text = gbkToUtf8(text);
        if (type == 1) nickname = cutUtf8(text, 31);
        else if (type == 7) prof.phone = text.substr(0, 11);
        else if (type == 10) headUrl = text.substr(0, 255);
        else if (type == 12) prof.channel = cutUtf8(text, 31);
        // Unknown types are stepped over by their length too, so they do not stop the chunks
        // behind them.
        at += 4 + n;
    }
    // The profile is saved only if the account's texts were accepted first.
    if (!store_.setProfileText(userId, nickname, headUrl, gender) || !store_.saveProfile(userId, prof))
        return individual(link, 901, int32_t(kNoSuchAccount), "修改失败");
    individual(link, 900, 0, "修改成功");
}

void LoginService::exchangeExperience(Link& link, const kit::PacketView& p)
{
    if (p.size != 41) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    FieldReader r(p.body, p.size);
    const uint32_t userId = r.u32(0);
    const uint32_t place = r.u32(37);
    if (!authorised(userId, r.text(4, 33))) return individual(link, 901, int32_t(kNoSuchAccount), "用户不存在");
    // Places count from 1, and 0 must be refused before the subtraction below. With the default
    // list, place 2 is exchanges[1]: 500 points for 6 diamonds.
    if (place < 1 || place > config_.exchanges.size()) return individual(link, 901, int32_t(kBadRecord), "兑换项不存在");
    const LoginConfig::Exchange& e = config_.exchanges[place - 1];
    const bool done = store_.exchangeExperience(userId, e.points, e.diamonds);
    // Read after the exchange so that the reply shows the new balances. A refused exchange gets
    // the same 1104 reply with a leading 1 and the balances as they stand.
    auto a = store_.accountByUserId(userId);
    if (!a) return individual(link, 901, int32_t(kNoSuchAccount), "用户不存在");
    FieldWriter w(9);
    // The reply field is unsigned, so a negative balance is shown as 0 instead of a huge number.
    w.u8(0, done ? 0 : 1).u32(1, a->experience).u32(5, uint32_t(std::max<int64_t>(0, a->diamonds)));
    link.send(3, 1104, w.data(), w.size());
}

void LoginService::bindSpreader(Link& link, const kit::PacketView& p)
{
    if (p.size != 4) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    uint32_t referrer = FieldReader(p.body, p.size).u32(0);
    // Works only after another request on this link has named its user, as accountInfo does;
    // without that the client is told to log on first.
    auto user = linkUser_.find(link.id());
    if (user == linkUser_.end()) return individual(link, 901, int32_t(kNoSuchAccount), "请先登录");
    auto spreader = store_.accountByGameId(referrer);
    // The request gives a game id while the link's user is a user id, so the self-referral test
    // compares the user ids of the two accounts. What is stored is the referrer's game id.
    if (!spreader || spreader->userId == user->second) return individual(link, 901, 5, "推荐人不存在");
    store_.setSpreader(user->second, spreader->gameId);
    individual(link, 900, 0, "绑定成功");
}

void LoginService::changeSpreader(Link& link, const kit::PacketView& p)
{
    // The referrer's outcome goes out as 520 with a result, the game id and a text. A record of
    // the wrong size or a wrong password is refused with 901 instead.
    auto answer = [&](int32_t result, uint32_t referrer, const std::string& text) {
        FieldWriter w(13);
        w.u8(0, 0).i32(1, result).u32(5, referrer).append(gbkFit(text, 128)).append("", 1);
        link.send(3, 520, w.data(), w.size());
    };
    if (p.size != kModifySpreaderSize) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0);
    if (!authorised(userId, r.text(4, 33))) return individual(link, 901, int32_t(kWrongPassword), "密码错误");
    linkUser_[link.id()] = userId;
    std::string text = r.text(37, 32);
    uint32_t gameId = 0;
    for (char c : text) {
        // The limit is tested before multiplying, so the number cannot overflow: 99999999 may take
        // one more digit and reach at most 999999999, which fits 32 bits, and a further digit is
        // refused.
        if (c < '0' || c > '9' || gameId > 99999999) return answer(5, 0, "推荐人不存在");
        gameId = gameId * 10 + uint32_t(c - '0');
    }
    // An empty text or one of zeros gives 0, which is not looked up and counts as no such
    // referrer.
    auto spreader = gameId ? store_.accountByGameId(gameId) : std::nullopt;
    if (!spreader || spreader->userId == userId) return answer(5, 0, "推荐人不存在");
    store_.setSpreader(userId, spreader->gameId);
    answer(0, spreader->gameId, "绑定成功");
}

void LoginService::changeGps(Link& link, const kit::PacketView& p)
{
    if (p.size != kModifyGpsSize) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t userId = r.u32(0);
    if (!store_.accountByUserId(userId)) return individual(link, 901, int32_t(kNoSuchAccount), "用户不存在");
    // The stored profile is loaded first because saveProfile takes it whole: only the position,
    // address and validity flag are replaced, and the phone and channel stay.
    Profile prof = store_.profile(userId);
    prof.latitude = r.f64(4);
    prof.longitude = r.f64(12);
    prof.address = r.text(20, 256);
    prof.gpsValid = r.u8(276);
    store_.saveProfile(userId, prof);
    link.send(3, 530);
}

void LoginService::roomLookup(Link& link, const kit::PacketView& p)
{
    // A body of the wrong size becomes number 0, which is answered as a room not found rather than
    // with 901.
    uint32_t number = p.size == 4 ? FieldReader(p.body, p.size).u32(0) : 0;
    FieldWriter w(6);
    w.u32(0, number);
    auto room = number ? store_.roomByNumber(number) : std::nullopt;
    // A room in state 2 or above is treated as not found. For one found, the reply carries its
    // server's id and, as text, the name of that server from the configured list; if the list
    // lacks the server, the text stays empty.
    if (room && room->state < 2) {
        w.u16(4, room->serverId);
        for (const auto& s : servers_)
            if (s.serverId == room->serverId) w.append(gbkFit(s.name, 64));
    } else {
        w.append(gbkFit("房间不存在", 64));
    }
    w.append("", 1);
    link.send(3, 600, w.data(), w.size());
}

void LoginService::roomsForOthers(Link& link, const kit::PacketView& p)
{
    if (p.size != 4) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    auto rooms = store_.roomsCreatedForOthers(FieldReader(p.body, p.size).u32(0));
    FieldWriter w(kRoomsForOthersSize);
    // The record has three parallel arrays of 50: server ids from 4, room numbers from 104 (4 + 50
    // * 2) and states from 304 (104 + 50 * 4), ending at 504. Room 1 thus uses 6, 108 and 308.
    // Rooms past the fiftieth are left out, and the count says how many slots are filled.
    std::size_t n = std::min<std::size_t>(rooms.size(), 50);
    w.u32(0, uint32_t(n));
    for (std::size_t i = 0; i < n; ++i) {
        w.u16(4 + 2 * i, rooms[i].serverId).u32(104 + 4 * i, rooms[i].number);
        // The client is told only whether the room is still in state 0; every other state is sent
        // as 1.
        w.u32(304 + 4 * i, rooms[i].state == 0 ? 0 : 1);
    }
    link.send(3, 601, w.data(), w.size());
}

void LoginService::dissolveForOthers(Link& link, const kit::PacketView& p)
{
    auto answer = [&](uint32_t result, uint32_t room, const std::string& text) {
        FieldWriter w(8);
        w.u32(0, result).u32(4, room).append(gbkFit(text, 128)).append("", 1);
        link.send(3, 602, w.data(), w.size());
    };
    if (p.size != 8) return answer(1, 0, "数据有误");
    FieldReader r(p.body, p.size);
    uint32_t room = r.u32(0), userId = r.u32(4);
    // The default reason, used when no dissolver is set or when it refuses without giving a text
    // of its own.
    std::string why = "房间不存在";
    if (dissolver_ && dissolver_(room, userId, why)) return answer(0, room, "");
    answer(1, room, why);
}

void LoginService::scriptValue(Link& link, const kit::PacketView& p)
{
    // The result is at 0, a text field fills 4 to 515 and the value sits at 516. A missing key
    // sends result 1 with the text; a known one sends result 0 with the value.
    FieldWriter w(kScriptValueSize);
    std::string key = p.size == 32 ? FieldReader(p.body, p.size).text(0, 32) : std::string();
    auto it = config_.scriptValues.find(key);
    if (it == config_.scriptValues.end()) {
        w.i32(0, 1).text(4, 512, gbkFit("没有这个值", 512));
    } else {
        w.i32(0, 0).i32(516, it->second);
    }
    link.send(3, 501, w.data(), w.size());
}

namespace {

// Sixteen bytes: year, month, day of the week, day, hour, minute, second, milliseconds.
void putTime(ByteStream& s, int64_t unixSeconds)
{
    std::time_t t = std::time_t(unixSeconds);
    std::tm tm{};
    // Gives the server's local time. The C library counts years from 1900 and months from 0, hence
    // the additions; the weekday goes out as it is, with Sunday as 0. Stored times are whole
    // seconds, so the milliseconds are 0.
    localtime_r(&t, &tm);
    for (int v : {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_wday, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0})
        s.put(uint16_t(v));
}

std::vector<int32_t> seatIds(const RoomRecord& r)
{
    // Seat order is kept and an empty seat stays 0, so the ids line up with the names, values and
    // scores written by seat.
    return std::vector<int32_t>(r.seats.begin(), r.seats.end());
}

// The per-seat value: 1 for a seat someone took, 0 for an empty one (the niuniu view shows a deal's
// score only for a seat with a value).
std::vector<int32_t> seatValues(const RoomRecord& r)
{
    std::vector<int32_t> v;
    for (uint32_t u : r.seats) v.push_back(u ? 1 : 0);
    return v;
}

// One deal inside a room record (no replay).
void putDeal(ByteStream& s, const RoomRecord& r, const DealRecord& d, bool withReplay)
{
    s.put(int32_t(d.index)).put(int32_t(d.id)).vec(std::vector<int32_t>(r.seats.size(), 0));
    // Only dealRecord asks for the replay; the room records leave out both its length and its
    // bytes, so the two layouts differ from this point on.
    if (withReplay) {
        s.put(int32_t(d.replay.size()));
        for (uint8_t b : d.replay) s.put(b);
    }
    putTime(s, d.playedAt);
    s.str("").put(uint32_t(r.kindId)).put(uint32_t(0)).vec(d.scores);
}

}  // namespace

void LoginService::roomRecords(Link& link, const kit::PacketView& p)
{
    if (p.size != 12) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    FieldReader r(p.body, p.size);
    auto rooms = store_.playedRooms(r.u32(0), uint16_t(r.u32(4)), r.u32(8), kRecordListMax);
    ByteStream s;
    // The second number holds the place of the room count, which is known only after the loop.
    s.put(uint32_t(0)).put(int32_t(0));
    int32_t count = 0;
    std::vector<uint8_t> body;
    for (const auto& room : rooms) {
        // Each room is written to a stream of its own so that its size can be measured before it
        // joins the reply.
        ByteStream one;
        one.put(uint32_t(1)).put(int32_t(room.number)).vec(seatIds(room));
        one.put(uint32_t(room.seats.size()));
        for (uint32_t u : room.seats) {
            auto a = u ? store_.accountByUserId(u) : std::nullopt;
            // A taken seat whose id has no account is shown under the robot name; an empty seat
            // gets an empty name, so there is still one name per seat.
            one.str(gbkFit(a ? a->nickname : std::string(u ? "机器人" : ""), 32));
        }
        one.vec(seatValues(room));
        putTime(one, room.createdAt);
        auto deals = store_.dealsOfRoom(room.number);
        one.put(int32_t(deals.size()));
        for (const auto& d : deals) putDeal(one, room, d, false);
        one.put(int32_t(room.number)).str("").put(uint32_t(room.kindId)).put(room.totalRounds).vec(room.totals);
        // The reply is one packet: rooms that would not fit are left off.
        if (s.size() + body.size() + one.size() > kit::kMaxBodySize) break;
        body.insert(body.end(), one.bytes().begin(), one.bytes().end());
        ++count;
    }
    std::vector<uint8_t> out = s.bytes();
    // Puts the real count over the placeholder at byte 4. It counts the rooms added, not those
    // found: if ten were found and the eighth did not fit, it is 7, and the last two are not
    // tried.
    std::memcpy(out.data() + 4, &count, 4);
    out.insert(out.end(), body.begin(), body.end());
    link.send(3, 550, out.data(), out.size());
}

void LoginService::roomRecord(Link& link, const kit::PacketView& p)
{
    if (p.size != 8) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    FieldReader r(p.body, p.size);
    auto room = store_.roomByNumber(uint32_t(r.i32(4)));
    // A room that exists but has no finished round is answered as having no record.
    if (!room || room->playedRounds == 0) return individual(link, 901, int32_t(kNoSuchAccount), "没有这个记录");
    // The same layout as one room of the 550 list, without the list's eight leading bytes.
    ByteStream one;
    one.put(uint32_t(1)).put(int32_t(room->number)).vec(seatIds(*room));
    one.put(uint32_t(room->seats.size()));
    for (uint32_t u : room->seats) {
        auto a = u ? store_.accountByUserId(u) : std::nullopt;
        one.str(gbkFit(a ? a->nickname : std::string(u ? "机器人" : ""), 32));
    }
    one.vec(seatValues(*room));
    putTime(one, room->createdAt);
    auto deals = store_.dealsOfRoom(room->number);
    one.put(int32_t(deals.size()));
    for (const auto& d : deals) putDeal(one, *room, d, false);
    one.put(int32_t(room->number)).str("").put(uint32_t(room->kindId)).put(room->totalRounds).vec(room->totals);
    // A single record is not shortened: one larger than a packet body is refused whole, unlike the
    // list, which drops rooms.
    if (one.size() > kit::kMaxBodySize) return individual(link, 901, int32_t(kBadRecord), "记录太大");
    link.send(3, 551, one.data(), one.size());
}

void LoginService::dealRecord(Link& link, const kit::PacketView& p)
{
    if (p.size != 8) return individual(link, 901, int32_t(kBadRecord), "数据有误");
    auto deal = store_.dealById(FieldReader(p.body, p.size).i32(4));
    // The room supplies the seat count and the kind that putDeal writes. A missing deal leaves the
    // room empty as well, so the one test below covers both.
    auto room = deal ? store_.roomByNumber(deal->room) : std::nullopt;
    if (!room) return individual(link, 901, int32_t(kNoSuchAccount), "没有这个记录");
    ByteStream s;
    putDeal(s, *room, *deal, true);
    // The replay's length varies, so the size is known only once the deal is written.
    if (s.size() > kit::kMaxBodySize) return individual(link, 901, int32_t(kBadRecord), "记录太大");
    link.send(3, 552, s.data(), s.size());
}

}  // namespace standin
