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
};

class LoginService : public Service {
public:
    // A handler for one request of main 3, so later user services plug in beside the built-in ones.
    using Handler = std::function<void(Link&, const kit::PacketView&)>;

    LoginService(Store& store, LoginConfig config = {});

    void setServers(std::vector<GameServerEntry> servers) { servers_ = std::move(servers); }
    const std::vector<GameServerEntry>& servers() const { return servers_; }
    void addHandler(uint16_t main, uint16_t sub, Handler h) { handlers_[{main, sub}] = std::move(h); }

    void onPacket(Link& link, const kit::PacketView& packet) override;

    Store& store() { return store_; }

private:
    void logonAccounts(Link& link, const kit::PacketView& p);
    void registerAccounts(Link& link, const kit::PacketView& p);
    void logonByGameId(Link& link, const kit::PacketView& p);
    void logonVisitor(Link& link, const kit::PacketView& p);
    void sendServerList(Link& link);
    void inGameServer(Link& link, const kit::PacketView& p);
    void succeed(Link& link, const Account& a);
    void fail(Link& link, uint32_t code, const std::string& utf8Text);

    Store& store_;
    LoginConfig config_;
    std::vector<GameServerEntry> servers_;
    std::map<std::pair<uint16_t, uint16_t>, Handler> handlers_;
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
}  // namespace login

}  // namespace standin
