/*
 * Builds the configuration from a built-in table and a JSON file, and brings the whole set of
 * services up and down. start() opens the store first, then builds login, clubs and games on it,
 * binds their ports, hands login the list of game servers and starts the web service before the
 * packet server. Ports are recorded as actually bound, so a configured 0 ends up as a real number
 * in the banner and the server list. stop() takes things down with the store last, since the other
 * services work on it.
 */
#include "servers/standin/StandinServers.h"

#include "servers/game/RulesDealer.h"
#include "servers/game/510k/K510Rules.h"
#include "servers/game/mahjong/MahjongRules.h"
#include "servers/game/niuniu/NNRules.h"
#include "servers/game/poker/DDZRules.h"
#include "servers/game/gandengyan/GDYRules.h"
#include "servers/game/poker/PDKRules.h"
#include "servers/game/zipai/ZipaiRules.h"

#include <httplib.h>
#include <rapidjson/document.h>

#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace standin {

namespace {

struct KindName {
    uint16_t kind;
    uint16_t chairs;
    const char* name;
};

// Chairs as the client declares its players per kind (two- and three-seat mahjong still say 4).
const KindName kKinds[] = {
    {360, 4, "黄石麻将"}, {364, 2, "二人黄石麻将"}, {365, 3, "三人黄石麻将"}, {361, 4, "大冶麻将"},
    {362, 4, "阳新麻将"}, {366, 2, "二人阳新麻将"}, {367, 3, "三人阳新麻将"}, {415, 3, "黄石字牌"},
    {417, 3, "大冶字牌"}, {217, 4, "五十K"},    {251, 4, "打拱"},     {253, 3, "三人打拱"},
    {226, 5, "干瞪眼"},   {211, 3, "斗地主"},   {28, 3, "跑得快"},    {26, 6, "牛牛"},
};

// Copies member key of o into out only if it is there and has a fitting type; otherwise out keeps
// its value. That is what lets loadConfig() lay a partial file over existing settings. A value of
// the wrong type is passed over without an error.
template <typename T>
void take(const rapidjson::Value& o, const char* key, T& out)
{
    if (!o.IsObject() || !o.HasMember(key)) return;
    const auto& v = o[key];
    if constexpr (std::is_same_v<T, std::string>) {
        if (v.IsString()) out = v.GetString();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (v.IsBool()) out = v.GetBool();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (v.IsNumber()) out = T(v.GetDouble());
    } else {
        // Integers must fit the target: 70000 for a uint16_t port is ignored rather than cut down
        // to 4464.
        if (v.IsInt64() && v.GetInt64() >= 0 && v.GetInt64() <= int64_t(std::numeric_limits<T>::max()))
            out = T(v.GetInt64());
    }
}

// The kinds whose rules the stand-in deals itself; the others play a scenario file or nothing.
std::optional<RulesFamily> rulesOf(uint16_t kind)
{
    // The mahjong kinds share one rule set, and so do the two zipai kinds; the 510k family is told
    // which kind it plays. A kind without a case here gets no dealer from start().
    switch (kind) {
    case 360: case 361: case 362: case 364: case 365: case 366: case 367: return mahjong::mahjongRules();
    case 415: case 417: return zipai::zipaiRules();
    case 217: case 251: case 253: return k510::k510Rules(kind);
    case 211: return ddz::ddzRules();
    case 226: return gdy::gdyRules();
    case 26: return niuniu::niuniuRules();
    case 28: return pdk::pdkRules();
    default: return std::nullopt;
    }
}

}  // namespace

StandinConfig defaultConfig()
{
    StandinConfig c;
    uint16_t port = kDefaultGamePortBase;
    uint16_t serverId = 1;
    // The order of the table decides the numbers: kind 360 gets server id 1 and port 8300, kind
    // 364 gets 2 and 8301, and the sixteenth, kind 26, gets 16 and 8315. Inserting a row in the
    // middle shifts all those after it.
    for (const auto& k : kKinds) {
        GameConfig g;
        g.kindId = k.kind;
        g.serverId = serverId++;
        g.port = port++;
        g.chairCount = k.chairs;
        g.name = k.name;
        c.games.push_back(g);
    }
    return c;
}

// Members are applied as they are read, so after a failure in "games" cfg already holds the values
// read before it; a caller should drop cfg when this returns false.
bool loadConfig(const std::string& path, StandinConfig& cfg, std::string& error)
{
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream all;
    all << f.rdbuf();
    rapidjson::Document d;
    d.Parse(all.str().c_str());
    if (d.HasParseError() || !d.IsObject()) {
        error = path + ": not a JSON object";
        return false;
    }
    take(d, "host", cfg.host);
    take(d, "db", cfg.db);
    take(d, "data", cfg.dataDir);
    take(d, "uploads", cfg.uploadDir);
    take(d, "loginPort", cfg.loginPort);
    take(d, "webPort", cfg.webPort);
    take(d, "web", cfg.web);
    take(d, "startDiamonds", cfg.login.startDiamonds);
    take(d, "hallFeatures", cfg.login.hallFeatures);
    // Starts from GameConfig's own initial values; "gameDefaults" overrides some of them, and a
    // single game's entry overrides those in turn.
    GameConfig defaults;
    if (d.HasMember("gameDefaults")) {
        const auto& g = d["gameDefaults"];
        take(g, "tables", defaults.tableCount);
        take(g, "heartbeatSeconds", defaults.heartbeatSeconds);
        take(g, "silenceSeconds", defaults.silenceSeconds);
        take(g, "voteSeconds", defaults.voteSeconds);
        take(g, "robotFillSeconds", defaults.robotFillSeconds);
        take(g, "robotThinkSeconds", defaults.robotThinkSeconds);
    }
    if (d.HasMember("games")) {
        if (!d["games"].IsArray()) {
            error = path + ": \"games\" is not an array";
            return false;
        }
        // A "games" array replaces the built-in set entirely; it is not merged with it by kind. An
        // empty array therefore leaves no game servers.
        cfg.games.clear();
        for (const auto& g : d["games"].GetArray()) {
            GameConfig c = defaults;
            take(g, "kind", c.kindId);
            take(g, "server", c.serverId);
            take(g, "type", c.serverType);
            take(g, "port", c.port);
            take(g, "name", c.name);
            take(g, "chairs", c.chairCount);
            take(g, "tables", c.tableCount);
            take(g, "heartbeatSeconds", c.heartbeatSeconds);
            take(g, "silenceSeconds", c.silenceSeconds);
            take(g, "voteSeconds", c.voteSeconds);
            take(g, "robotFillSeconds", c.robotFillSeconds);
            take(g, "robotThinkSeconds", c.robotThinkSeconds);
            take(g, "scenario", c.scenarioPath);
            // Zero serves as "not given" here, so a kind or server id of 0 is refused just like a
            // missing one.
            if (!c.kindId || !c.serverId) {
                error = path + ": a game needs \"kind\" and \"server\"";
                return false;
            }
            cfg.games.push_back(c);
        }
    } else {
        // Without a "games" array the present set stays, but each entry is rebuilt from the
        // defaults. Only kind, server id, port, chairs and name are carried over; any other
        // setting an entry had is replaced.
        for (auto& g : cfg.games) {
            uint16_t kind = g.kindId, server = g.serverId, port = g.port, chairs = g.chairCount;
            std::string name = g.name;
            g = defaults;
            g.kindId = kind;
            g.serverId = server;
            g.port = port;
            g.chairCount = chairs;
            g.name = name;
        }
    }
    return true;
}

bool StandinServers::start(const StandinConfig& cfg, std::string& error)
{
    // A second start() on a running set first takes the old one down, which frees its ports and
    // its store.
    stop();
    if (cfg.db != ":memory:") {
        std::error_code ec;
        auto folder = std::filesystem::path(cfg.db).parent_path();
        // The result in ec is not looked at: if the folder cannot be made, opening the store fails
        // next and gives the reason. A bare name such as "standin.db" has no parent and needs no
        // folder.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    }
    store_ = std::make_unique<Store>(cfg.db);
    if (!store_->ok()) {
        error = "cannot open " + cfg.db + ": " + store_->error();
        store_.reset();
        return false;
    }
    server_ = std::make_unique<PacketServer>();
    // A copy, because the script values read below are added to it while the caller's cfg is
    // const.
    LoginConfig loginCfg = cfg.login;
    {
        // Script values (500/501) by key, from DATA/script_values.json: {"key": integer, ...}.
        std::ifstream f(std::filesystem::path(cfg.dataDir) / "script_values.json", std::ios::binary);
        std::ostringstream all;
        if (f) all << f.rdbuf();
        rapidjson::Document d;
        d.Parse(all.str().c_str());
        // By index: clang rejects comparing RapidJSON's member iterators under C++20.
        if (f && d.IsObject())
            for (rapidjson::SizeType i = 0; i < d.MemberCount(); ++i) {
                const auto& m = *(d.MemberBegin() + i);
                if (m.value.IsInt()) loginCfg.scriptValues[m.name.GetString()] = m.value.GetInt();
            }
    }
    login_ = std::make_shared<LoginService>(*store_, loginCfg);
    clubs_ = std::make_unique<ClubService>(*login_, *store_);
    clubs_->attach();
    // Undoes a partial start and returns false, so callers can write return fail(...). Clubs go
    // before login and the store goes last, because each was built on the ones released after it.
    auto fail = [&](const std::string& why) {
        error = why;
        server_.reset();
        games_.clear();
        clubs_.reset();
        login_.reset();
        store_.reset();
        banner_.clear();
        return false;
    };
    // listen() returns the port really bound, or 0 on failure, so loginPort_ is right even when
    // the configuration asks for port 0.
    loginPort_ = server_->listen("login", cfg.host, cfg.loginPort, login_);
    if (!loginPort_) return fail("the login server cannot listen on port " + std::to_string(cfg.loginPort));
    banner_.push_back("login server on " + cfg.host + ":" + std::to_string(loginPort_));

    std::vector<GameServerEntry> list;
    for (const auto& g : cfg.games) {
        GameConfig c = g;
        // A scenario named relatively is looked up in the kind's folder of the data folder.
        std::filesystem::path sc = c.scenarioPath.empty() ? std::string("default.txt") : c.scenarioPath;
        // For kind 217 a scenario "deal.txt" becomes DATA/scenarios/217/deal.txt; an absolute path
        // is used as it is.
        if (sc.is_relative()) sc = std::filesystem::path(cfg.dataDir) / "scenarios" / std::to_string(c.kindId) / sc;
        auto service = std::make_shared<GameService>(*store_, *server_, c);
        std::error_code ec;
        // A scenario named in the configuration takes precedence over the kind's own rules. With
        // none named, the rules deal if there are any, else default.txt is played if it exists,
        // and else the service runs with neither. Only a named scenario that is missing stops the
        // start.
        auto rules = c.scenarioPath.empty() ? rulesOf(c.kindId) : std::nullopt;
        if (rules) {
            service->setDealer(std::make_shared<RulesDealer>(std::move(*rules), c.robotThinkSeconds));
        } else if (std::filesystem::exists(sc, ec)) {
            std::string why;
            if (!service->setScenario(sc.string(), why)) return fail(why);
        } else if (!c.scenarioPath.empty()) {
            return fail("no scenario " + sc.string());
        }
        uint16_t port = server_->listen(service->linkName(), cfg.host, c.port, service);
        if (!port) return fail("game server " + std::to_string(c.kindId) + " cannot listen on port " + std::to_string(c.port));
        games_.push_back(service);
        // Carries the bound port rather than c.port, since gamePort() reads its answer from this
        // list.
        list.push_back({c.kindId, c.serverId, c.serverType, cfg.host, port, c.name});
        banner_.push_back("game server kind " + std::to_string(c.kindId) + " id " + std::to_string(c.serverId) + " on " +
                          cfg.host + ":" + std::to_string(port));
    }
    login_->setServers(list);
    // Login knows only a room number. The store's record gives the server id and kind, and both
    // must match for a game service to be asked. False without a reason means no such room or no
    // running server for it.
    login_->setDissolver([this](uint32_t room, uint32_t userId, std::string& why) {
        auto rec = store_->roomByNumber(room);
        if (!rec) return false;
        for (auto& g : games_)
            if (g->config().serverId == rec->serverId && g->config().kindId == rec->kindId)
                return g->dissolveRoomForOthers(room, userId, why);
        return false;
    });

    if (cfg.web) {
        WebConfig w;
        w.host = cfg.host;
        w.port = cfg.webPort;
        w.dataDir = (std::filesystem::path(cfg.dataDir) / "web").string();
        w.uploadDir = cfg.uploadDir.empty() ? (std::filesystem::path(cfg.dataDir) / "uploads").string() : cfg.uploadDir;
        // A plain pointer: the store stays owned here, so the web service has to be stopped before
        // store_ is released, as stop() does.
        w.store = store_.get();
        web_ = std::make_unique<WebService>(w);
        if (!web_->start()) {
            web_.reset();
            return fail("the web service cannot listen on port " + std::to_string(cfg.webPort));
        }
        // Stopping the web service before its thread has begun to listen would hang (cpp-httplib's stop
        // does nothing then), so the set counts as started once the web service answers.
        httplib::Client probe(cfg.host, web_->port());
        probe.set_connection_timeout(0, 200000);
        bool answered = false;
        // Any HTTP answer will do, an error status included, since only the presence of a result
        // is tested. The pauses add up to one second at most (50 times 20 ms), on top of the time
        // the attempts take.
        for (int i = 0; i < 50 && !answered; ++i)
            if (!(answered = bool(probe.Options("/")))) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!answered) return fail("the web service on port " + std::to_string(web_->port()) + " does not answer");
        banner_.push_back("web service on http://" + cfg.host + ":" + std::to_string(web_->port()));
    }
    // Comes last, when login has its server list and its dissolver and the games have their
    // dealers or scenarios.
    server_->start();
    return true;
}

// The web service ends first because its handlers use the store through a plain pointer, and the
// packet server is stopped before the services registered with it are let go. Each step copes with
// parts that were never made, so it can be called twice or before start().
void StandinServers::stop()
{
    if (web_) web_->stop();
    web_.reset();
    if (server_) server_->stop();
    server_.reset();
    games_.clear();
    clubs_.reset();
    login_.reset();
    store_.reset();
    banner_.clear();
}

// The pointer belongs to the set and is dead after stop() or another start().
GameService* StandinServers::game(uint16_t kindId)
{
    for (auto& g : games_)
        if (g->config().kindId == kindId) return g.get();
    return nullptr;
}

// Gives the bound port of the first server of that kind, or 0 when the set is down or has no such
// kind.
uint16_t StandinServers::gamePort(uint16_t kindId) const
{
    if (!login_) return 0;
    for (const auto& s : login_->servers())
        if (s.kindId == kindId) return s.port;
    return 0;
}

}  // namespace standin
