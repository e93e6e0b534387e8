/*
 * Answers the requests of mains 1 to 3 that reach the login server, after giving any registered
 * handler the first chance at them. The logons and the registration check their fixed-size record,
 * read its fields and look up the account, then send the password through the slow hash and finish
 * later, back on the loop thread. Every such path ends in one success record or one failure with a
 * code and a text. Because a link may close and an account may change while a hash runs, what
 * continues afterwards holds ids and copied strings, and reads the account again or creates it
 * then.
 */
#include "servers/login/LoginService.h"

#include "servers/core/Fields.h"
#include "servers/core/Log.h"

#include <cstdio>

namespace standin {

using namespace login;

LoginService::LoginService(Store& store, LoginConfig config) : store_(store), config_(config) {}

void LoginService::onPacket(Link& link, const kit::PacketView& p)
{
    // Registered handlers go first, so one added for a built-in main and sub replaces the built-in
    // answer.
    auto it = handlers_.find({p.main, p.sub});
    if (it != handlers_.end()) {
        it->second(link, p);
        return;
    }
    switch (p.main) {
    case 1:
        switch (p.sub) {
        case 1: return logonByGameId(link, p);
        case 2: return logonAccounts(link, p);
        case 3: return registerAccounts(link, p);
        case 6: return logonVisitor(link, p);
        }
        break;
    case 2:
        if (p.sub == 1) return sendServerList(link);
        break;
    case 3:
        if (p.sub == 305) return inGameServer(link, p);
        // A false result means main 3 has no such sub; control then falls through to the log line
        // below and the client gets no reply.
        if (userService(link, p)) return;
        break;
    }
    if (!quiet()) std::fprintf(stderr, "standin login: unknown request main=%u sub=%u (%zu bytes), ignored\n", p.main, p.sub,
                 p.size);
}

void LoginService::fail(Link& link, uint32_t code, const std::string& utf8Text)
{
    FieldWriter w(4);
    w.u32(0, code).append(utf8ToGbk(utf8Text));
    link.send(1, 101, w.data(), w.size());
}

// Builds the fixed 388-byte record whose text fields follow one another: account at 35, nickname
// at 67, session at 99, head address at 132 up to 388. The session is made anew for each logon and
// is what later user requests may carry in place of the password. The empty 102 must follow the
// 100, as it closes the logon answer.
void LoginService::succeed(Link& link, const Account& a)
{
    std::string session = store_.newSession(a.userId);
    FieldWriter w(kLogonSuccessSize);
    w.u16(0, a.faceId).u32(2, a.userId).u32(6, a.gameId).u32(10, a.spreaderId).u32(14, a.experience);
    w.i64(18, a.score).i64(26, a.diamonds).u8(34, a.gender);
    w.text(35, 32, a.account);
    std::string nick = utf8ToGbk(a.nickname);
    // Cut on a whole GBK character: a lead byte is >= 0x81 and takes the next byte with it.
    std::size_t n = 0;
    while (n < nick.size()) {
        std::size_t step = static_cast<unsigned char>(nick[n]) >= 0x81 ? 2 : 1;
        // The field has 32 bytes and one is kept for the zero. Sixteen two-byte characters make 32
        // bytes, so the loop stops at n = 30 and fifteen are sent.
        if (n + step > 31) break;
        n += step;
    }
    w.text(67, 32, nick.substr(0, n));
    w.text(99, 33, session);
    w.text(132, 256, a.headUrl);
    link.send(1, 100, w.data(), w.size());
    link.send(1, 102);
}

void LoginService::hashThen(Link& link, const std::string& password, const std::string& salt, Hashed done)
{
    // The function is copied, not referenced, because the job runs on another thread. Accounts are
    // created and logons checked through this same choice, so changing the configured hash leaves
    // the stored ones unmatched.
    std::function<std::string(const std::string&, const std::string&)> hash = Store::hashPassword;
    if (config_.passwordHash) hash = config_.passwordHash;
    PacketServer* loop = link.server();
    if (!loop) return done(link, hash(password, salt));
    // The worker gets the link's id, never the Link itself, which may be gone by the time the hash
    // is ready. The outer function hashes on the worker; the one it returns runs on the loop,
    // looks the link up again and drops the result if the link is closed or closing.
    loop->offload([loop, id = link.id(), hash, password, salt, done = std::move(done)]() -> std::function<void()> {
        return [loop, id, h = hash(password, salt), done] {
            Link* l = loop->findLink(id);
            if (l && l->open() && !l->closing()) done(*l, h);
        };
    });
}

void LoginService::passwordThen(Link& link, uint32_t userId, const std::string& password,
                                std::function<void(Link&, bool)> done)
{
    // The new hash is made with the stored salt, since another salt would give another hash for
    // the same password. A user without a password record fails at once, with no hash run.
    auto kept = store_.passwordRecord(userId);
    if (!kept) return done(link, false);
    hashThen(link, password, kept->salt,
             [kept = kept->hash, done = std::move(done)](Link& l, const std::string& h) { done(l, Store::sameHash(h, kept)); });
}

// The account is read again: it may have changed while the hash ran.
void LoginService::logOn(Link& link, uint32_t userId, bool passwordOk)
{
    // A missing password record also arrives here as false, so it is answered as a wrong password.
    if (!passwordOk) return fail(link, kWrongPassword, "密码错误");
    auto a = store_.accountByUserId(userId);
    if (!a) return fail(link, kNoSuchAccount, "账号不存在");
    succeed(link, *a);
}

void LoginService::logonAccounts(Link& link, const kit::PacketView& p)
{
    if (p.size != kLogonAccountsSize) return fail(link, kBadRecord, "登录数据有误");
    FieldReader r(p.body, p.size);
    std::string password = r.text(37, 33);
    std::string account = r.text(70, 32);
    auto a = store_.accountByName(account);
    if (!a) return fail(link, kNoSuchAccount, "账号不存在");
    // Only the user id goes into the continuation; the account read above serves just to find it.
    passwordThen(link, a->userId, password, [this, id = a->userId](Link& l, bool ok) { logOn(l, id, ok); });
}

void LoginService::registerAccounts(Link& link, const kit::PacketView& p)
{
    if (p.size != kRegisterAccountsSize) return fail(link, kBadRecord, "注册数据有误");
    FieldReader r(p.body, p.size);
    std::string password = r.text(37, 33);
    std::string account = r.text(106, 32);
    std::string nickname = gbkToUtf8(r.text(138, 32));  // the client sends GBK
    std::string unionId = r.text(202, 30);
    if (account.empty() || password.empty()) return fail(link, kBadRecord, "注册数据有误");
    // An early look that spares the hash for a name already taken. It does not reserve the name;
    // the creation after the hash decides.
    if (store_.accountByName(account)) return fail(link, kAccountExists, "账号已存在");
    // The same salt has to reach both the hash and the stored record, or the account could never
    // log on.
    std::string salt = randomHex(16);
    if (nickname.empty()) nickname = account;
    hashThen(link, password, salt, [this, account, salt, nickname, unionId](Link& l, const std::string& h) {
        // Taken meanwhile by another link's registration: the store refuses the second.
        auto a = store_.createAccountHashed(account, {salt, h}, nickname, unionId, 0, config_.startDiamonds);
        if (!a) return fail(l, kAccountExists, "账号已存在");
        succeed(l, *a);
    });
}

void LoginService::logonByGameId(Link& link, const kit::PacketView& p)
{
    if (p.size != kLogonByUserIdSize) return fail(link, kBadRecord, "登录数据有误");
    FieldReader r(p.body, p.size);
    auto a = store_.accountByGameId(r.u32(0));
    if (!a) return fail(link, kNoSuchAccount, "账号不存在");
    passwordThen(link, a->userId, r.text(4, 33), [this, id = a->userId](Link& l, bool ok) { logOn(l, id, ok); });
}

void LoginService::logonVisitor(Link& link, const kit::PacketView& p)
{
    if (p.size != kVisitorLogonSize) return fail(link, kBadRecord, "登录数据有误");
    FieldReader r(p.body, p.size);
    std::string machine = r.text(4, 33);
    std::string password = r.text(37, 33);
    if (machine.empty() || password.empty()) return fail(link, kBadRecord, "登录数据有误");
    // The machine text names the account: machine M1 gives guest_M1. The first sign-in creates it
    // with the password sent, and later ones must match that password.
    std::string account = "guest_" + machine;
    if (auto a = store_.accountByName(account))
        return passwordThen(link, a->userId, password, [this, id = a->userId](Link& l, bool ok) { logOn(l, id, ok); });
    std::string nick = gbkToUtf8(r.text(70, 32));
    if (nick.empty()) nick = machine;
    std::string salt = randomHex(16);
    uint8_t gender = r.u8(136);
    // The plain password is kept along with the hash because losing the race below means hashing
    // it again with the first account's salt.
    hashThen(link, password, salt, [this, account, password, salt, nick, gender](Link& l, const std::string& h) {
        auto a = store_.createAccountHashed(account, {salt, h}, nick, "", gender, config_.startDiamonds);
        if (a) return succeed(l, *a);
        // Two first sign-ins of one machine at once: the second's password is checked against the first's.
        if (auto first = store_.accountByName(account))
            return passwordThen(l, first->userId, password, [this, id = first->userId](Link& l2, bool ok) { logOn(l2, id, ok); });
        fail(l, kBadRecord, "登录失败");
    });
}

void LoginService::sendServerList(Link& link)
{
    // As many whole 72-byte entries as one body holds; a longer list goes out in several 110
    // packets. In each, the second entry starts at 72, with its host at 80 and its name at 112.
    // The closing 111 is sent even when there are no servers.
    const std::size_t perPacket = kit::kMaxBodySize / kGameServerSize;
    for (std::size_t at = 0; at < servers_.size(); at += perPacket) {
        std::size_t n = std::min(perPacket, servers_.size() - at);
        FieldWriter w(n * kGameServerSize);
        for (std::size_t i = 0; i < n; ++i) {
            const auto& s = servers_[at + i];
            std::size_t o = i * kGameServerSize;
            w.u16(o, s.kindId).u16(o + 2, s.serverId).u16(o + 4, s.serverType).u16(o + 6, s.port);
            w.text(o + 8, 32, s.host).text(o + 40, 32, utf8ToGbk(cutUtf8(s.name, 20)));
        }
        link.send(2, 110, w.data(), w.size());
    }
    link.send(2, 111);
}

void LoginService::inGameServer(Link& link, const kit::PacketView& p)
{
    FieldReader r(p.body, p.size);
    FieldWriter w(8);
    // A short body or an unknown user is still answered, with neither the kind nor the server
    // filled in.
    if (p.size >= 4) {
        if (auto a = store_.accountByUserId(r.u32(0))) w.u32(0, a->heldKindId).u32(4, a->heldServerId);
    }
    link.send(3, 305, w.data(), w.size());
}

}  // namespace standin
