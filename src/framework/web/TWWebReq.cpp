/*
 * Sends web requests and brings their replies back to callbacks. Tracked requests pass through
 * startPending(), which numbers them, adds session headers for the configured base address and
 * files the callbacks in pending_. The reply enters through deliverPending(), and onReply() finds
 * the entry by its request pointer, removes it and then calls back with the text, the parsed JSON
 * or both. Plain file transfers skip that table and give their callback straight to the client.
 * The remaining helpers build query strings and read members of a reply.
 */
#include "framework/web/TWWebReq.h"

#include "framework/web/WebSettings.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <climits>

#include "engine/services/Log.h"
#include "framework/log/FileLogger.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/Redact.h"
#include "kit/util/TextUtil.h"

namespace QX {

namespace {

// A reply's line is a debug line: masked and formatted only when the file logger writes it.
bool replyLogOn() { return FileLogger::instance().enabled(FileLogger::Level::Debug); }

TWWebReq*& slot()
{
    static TWWebReq* req = nullptr;
    return req;
}

engine::HttpRequestPtr makeRequest(engine::HttpRequest::Method method, const std::string& url)
{
    auto r = std::make_shared<engine::HttpRequest>();
    r->method = method;
    r->url = url;
    return r;
}

}  // namespace

TWWebReq* TWWebReq::instance()
{
    if (!slot()) slot() = new TWWebReq();
    return slot();
}

// Looks without creating, so deliverPending() can drop a late reply instead of building a new
// object for it.
bool TWWebReq::hasInstance() { return slot() != nullptr; }

void TWWebReq::destroyInstance()
{
    delete slot();
    slot() = nullptr;
}

// Replies may outlive the object (it is torn down between runs and tests): they look it up again
// and find no entry in a new one.
void TWWebReq::deliverPending(const engine::HttpResponse& response)
{
    if (hasInstance()) instance()->onReply(response);
}

// A client set in client_ takes the place of the shared one for every send in this class.
engine::HttpClient& TWWebReq::client() { return client_ ? *client_ : engine::HttpClient::getInstance(); }

int TWWebReq::nextNumber()
{
    // The reset comes before the increment because overflow of a signed int is undefined. The
    // number after INT_MAX is therefore 1, not 0.
    if (counter_ == INT_MAX) counter_ = 0;
    return ++counter_;
}

int TWWebReq::startPending(engine::HttpRequestPtr request, JsonCallback jsonCallback, StrCallback textCallback)
{
    const int number = nextNumber();
    request->callback = deliverPending;
    const std::string& base = WebSettings::baseUrl();
    // The session headers go only to the base address itself. A prefix test alone would also match
    // longer names, so the next character must be a slash or the end: with a base ending in /api,
    // /api/user gets the headers while /api2 and /api?x=1 do not.
    if (session_ && !base.empty() && request->url.compare(0, base.size(), base) == 0 &&
        (request->url.size() == base.size() || request->url[base.size()] == '/')) {
        const auto [user, session] = session_();
        if (user != 0 && !session.empty()) {
            request->headers.push_back("X-QX-User: " + std::to_string(user));
            request->headers.push_back("X-QX-Session: " + session);
        }
    }
    // The entry is stored before the send, so a reply finds it however early it comes.
    pending_.push_back({number, request, std::move(textCallback), std::move(jsonCallback)});
    // A result of 0 means the request was refused. Its callbacks are then dropped without being
    // called, and the number is still returned.
    if (client().sendImmediate(request) == 0) {
        engine::log("TWWebReq: request %d not sent, the HTTP client is shut down", number);
        removeNumber(number);
    }
    return number;
}

int TWWebReq::sendRequestDocumentUrl(const std::string& url, JsonCallback jsonCallback, StrCallback textCallback,
                                     const std::string& body)
{
    engine::log("sendRequestDocumentUrl =%s", redactSecrets(url).c_str());
    auto request = makeRequest(engine::HttpRequest::Method::Post, url);
    request->body.assign(body.begin(), body.end());
    return startPending(std::move(request), std::move(jsonCallback), std::move(textCallback));
}

int TWWebReq::sendRequestDocument(const std::string& url, JsonCallback jsonCallback)
{
    // Still a POST, only with an empty body.
    return sendRequestDocumentUrl(url, std::move(jsonCallback), nullptr, std::string());
}

int TWWebReq::sendRequestStr(const std::string& url, StrCallback textCallback, const std::string& body)
{
    return sendRequestDocumentUrl(url, nullptr, std::move(textCallback), body);
}

void TWWebReq::getFileEx(const std::string& url, ResponseCallback callback)
{
    engine::log("TWWebReq::getFileEx url=%s", redactSecrets(url).c_str());
    auto request = makeRequest(engine::HttpRequest::Method::Get, url);
    request->callback = std::move(callback);
    client().send(std::move(request));
}

void TWWebReq::getFile(const std::string& url, ResponseCallback callback)
{
    auto request = makeRequest(engine::HttpRequest::Method::Get, url);
    // The callback goes directly to the client, so this request has no number to cancel by and
    // gets no session headers.
    request->callback = std::move(callback);
    client().sendImmediate(std::move(request));
}

void TWWebReq::sendFile(const std::string& url, const std::string& filePath, ResponseCallback callback)
{
    auto request = makeRequest(engine::HttpRequest::Method::Upload, url);
    request->uploadFilePath = filePath;
    request->callback = std::move(callback);
    client().sendImmediate(std::move(request));
}

int TWWebReq::sendFileURLHeadImgaic(const std::string& url, const std::string& filePath, JsonCallback jsonCallback)
{
    auto request = makeRequest(engine::HttpRequest::Method::Upload, url);
    request->uploadFilePath = filePath;
    // Unlike sendFile(), this upload is tracked: it gets a number, and the callback receives
    // parsed JSON instead of the raw response.
    return startPending(std::move(request), std::move(jsonCallback), nullptr);
}

void TWWebReq::removeNumber(int number)
{
    // An unknown number changes nothing, so a removal after the reply is harmless. The transfer
    // itself is not stopped; its reply simply finds no entry.
    std::erase_if(pending_, [number](const SendStructInfo& s) { return s.number == number; });
}

// One number covers both callbacks of a request, so this method and the next each drop the text
// and the JSON callback together.
void TWWebReq::deleteDecumentCallBack(int number) { removeNumber(number); }

void TWWebReq::DeleteStrCallBack(int number) { removeNumber(number); }

void TWWebReq::onReply(const engine::HttpResponse& response)
{
    // Copies first: a callback may send, delete or destroy this object.
    StrCallback textCallback;
    JsonCallback jsonCallback;
    const auto it = std::find_if(pending_.begin(), pending_.end(),
                                 [&](const SendStructInfo& s) { return s.request == response.request; });
    if (it == pending_.end()) return;
    textCallback = std::move(it->strCallback);
    jsonCallback = std::move(it->jsonCallback);
    // Erasing before the calls means a reply is delivered at most once, and a callback can change
    // pending_ while no iterator into it is still in use.
    pending_.erase(it);
    if (!textCallback && !jsonCallback) return;

    const std::string text = parseResData(response);
    // This also runs for a failed request, with an empty string. The JSON callback is skipped in
    // that case, because empty text does not parse.
    if (textCallback) textCallback(text);
    if (jsonCallback) {
        rapidjson::Document document;
        // The document is local to this block, so the callback must copy out what it wants to
        // keep.
        if (parseDataByJson(text, document)) jsonCallback(&document);
    }
}

void TWWebReq::pushValue(std::string& data, const std::string& key, const std::string& value)
{
    // No separator is added to empty data or right after a question mark: "list?" becomes
    // "list?id=7" and then "list?id=7&n=2". Keys and values are added as they stand, without
    // percent-encoding.
    if (!data.empty() && data.back() != '?') data += '&';
    data += key;
    data += '=';
    data += value;
}

void TWWebReq::pushValue(std::string& data, const std::string& key, long long value)
{
    pushValue(data, key, std::to_string(value));
}

std::string TWWebReq::joinMapToData(const std::map<std::string, std::string>& values)
{
    std::string out;
    // The map is ordered, so pairs come out sorted by key whatever the order of insertion: b=2 and
    // a=1 give "a=1&b=2".
    for (const auto& [key, value] : values) {
        if (!out.empty()) out += '&';
        out += key;
        out += '=';
        out += value;
    }
    return out;
}

std::string TWWebReq::getPostData(const std::map<std::string, std::string>& values) { return joinMapToData(values); }

std::string TWWebReq::parseResData(const engine::HttpResponse& response)
{
    if (!response.succeeded) return std::string();
    std::string text = response.bodyText();
    if (replyLogOn()) {
        // Only the part the line shows is masked (and a few bytes more, so the cut still falls on a
        // whole character): a secret cut by its end is masked to the end.
        const std::string_view head = std::string_view(text).substr(0, kLoggedBodyBytes + 4);
        constexpr std::string_view kPrefix = "TWWebReq::parseResData ";
        std::string line = redactSecrets(head);
        const size_t masked = line.size();
        // Masking can change the length, so the limit is applied again to the masked text.
        line.resize(utility::boundedLength(line, kLoggedBodyBytes));
        // The mark is needed in two cases: the masked line was shortened, or the body was longer
        // than the part taken from it. The prefix goes in after the cut, so it does not use up the
        // limit.
        const bool cut = line.size() < masked || head.size() < text.size();
        line.insert(0, kPrefix);
        if (cut) line += " ...";
        FileLogger::instance().writeText(FileLogger::Level::Debug, __FILE__, __LINE__, line);
    }
    return text;
}

bool TWWebReq::parseDataByJson(const std::string& text, rapidjson::Document& document)
{
    // parseResData() gives empty text for a failed request; returning here keeps that from being
    // logged as a parse error.
    if (text.empty()) return false;
    document.Parse(text.data(), text.size());
    if (document.HasParseError()) {
        engine::log("TWWebReq::parseDataByJson error=%d (%s) at %zu", static_cast<int>(document.GetParseError()),
                    rapidjson::GetParseError_En(document.GetParseError()), document.GetErrorOffset());
        return false;
    }
    return true;
}

bool TWWebReq::parseResByJson(const engine::HttpResponse& response, rapidjson::Document& document)
{
    return parseDataByJson(parseResData(response), document);
}

std::string TWWebReq::getDataValueStr(const rapidjson::Value& document, const char* key)
{
    // A missing member and one that is not a string both give an empty string, so the caller
    // cannot tell them apart.
    return json::stringOr(json::member(document, key), std::string());
}

int TWWebReq::getDataValueInt(const rapidjson::Value& document, const char* key)
{
    return json::intOr(json::member(document, key), 0);
}

void TWWebReq::CB_IP(const rapidjson::Document* document)
{
    if (!document) return;
    // Both fields are overwritten by any document, so a missing member clears the earlier value. A
    // null document leaves them as they were.
    webServiceRoot_ = getDataValueStr(*document, "web_service_root");
    logonServerIp_ = getDataValueStr(*document, "logon_server_ip");
}

}  // namespace QX
