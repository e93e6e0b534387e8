#pragma once

// What the HTTP client is asked to do and what it answers. A request is shared between the caller,
// the worker and the reply, so a caller can match a reply to the request it made by pointer.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpResponse;

struct HttpRequest {
    enum class Method { Get, Post, Upload };

    Method method = Method::Get;
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::vector<uint8_t> body;         // Post

    // Upload: one multipart field, "img" as image/jpeg, from a file or from bytes.
    std::string uploadField = "img";
    std::string uploadContentType = "image/jpeg";
    std::string uploadFilePath;
    std::vector<uint8_t> uploadBytes;  // used when uploadFilePath is empty
    std::string uploadFileName;        // default: the file's own name, or "image.jpg" for bytes

    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    // Replies larger than this are cut off as failures: the body comes from outside.
    size_t maxBodyBytes = 32u << 20;

    std::string tag;
    std::any userData;

    // Runs on the engine thread, from HttpClient::pump().
    std::function<void(const HttpResponse&)> callback;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

struct HttpResponse {
    HttpRequestPtr request;
    uint64_t id = 0;
    // The transfer completed and the status is 2xx.
    bool succeeded = false;
    long statusCode = 0;  // 0 when no reply arrived
    std::vector<uint8_t> body;
    std::string error;  // empty on success
    bool timedOut = false;

    std::string bodyText() const { return std::string(body.begin(), body.end()); }
};

// What a transport reports for one transfer.
struct HttpTransfer {
    uint64_t id = 0;
    bool completed = false;  // a reply arrived (any status)
    long statusCode = 0;
    std::vector<uint8_t> body;
    std::string error;
    bool timedOut = false;
};

}  // namespace engine
