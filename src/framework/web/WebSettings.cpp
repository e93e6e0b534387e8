/*
 * Keeps the web-service base URL in one function-local string, filled on first use; reads,
 * replacements and path joins go through it.
 */
#include "framework/web/WebSettings.h"

#include <cstdlib>

namespace QX {

namespace {

std::string trimmed(std::string url)
{
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string& current()
{
    // An empty QX_WEB_URL counts as unset, like a missing one.
    static std::string base = [] {
        const char* env = std::getenv("QX_WEB_URL");
        return trimmed(env && *env ? env : WebSettings::kDefaultBaseUrl);
    }();
    return base;
}

}  // namespace

const std::string& WebSettings::baseUrl() { return current(); }

void WebSettings::setBaseUrl(const std::string& url) { current() = trimmed(url); }

std::string WebSettings::url(const std::string& path) { return current() + path; }

}  // namespace QX
