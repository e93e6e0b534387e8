#pragma once

// The stand-in web service on cpp-httplib: the client's web paths answered from a folder of JSON
// replies (one file per path: "/advert/version_list.aspx" is advert/version_list.json), a stand-in
// of WeChat's web sign-in endpoints, and an upload endpoint for voice clips.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

struct WebConfig {
    std::string host = "127.0.0.1";
    uint16_t port = 8080;      // 0 picks a free port
    std::string dataDir;       // the JSON replies and wechat_users.json
    std::string uploadDir;     // where uploaded clips go
    double tokenSeconds = 7200;
};

class WebService {
public:
    explicit WebService(WebConfig config);
    ~WebService();
    WebService(const WebService&) = delete;
    WebService& operator=(const WebService&) = delete;

    // Binds and starts serving on a thread of its own; returns the port, or 0 on failure.
    uint16_t start();
    void stop();
    uint16_t port() const { return port_; }

private:
    void reply(const httplib::Request& req, httplib::Response& res);
    void upload(const httplib::Request& req, httplib::Response& res);
    void download(const httplib::Request& req, httplib::Response& res);
    void wxExchange(const httplib::Request& req, httplib::Response& res);
    void wxRefresh(const httplib::Request& req, httplib::Response& res);
    void wxCheck(const httplib::Request& req, httplib::Response& res);
    void wxUserInfo(const httplib::Request& req, httplib::Response& res);
    std::string tokenReply(const std::string& openid, const std::string& refresh);

    struct Token {
        std::string openid;
        double expires = 0;
    };

    WebConfig config_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    uint16_t port_ = 0;
    std::mutex mutex_;  // the WeChat state; handlers run on the server's pool
    std::map<std::string, bool> usedCodes_;
    std::map<std::string, Token> accessTokens_;
    std::map<std::string, std::string> refreshTokens_;  // refresh token -> openid
};

}  // namespace standin
