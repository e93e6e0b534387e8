#pragma once

// The sign-in screen's records for the login server: account logon (1/2) and registration (1/3).
// Every byte not named is zero; texts are cut to fit their fields, never split in a character.

#include <string>
#include <string_view>

#include "kit/server/LoginRecords.h"

namespace hall {

// "WeiXin" followed by the WeChat openid or the guest name.
inline constexpr const char* kAccountPrefix = "WeiXin";
std::string accountName(std::string_view id);

CMD_GP_LogonAccounts makeLogonAccounts(std::string_view password, std::string_view account);
// nickname: UTF-8 as the profile holds it; it goes out as GBK, emoji removed, at most 10 characters.
CMD_GP_RegisterAccounts makeRegisterAccounts(std::string_view password, std::string_view account,
                                             std::string_view nickname, std::string_view unionId);

// The nickname as the hall sends it: emoji removed, first 10 characters (UTF-8).
std::string shortNickname(std::string_view nickname);

}  // namespace hall
