#pragma once

// Web requests of the hall, the notices, the WeChat sign-in and the picture downloads, on the
// engine's HTTP client. A request that expects a text or JSON reply gets a number and a pending
// entry holding its callbacks; the reply (delivered on the engine thread by the client's pump) runs
// them once and drops the entry. A caller that may go away before its reply deletes its entry by
// number first.
//
// Logged URLs and bodies have their secrets masked (framework/web/Redact.h).

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/HttpClient.h"

namespace QX {

class TWWebReq {
public:
    using JsonCallback = std::function<void(rapidjson::Document*)>;
    using StrCallback = std::function<void(std::string)>;
    // The raw reply: success flag, status and body bytes.
    using ResponseCallback = std::function<void(const engine::HttpResponse&)>;

    struct SendStructInfo {
        int number = 0;
        engine::HttpRequestPtr request;
        StrCallback strCallback;
        JsonCallback jsonCallback;
    };

    // Reply bodies are logged up to this many bytes, cut on a whole character.
    static constexpr size_t kLoggedBodyBytes = 4096;

    static TWWebReq* instance();
    static bool hasInstance();
    static void destroyInstance();

    // The client requests go through; null (the default) is the engine's shared client.
    void setHttpClient(engine::HttpClient* client) { client_ = client; }
    // The signed-in user and the login server's session text, sent with every text or JSON request
    // to the web service (never to other hosts) so that it can tell who asks.
    using SessionSource = std::function<std::pair<uint32_t, std::string>()>;
    void setSessionSource(SessionSource source) { session_ = std::move(source); }

    // POST of `body` to `url`, started at once. Returns the request number.
    int sendRequestDocumentUrl(const std::string& url, JsonCallback jsonCallback, StrCallback textCallback,
                               const std::string& body);
    int sendRequestDocument(const std::string& url, JsonCallback jsonCallback);
    int sendRequestStr(const std::string& url, StrCallback textCallback, const std::string& body);

    // GET queued behind the client's other queued transfers; the raw reply goes to the callback.
    void getFileEx(const std::string& url, ResponseCallback callback);
    // GET started at once.
    void getFile(const std::string& url, ResponseCallback callback);
    // Upload of the file as the form field "img" (image/jpeg), started at once.
    void sendFile(const std::string& url, const std::string& filePath, ResponseCallback callback);
    int sendFileURLHeadImgaic(const std::string& url, const std::string& filePath, JsonCallback jsonCallback);

    // Remove every pending entry with the number, so its callbacks never run.
    void deleteDecumentCallBack(int number);
    void DeleteStrCallBack(int number);

    // Appends key=value, after "&" unless `data` is empty or ends with "?".
    static void pushValue(std::string& data, const std::string& key, const std::string& value);
    static void pushValue(std::string& data, const std::string& key, long long value);
    // key=value pairs in key order, joined with "&".
    static std::string joinMapToData(const std::map<std::string, std::string>& values);
    static std::string getPostData(const std::map<std::string, std::string>& values);

    // The body when the transfer succeeded, else "". Logs the (masked) body of a success.
    std::string parseResData(const engine::HttpResponse& response);
    // False for an empty text and for text that does not parse (the parser's error is logged).
    bool parseDataByJson(const std::string& text, rapidjson::Document& document);
    bool parseResByJson(const engine::HttpResponse& response, rapidjson::Document& document);

    // The member's text when it is a string, else "".
    static std::string getDataValueStr(const rapidjson::Value& document, const char* key);
    // The member's value when it is a 32-bit integer, else 0.
    static int getDataValueInt(const rapidjson::Value& document, const char* key);

    // Keeps "web_service_root" and "logon_server_ip" ("" when missing).
    void CB_IP(const rapidjson::Document* document);
    const std::string& webServiceRoot() const { return webServiceRoot_; }
    const std::string& logonServerIp() const { return logonServerIp_; }

    const std::vector<SendStructInfo>& pending() const { return pending_; }

private:
    TWWebReq() = default;
    ~TWWebReq() = default;

    engine::HttpClient& client();
    int nextNumber();
    int startPending(engine::HttpRequestPtr request, JsonCallback jsonCallback, StrCallback textCallback);
    static void deliverPending(const engine::HttpResponse& response);
    void onReply(const engine::HttpResponse& response);
    void removeNumber(int number);

    engine::HttpClient* client_ = nullptr;
    SessionSource session_;
    std::vector<SendStructInfo> pending_;
    int counter_ = 0;
    std::string webServiceRoot_;
    std::string logonServerIp_;
};

}  // namespace QX
