#pragma once

// The stand-in web service on cpp-httplib: the client's web paths answered from a folder of JSON
// replies (one file per path: "/advert/version_list.aspx" is advert/version_list.json), a stand-in
// of WeChat's web sign-in endpoints, and an upload endpoint for voice clips.
//
// Only files inside the reply folder are served. A pool of kWorkers serves the links; a link that
// sends nothing for kReadSeconds, or idles between requests for kKeepAliveSeconds, is closed, and an
// upload above kMaxUploadBytes is answered 413. The gate in front closes at once the links of an
// address that already holds ConnectionGate::kPerAddress. Used codes and tokens are dropped when
// they expire.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "servers/web/ConnectionGate.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

class Store;

struct WebConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 8080;      // 0 picks a free port
    std::string dataDir;       // the JSON replies
    std::string usersFile;     // WeChat profiles by openid; empty: wechat_users.json beside dataDir
    std::string uploadDir;     // where uploaded clips go
    double tokenSeconds = 7200;
    double refreshSeconds = 30 * 24 * 3600.0;
    double codeSeconds = 300;  // how long a used code is remembered (a WeChat code lives 5 minutes)
    // The accounts and sessions (not owned). With it, a path that acts for a user answers only the
    // signed-in user itself (headers kUserHeader and kSessionHeader) with ids and amounts that hold.
    Store* store = nullptr;
};

class WebService {
public:
    static constexpr const char* kUserHeader = "X-QX-User";
    static constexpr const char* kSessionHeader = "X-QX-Session";
    static constexpr int kWorkers = 64;
    static constexpr int kReadSeconds = 2;
    static constexpr int kKeepAliveSeconds = 1;
    // A minute of voice is about 100 KB in AMR; ten times that leaves room for other encodings.
    static constexpr std::size_t kMaxUploadBytes = 1u << 20;

    struct WeChatCounts {
        std::size_t codes = 0, accessTokens = 0, refreshTokens = 0;
    };

    explicit WebService(WebConfig config);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Binds and starts serving on a thread of its own; returns the port, or 0 on failure.
    uint16_t start();
    void stop();
    uint16_t port() const { return port_; }
    // What the WeChat stand-in remembers (after dropping what expired).
    WeChatCounts weChatCounts();

private:
    void reply(const httplib::Request& req, httplib::Response& res);
    // Empty when the request may be answered, else why not.
    std::string refusal(const httplib::Request& req, const std::string& path);
    // A present the refusal let through: the diamonds move in the store; the reply says whether.
    std::string present(const httplib::Request& req);
    void upload(const httplib::Request& req, httplib::Response& res);
    void download(const httplib::Request& req, httplib::Response& res);
    void wxExchange(const httplib::Request& req, httplib::Response& res);
    void wxRefresh(const httplib::Request& req, httplib::Response& res);
    void wxCheck(const httplib::Request& req, httplib::Response& res);
    void wxUserInfo(const httplib::Request& req, httplib::Response& res);
    std::string tokenReply(const std::string& openid, const std::string& refresh);
    void prune(double now);  // with mutex_ held

    struct Token {
        std::string openid;
        double expires = 0;
    };

    WebConfig config_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<ConnectionGate> gate_;
    std::thread thread_;
    uint16_t port_ = 0;
    std::mutex mutex_;  // the WeChat state; handlers run on the server's pool
    std::mutex storeMutex_;  // the store's one connection, used from the pool
    std::map<std::string, double> usedCodes_;  // code -> when it may be forgotten
    std::map<std::string, Token> accessTokens_;
    std::map<std::string, Token> refreshTokens_;
};

}  // namespace standin
