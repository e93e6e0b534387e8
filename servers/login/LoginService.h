#pragma once

// The stand-in login server: logon, registration, guest and game-id logons, the server list and the
// user services of main 3 (docs/protocol.md, "Login server").

#include "servers/core/PacketServer.h"
#include "servers/core/Store.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace standin {

struct GameServerEntry {
    uint16_t kindId = 0;
    uint16_t serverId = 0;
    uint16_t serverType = 8;
    std::string host = "127.0.0.1";
    uint16_t port = 0;
    std::string name;  // UTF-8; sent as GBK
};

struct LoginConfig {
    int64_t startDiamonds = 100;
    uint8_t hallFeatures = 0;  // the 603 answer: 0 rooms for others and niuniu, 1 niuniu only, 2 neither
    std::map<std::string, int32_t> scriptValues;  // the 500/501 answers by key
    // The shop's exchanges, in the order of the web list (/Interface/GetExChangeDiamond.aspx): the
    // points each costs and the diamonds it gives. The 1103 request names one by its place from 1.
    struct Exchange {
        uint32_t points;
        int64_t diamonds;
    };
    std::vector<Exchange> exchanges = {{100, 1}, {500, 6}, {1000, 13}, {5000, 70}};
    double silenceSeconds = 30;  // a login link silent this long is closed, as a game link is
    // How a password is hashed with its salt; empty: the store's PBKDF2. Runs on a worker thread of
    // the loop, so it must be safe to call from any thread.
    std::function<std::string(const std::string& password, const std::string& salt)> passwordHash;
};

class LoginService : public Service {
public:
    // A handler for one request of main 3, so later user services plug in beside the built-in ones.
    using Handler = std::function<void(Link&, const kit::PacketView&)>;

    LoginService(Store& store, LoginConfig config = {});

    void setServers(std::vector<GameServerEntry> servers) { servers_ = std::move(servers); }
    const std::vector<GameServerEntry>& servers() const { return servers_; }
    void addHandler(uint16_t main, uint16_t sub, Handler h) { handlers_[{main, sub}] = std::move(h); }

    // Dissolves a room created for others (309); the game server that holds the room answers.
    using Dissolver = std::function<bool(uint32_t room, uint32_t userId, std::string& why)>;
    void setDissolver(Dissolver d) { dissolver_ = std::move(d); }

    void onPacket(Link& link, const kit::PacketView& packet) override;
    void onClose(Link& link) override { linkUser_.erase(link.id()); }
    double silenceSeconds() const override { return config_.silenceSeconds; }

    Store& store() { return store_; }

private:
    void logonAccounts(Link& link, const kit::PacketView& p);
    void registerAccounts(Link& link, const kit::PacketView& p);
    void logonByGameId(Link& link, const kit::PacketView& p);
    void logonVisitor(Link& link, const kit::PacketView& p);
    void sendServerList(Link& link);
    void inGameServer(Link& link, const kit::PacketView& p);
    void succeed(Link& link, const Account& a);
    // The slow hash goes to the loop's workers (inline for a link no loop owns); done runs on the loop
    // thread, and only while the link is still open.
    using Hashed = std::function<void(Link&, const std::string& hash)>;
    void hashThen(Link& link, const std::string& password, const std::string& salt, Hashed done);
    void passwordThen(Link& link, uint32_t userId, const std::string& password, std::function<void(Link&, bool)> done);
    void logOn(Link& link, uint32_t userId, bool passwordOk);
    // main 3, in UserServices.cpp
    bool userService(Link& link, const kit::PacketView& p);
    void accountInfo(Link& link, const kit::PacketView& p);
    void playerInfo(Link& link, const kit::PacketView& p);
    void changeProfile(Link& link, const kit::PacketView& p);
    void bindSpreader(Link& link, const kit::PacketView& p);
    void changeSpreader(Link& link, const kit::PacketView& p);
    void exchangeExperience(Link& link, const kit::PacketView& p);
    void changeGps(Link& link, const kit::PacketView& p);
    void roomLookup(Link& link, const kit::PacketView& p);
    void roomsForOthers(Link& link, const kit::PacketView& p);
    void dissolveForOthers(Link& link, const kit::PacketView& p);
    void scriptValue(Link& link, const kit::PacketView& p);
    void roomRecords(Link& link, const kit::PacketView& p);
    void roomRecord(Link& link, const kit::PacketView& p);
    void dealRecord(Link& link, const kit::PacketView& p);
    bool authorised(uint32_t userId, const std::string& password);
    void individual(Link& link, uint16_t sub, int32_t code, const std::string& utf8Text);
    void fail(Link& link, uint32_t code, const std::string& utf8Text);

    Store& store_;
    LoginConfig config_;
    std::vector<GameServerEntry> servers_;
    std::map<std::pair<uint16_t, uint16_t>, Handler> handlers_;
    std::map<uint64_t, uint32_t> linkUser_;  // the user a link's requests named last (306 names none)
    Dissolver dissolver_;
};

// Sizes and codes of the login records, as documented.
namespace login {
inline constexpr std::size_t kLogonAccountsSize = 106;
inline constexpr std::size_t kRegisterAccountsSize = 268;
inline constexpr std::size_t kLogonByUserIdSize = 38;
inline constexpr std::size_t kVisitorLogonSize = 138;
inline constexpr std::size_t kLogonSuccessSize = 388;
inline constexpr std::size_t kGameServerSize = 72;
inline constexpr uint32_t kNoSuchAccount = 1;
inline constexpr uint32_t kWrongPassword = 2;
inline constexpr uint32_t kBadRecord = 3;
inline constexpr uint32_t kAccountExists = 4;
inline constexpr std::size_t kAccountInfoSize = 212;
inline constexpr std::size_t kRoomsForOthersSize = 504;
inline constexpr std::size_t kModifyGpsSize = 277;
inline constexpr std::size_t kModifySpreaderSize = 69;
inline constexpr std::size_t kChangeHeadSize = 38;
inline constexpr std::size_t kScriptValueSize = 520;
inline constexpr std::size_t kRecordListMax = 30;
}  // namespace login

}  // namespace standin
