#pragma once

// The web-service base URL, a deployment setting: every web path is appended to it. The host sets
// it at start (its --web-url option); until then it is $QX_WEB_URL, else the local stand-in service.

#include <string>

namespace QX {

class WebSettings {
public:
    static constexpr const char* kDefaultBaseUrl = "http://127.0.0.1:8080";

    static const std::string& baseUrl();
    // A trailing "/" is dropped, since every path starts with one.
    static void setBaseUrl(const std::string& url);
    // The base URL followed by `path` ("/advert/advertInfo.aspx?...").
    static std::string url(const std::string& path);
};

}  // namespace QX
