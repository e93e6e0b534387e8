/*
 * Answers the client's web requests: reply files from a folder, voice clip upload and download,
 * gifts of diamonds through the store, and a local version of WeChat's sign-in calls. start() puts
 * an HTTP server on a private loopback port and a ConnectionGate on the public one. Handlers run
 * on several worker threads at once, so mutex_ guards the codes and tokens and storeMutex_ the
 * calls into the store. A general request goes through reply(), which checks the path, asks
 * refusal() and then either calls present() or sends a file.
 */
#include "servers/web/WebService.h"

#include "servers/core/Store.h"

#include <httplib.h>
#include <sys/socket.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace standin {

namespace {

// The library listens with a backlog of 5; the gate in front may hand it a crowd at once.
class Backend : public httplib::Server {
public:
    // Calling listen again on a socket that already listens just changes its backlog. It needs the
    // socket, so it comes after the bind, and svr_sock_ is within reach only from a derived class.
    void widenBacklog() { ::listen(svr_sock_, 1024); }
};

constexpr const char* kJson = "application/json; charset=utf-8";

// Used for expiry times: a steady clock is not moved when the system's date is set, so tokens
// neither die early nor live on.
double monotonicNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ok tells a file that cannot be opened from an empty one; both give an empty string.
std::string readFile(const std::filesystem::path& p, bool& ok)
{
    std::ifstream f(p, std::ios::binary);
    ok = bool(f);
    std::ostringstream s;
    if (ok) s << f.rdbuf();
    return s.str();
}

// Only plain names: no "..", no other characters a path could be bent with.
bool plainPath(const std::string& path)
{
    // The leading slash is required because reply() cuts off the first character to get a relative
    // path.
    if (path.empty() || path[0] != '/' || path.find("..") != std::string::npos) return false;
    for (char c : path)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

std::string errorJson(int code, const char* msg)
{
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.StartObject();
    w.Key("errcode");
    w.Int(code);
    w.Key("errmsg");
    w.String(msg);
    w.EndObject();
    return b.GetString();
}

// The paths that act for a user: the query value naming the user, and the amount they carry.
struct Guard {
    const char* path;
    const char* user;
    // Null for paths that carry no amount; refusal() then skips the amount checks.
    const char* amount;
};
constexpr Guard kGuards[] = {
    {"/mall/Present", "GameID", "Diamond"},
    {"/zhifubao/orderInfoAdd", "userid", "totalMoney"},
    {"/advert/AddSharing", "userid", nullptr},
    {"/advert/SearchSharing", "userid", nullptr},
    {"/advert/bindingList", "userid", nullptr},
    {"/binding", "userid", nullptr},
};

// A whole number of at most nine digits, else nothing.
std::optional<int64_t> number(const std::string& text)
{
    // Nine digits reach 999999999, which fits a uint32_t, so the callers' casts lose nothing and
    // stoll cannot overflow. Signs, blanks and an empty text give nothing.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(text);
}

}  // namespace

WebService::WebService(WebConfig config) : config_(std::move(config)) {}

WebService::~WebService() { stop(); }

// Returns the public port, or 0 when either the private or the public side cannot be bound; in
// that case nothing is left running. A call while running just returns the present port.
uint16_t WebService::start()
{
    if (server_) return port_;
    auto backend = std::make_unique<Backend>();
    // Ownership moves to server_ on the next line, but widenBacklog() is still needed once the
    // socket is bound.
    Backend& b = *backend;
    server_ = std::move(backend);
    auto& s = *server_;
    // Slow or idle links give their worker back soon, and there are enough workers for a crowd.
    s.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    s.set_read_timeout(kReadSeconds);
    s.set_write_timeout(kReadSeconds);
    s.set_keep_alive_timeout(kKeepAliveSeconds);
    // The multipart frame around a clip is small; the body is refused before it is read.
    s.set_payload_max_length(kMaxUploadBytes + 16 * 1024);
    // Wraps a member function as a request handler. The handlers keep this, so the object must
    // outlive the server's thread, which stop() joins.
    auto bind = [this](void (WebService::*fn)(const httplib::Request&, httplib::Response&)) {
        return [this, fn](const httplib::Request& req, httplib::Response& res) { (this->*fn)(req, res); };
    };
    // WeChat's client sends every request as a POST with an empty body; a browser sends GET.
    for (auto method : {&httplib::Server::Get, &httplib::Server::Post}) {
        (s.*method)("/sns/oauth2/access_token", bind(&WebService::wxExchange));
        (s.*method)("/sns/oauth2/refresh_token", bind(&WebService::wxRefresh));
        (s.*method)("/sns/auth", bind(&WebService::wxCheck));
        (s.*method)("/sns/userinfo", bind(&WebService::wxUserInfo));
    }
    s.Post("/upload", bind(&WebService::upload));
    // The pattern admits one name with one dot and no slash, which is what upload() produces, and
    // download() relies on it.
    s.Get(R"(/uploads/([A-Za-z0-9]+\.[a-z0-9]+))", bind(&WebService::download));
    // Routes are tried in the order they were added, so the catch-all ones have to stay last.
    s.Get(".*", bind(&WebService::reply));
    s.Post(".*", bind(&WebService::reply));

    // The service itself listens privately; the gate takes the public address.
    const int inner = s.bind_to_any_port("127.0.0.1");
    if (inner > 0) b.widenBacklog();
    // The port of the private side is known only after its bind, so the gate is made here and not
    // in the constructor.
    gate_ = inner > 0 ? std::make_unique<ConnectionGate>(config_.host, config_.port, uint16_t(inner)) : nullptr;
    const uint16_t port = gate_ ? gate_->start() : 0;
    if (port == 0) {
        std::fprintf(stderr, "standin web: cannot listen on %s:%u\n", config_.host.c_str(), config_.port);
        gate_.reset();
        server_.reset();
        return 0;
    }
    port_ = port;
    // The socket already listens since the bind, so links the gate opens before this thread runs
    // wait in the backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    return port_;
}

// The gate goes first so that no new links reach the server while it ends. The thread works on
// server_, so it is joined before server_ is released. An empty server_ means stopped, which makes
// a second call do nothing and allows another start().
void WebService::stop()
{
    if (!server_) return;
    if (gate_) gate_->stop();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    gate_.reset();
    server_.reset();
}

void WebService::reply(const httplib::Request& req, httplib::Response& res)
{
    std::string path = req.path;
    if (!plainPath(path)) {
        res.status = 404;
        res.set_content(errorJson(404, "not found"), kJson);
        return;
    }
    // "/advert/version_list.aspx" answers from "advert/version_list.json".
    if (auto dot = path.rfind(".aspx"); dot != std::string::npos && dot + 5 == path.size()) path.resize(dot);
    // Checked with the suffix already removed, so "/mall/Present.aspx" matches the guarded
    // "/mall/Present".
    if (const std::string why = refusal(req, path); !why.empty()) {
        res.status = 403;
        res.set_content(errorJson(403, why.c_str()), kJson);
        return;
    }
    // Without a store the request falls through to a reply file of that name, like any other path.
    if (path == "/mall/Present" && config_.store) {
        res.set_content(present(req), kJson);
        return;
    }
    bool ok = false;
    std::string body;
    // Inside the reply folder only, links included.
    std::error_code ec;
    auto root = std::filesystem::weakly_canonical(config_.dataDir, ec);
    // A folder given as "web/" ends in an empty path element that would match nothing in the
    // comparison below, so it is dropped.
    if (!root.has_filename()) root = root.parent_path();
    const auto file = std::filesystem::weakly_canonical(std::filesystem::path(config_.dataDir) / (path.substr(1) + ".json"), ec);
    auto [end, inside] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (!ec && end == root.end() && inside != file.end()) body = readFile(file, ok);
    if (!ok) {
        std::fprintf(stderr, "standin web: no reply for %s\n", req.path.c_str());
        res.status = 404;
        res.set_content(errorJson(404, "not found"), kJson);
        return;
    }
    res.set_content(body, kJson);
}

// Returns the reason for a 403, or an empty string when the request may go on. Paths outside
// kGuards pass, and without a store there is nothing to check against.
std::string WebService::refusal(const httplib::Request& req, const std::string& path)
{
    if (!config_.store) return {};
    const Guard* guard = nullptr;
    for (const Guard& g : kGuards)
        if (path == g.path) guard = &g;
    if (!guard) return {};
    // The client names no user it has not signed in as: the query's user, the header's user and the
    // session the login server gave must all agree.
    const auto user = number(req.get_header_value(kUserHeader));
    const std::string session = req.get_header_value(kSessionHeader);
    if (!user || session.empty()) return "not signed in";
    // Held until this function returns, so it covers the session check and the account lookups.
    // present() takes the lock anew; it must not be called with the lock held.
    std::lock_guard<std::mutex> lock(storeMutex_);
    if (!config_.store->checkSession(uint32_t(*user), session)) return "session refused";
    // The query value must parse and equal the signed-in user's number; for "/mall/Present" that
    // value comes under the name GameID.
    const auto named = number(req.get_param_value(guard->user));
    if (!named || *named != *user) return "not this user";
    if (guard->amount) {
        const auto amount = number(req.get_param_value(guard->amount));
        // An order needs only a positive amount, while a present is also held to the giver's
        // diamonds below.
        if (!amount || *amount < 1) return "no amount";
        if (path == "/mall/Present") {
            const auto account = config_.store->accountByUserId(uint32_t(*user));
            if (!account || *amount > account->diamonds) return "more than held";
            const auto to = number(req.get_param_value("ReceiveGameID"));
            // The receiver may be given by game id or by user id, in that order, and present()
            // looks it up in the same order.
            const bool known = to && (config_.store->accountByGameId(uint32_t(*to)) || config_.store->accountByUserId(uint32_t(*to)));
            // known comes first because to may be empty, and reading it then would be undefined.
            // The other tests refuse a present to oneself under either number.
            if (!known || uint32_t(*to) == account->userId || uint32_t(*to) == account->gameId) return "no such receiver";
        }
    }
    return {};
}

std::string WebService::present(const httplib::Request& req)
{
    // The refusal above has checked the giver, the amount and that the receiver exists.
    const auto user = number(req.get_header_value(kUserHeader));
    const auto to = number(req.get_param_value("ReceiveGameID"));
    const auto amount = number(req.get_param_value("Diamond"));
    bool moved = false;
    {
        std::lock_guard<std::mutex> lock(storeMutex_);
        auto receiver = to ? config_.store->accountByGameId(uint32_t(*to)) : std::nullopt;
        // Tried only when no account has that game id, so a number that is one player's game id
        // and another's user id means the first.
        if (!receiver && to) receiver = config_.store->accountByUserId(uint32_t(*to));
        // The balance may have changed since refusal() let go of the lock, so the Status sent back
        // follows what the store answers here.
        moved = user && amount && receiver && config_.store->giveDiamonds(uint32_t(*user), receiver->userId, *amount);
    }
    if (!moved) std::fprintf(stderr, "standin web: present refused by the store\n");
    return std::string(R"({"List":[{"Status":)") + (moved ? "1" : "0") + "}]}";
}

void WebService::upload(const httplib::Request& req, httplib::Response& res)
{
    if (!req.has_file("img")) {
        res.status = 400;
        res.set_content(errorJson(400, "field img missing"), kJson);
        return;
    }
    auto file = req.get_file_value("img");
    // The limit set in start() leaves 16 KiB of room for the multipart frame, so the clip itself
    // is measured again here.
    if (file.content.size() > kMaxUploadBytes) {
        res.status = 413;
        res.set_content(errorJson(413, "clip too large"), kJson);
        return;
    }
    // The stored name is ours; the sender's file name is never used as a path.
    std::string ext = "amr";
    auto dot = file.filename.rfind('.');
    if (dot != std::string::npos) {
        std::string e = file.filename.substr(dot + 1);
        bool plain = !e.empty() && e.size() <= 5;
        for (char c : e) plain = plain && std::isalnum(static_cast<unsigned char>(c));
        if (plain) {
            for (char& c : e) c = char(std::tolower(static_cast<unsigned char>(c)));
            ext = e;
        }
    }
    std::string name = randomHex(12) + "." + ext;
    std::error_code ec;
    // ec is not looked at: without the folder the file cannot be opened, and the test of out below
    // reports it.
    std::filesystem::create_directories(config_.uploadDir, ec);
    std::ofstream out(std::filesystem::path(config_.uploadDir) / name, std::ios::binary);
    out.write(file.content.data(), std::streamsize(file.content.size()));
    if (!out) {
        res.status = 500;
        res.set_content(errorJson(500, "cannot store"), kJson);
        return;
    }
    // The link repeats the address the client itself used to get here, which may differ from the
    // one bound, such as a forwarded port. The configured host and real port stand in when there
    // is no Host header.
    std::string host = req.get_header_value("Host");
    if (host.empty()) host = config_.host + ":" + std::to_string(port_);
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.StartObject();
    w.Key("errcode");
    w.Int(0);
    w.Key("url");
    w.String(("http://" + host + "/uploads/" + name).c_str());
    w.EndObject();
    res.set_content(b.GetString(), kJson);
}

void WebService::download(const httplib::Request& req, httplib::Response& res)
{
    bool ok = false;
    // Group 1 of the route's pattern is the bare file name, without any folder part.
    std::string body = readFile(std::filesystem::path(config_.uploadDir) / req.matches[1].str(), ok);
    if (!ok) {
        res.status = 404;
        return;
    }
    res.set_content(body, "application/octet-stream");
}

// Makes a new access token, stores it and writes the JSON for both tokens. The caller must hold
// mutex_. The refresh token is stored again as well, so each use gives it a full refreshSeconds
// from now.
std::string WebService::tokenReply(const std::string& openid, const std::string& refresh)
{
    std::string access = randomHex(24);
    const double now = monotonicNow();
    accessTokens_[access] = {openid, now + config_.tokenSeconds};
    refreshTokens_[refresh] = {openid, now + config_.refreshSeconds};
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.StartObject();
    w.Key("access_token");
    w.String(access.c_str());
    w.Key("expires_in");
    w.Int(int(config_.tokenSeconds));
    w.Key("refresh_token");
    w.String(refresh.c_str());
    w.Key("openid");
    w.String(openid.c_str());
    w.Key("scope");
    w.String("snsapi_userinfo");
    w.Key("unionid");
    // The unionid is the openid with its first letter changed: "o616c" gives "u616c". wxUserInfo()
    // builds it the same way, and the two have to agree.
    w.String(("u" + openid.substr(1)).c_str());
    w.EndObject();
    return b.GetString();
}

// Trades a sign-in code for tokens. No list of issued codes exists: any code not used lately is
// accepted, and the user is worked out from its text.
void WebService::wxExchange(const httplib::Request& req, httplib::Response& res)
{
    std::string code = req.get_param_value("code");
    if (code.empty() || req.get_param_value("appid").empty() || req.get_param_value("grant_type") != "authorization_code")
        return res.set_content(errorJson(40029, "invalid code"), kJson);
    std::lock_guard<std::mutex> lock(mutex_);
    const double now = monotonicNow();
    prune(now);
    if (usedCodes_.count(code)) return res.set_content(errorJson(40163, "code been used"), kJson);
    // Marked as used before the reply is built, under the same lock, so two requests with one code
    // cannot both succeed. The mark goes after codeSeconds, and the code then works again.
    usedCodes_[code] = now + config_.codeSeconds;
    // "alice.1" and "alice.2" are two single-use codes of one WeChat user "alice".
    std::string who = code.substr(0, code.find('.'));
    std::string openid = "o";
    static const char* digits = "0123456789abcdef";
    // The openid is "o" and the name's bytes in hex: "al" is 61 and 6c, giving "o616c". Only the
    // first 16 bytes count, so it has at most 33 characters. The same name gives the same openid
    // after a restart, with nothing stored.
    for (std::size_t i = 0; i < who.size() && i < 16; ++i) {
        openid += digits[static_cast<unsigned char>(who[i]) >> 4];
        openid += digits[static_cast<unsigned char>(who[i]) & 15];
    }
    res.set_content(tokenReply(openid, randomHex(24)), kJson);
}

void WebService::wxRefresh(const httplib::Request& req, httplib::Response& res)
{
    std::lock_guard<std::mutex> lock(mutex_);
    prune(monotonicNow());
    auto it = refreshTokens_.find(req.get_param_value("refresh_token"));
    if (it == refreshTokens_.end() || req.get_param_value("grant_type") != "refresh_token")
        return res.set_content(errorJson(40030, "invalid refresh_token"), kJson);
    // The arguments refer into the very entry tokenReply() writes again. That works because the
    // key already exists and the openid is copied into a new value before the entry is replaced.
    res.set_content(tokenReply(it->second.openid, it->first), kJson);
}

// Drops what has expired, so the three maps do not grow with each sign-in. The caller must hold
// mutex_ and pass a time from monotonicNow().
void WebService::prune(double now)
{
    std::erase_if(usedCodes_, [now](const auto& e) { return e.second <= now; });
    std::erase_if(accessTokens_, [now](const auto& e) { return e.second.expires <= now; });
    std::erase_if(refreshTokens_, [now](const auto& e) { return e.second.expires <= now; });
}

// Prunes first, so the counts cover only codes and tokens that are still in force.
WebService::WeChatCounts WebService::weChatCounts()
{
    std::lock_guard<std::mutex> lock(mutex_);
    prune(monotonicNow());
    return {usedCodes_.size(), accessTokens_.size(), refreshTokens_.size()};
}

void WebService::wxCheck(const httplib::Request& req, httplib::Response& res)
{
    std::lock_guard<std::mutex> lock(mutex_);
    prune(monotonicNow());
    auto it = accessTokens_.find(req.get_param_value("access_token"));
    // A token is good only together with the openid it was issued for.
    bool ok = it != accessTokens_.end() && it->second.openid == req.get_param_value("openid") &&
              monotonicNow() < it->second.expires;
    res.set_content(ok ? errorJson(0, "ok") : errorJson(40001, "invalid credential"), kJson);
}

void WebService::wxUserInfo(const httplib::Request& req, httplib::Response& res)
{
    // Copied out so that the lock ends with the block and the file below is read without holding
    // up other sign-ins.
    std::string openid;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = accessTokens_.find(req.get_param_value("access_token"));
        // Tests the expiry itself because this handler does not call prune().
        if (it == accessTokens_.end() || it->second.openid != req.get_param_value("openid") ||
            monotonicNow() >= it->second.expires)
            return res.set_content(errorJson(40001, "invalid credential"), kJson);
        openid = it->second.openid;
    }
    // Profiles by openid may be given in wechat_users.json; others get a plain one.
    rapidjson::Document users;
    bool ok = false;
    std::filesystem::path table = config_.usersFile;
    if (table.empty()) {
        // By default the table lies beside the reply folder, not in it: both "servers/data/web"
        // and "servers/data/web/" lead to "servers/data/wechat_users.json". Outside that folder,
        // reply() does not serve it.
        auto replies = std::filesystem::path(config_.dataDir).lexically_normal();
        if (!replies.has_filename()) replies = replies.parent_path();
        table = replies.parent_path() / "wechat_users.json";
    }
    std::string text = readFile(table, ok);
    // Read anew for each request, so edits count without a restart. A text that does not parse is
    // no object, and the user then gets the plain profile.
    if (ok) users.Parse(text.c_str());
    const rapidjson::Value* user = nullptr;
    if (ok && users.IsObject() && users.HasMember(openid.c_str()) && users[openid.c_str()].IsObject())
        user = &users[openid.c_str()];
    // Each field falls back on its own, so an entry may give just a nickname. The values point
    // into users, which must live until the reply is written.
    auto field = [&](const char* key, const std::string& fallback) {
        if (user && user->HasMember(key) && (*user)[key].IsString()) return std::string((*user)[key].GetString());
        return fallback;
    };
    int sex = user && user->HasMember("sex") && (*user)["sex"].IsInt() ? (*user)["sex"].GetInt() : 1;
    rapidjson::StringBuffer b;
    rapidjson::Writer<rapidjson::StringBuffer> w(b);
    w.StartObject();
    w.Key("openid");
    w.String(openid.c_str());
    w.Key("nickname");
    // The fallback name ends in the openid's last four characters, "616c" for "o616c"; a shorter
    // openid is used whole.
    w.String(field("nickname", "微信用户" + openid.substr(openid.size() > 4 ? openid.size() - 4 : 0)).c_str());
    w.Key("sex");
    w.Int(sex);
    w.Key("province");
    w.String(field("province", "湖北").c_str());
    w.Key("city");
    w.String(field("city", "黄石").c_str());
    w.Key("country");
    w.String(field("country", "中国").c_str());
    w.Key("headimgurl");
    w.String(field("headimgurl", "").c_str());
    w.Key("privilege");
    w.StartArray();
    w.EndArray();
    w.Key("unionid");
    w.String(("u" + openid.substr(1)).c_str());
    w.EndObject();
    res.set_content(b.GetString(), kJson);
}

}  // namespace standin
