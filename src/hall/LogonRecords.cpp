/*
 * Builds the fixed-size logon and registration records. Both makers zero the record, stamp the
 * plaza version and copy each text through put, which bounds it by the field's own size;
 * registration also runs the nickname through shortNickname before turning it into GBK.
 */
#include "hall/LogonRecords.h"

#include <cstring>

#include "kit/server/GV.h"
#include "kit/util/GbkText.h"
#include "kit/util/TextUtil.h"

namespace hall {

namespace {
constexpr std::size_t kNicknameChars = 10;

template <std::size_t N>
void put(char (&field)[N], std::string_view text, utility::TextEncoding enc = utility::TextEncoding::Utf8)
{
    utility::strncpyBounded(field, text, N, enc);
}
}  // namespace

std::string accountName(std::string_view id) { return std::string(kAccountPrefix) + std::string(id); }

std::string shortNickname(std::string_view nickname)
{
    // Emoji go first, so they use up none of the ten characters.
    return utility::utf8Head(utility::FilterEmoji(nickname), kNicknameChars);
}

CMD_GP_LogonAccounts makeLogonAccounts(std::string_view password, std::string_view account)
{
    CMD_GP_LogonAccounts r;
    // Must come before any field is set; it also clears padding bytes, which would otherwise hold
    // leftover stack contents.
    std::memset(&r, 0, sizeof r);
    r.dwPlazaVersion = GV::GetPlazaVersion();
    put(r.szPassword, password);
    put(r.szAccounts, account);
    r.wMark = 3;
    r.wMark2 = 0;
    return r;
}

CMD_GP_RegisterAccounts makeRegisterAccounts(std::string_view password, std::string_view account,
                                             std::string_view nickname, std::string_view unionId)
{
    CMD_GP_RegisterAccounts r;
    std::memset(&r, 0, sizeof r);
    r.dwPlazaVersion = GV::GetPlazaVersion();
    put(r.szPassword, password);
    put(r.szAccounts, account);
    // The login server keeps names in GBK; cut after converting so the field ends on a whole character.
    put(r.szNickName, utility::u8_a(shortNickname(nickname)), utility::TextEncoding::Gbk);
    put(r.szUnionID, unionId);
    r.cbMark = 3;
    return r;
}

}  // namespace hall
