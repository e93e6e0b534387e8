#pragma once

// Keeps tokens, the WeChat secret, authorisation codes, passwords and the WeChat ids out of the
// log. Every URL and reply body the web layer logs goes through redactSecrets() first.

#include <array>
#include <string>
#include <string_view>

namespace QX {

// Query keys and JSON members whose values never reach a log, compared without regard to case.
// This is the one list; add a name here and every logged URL and body masks it.
inline constexpr std::array<std::string_view, 13> kSecretKeys = {
    "access_token", "refresh_token", "token",  "secret",   "appsecret", "app_secret", "code",
    "auth_code",    "openid",        "unionid", "password", "passwd",    "pwd",
};

inline constexpr std::string_view kRedactedValue = "***";

bool isSecretKey(std::string_view key);

// Masks the value of every secret key written as `key=value` (queries, form bodies) or
// `"key": value` (JSON; string, number, literal, object or array values). Works on damaged or cut
// text too: a value that runs to the end is masked to the end. Everything else stays as it is.
std::string redactSecrets(std::string_view text);

}  // namespace QX
