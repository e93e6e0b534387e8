/*
 * Pins the exact bytes of the two records sent at logon and registration, and the rules by which a
 * guest identity is made and kept. The golden tests fill a zeroed buffer with the expected fields
 * at fixed offsets and compare it with the built record whole, so a shifted field or a stray byte
 * in an unused gap fails. The identity tests run the guest store over an in-memory map, which lets
 * them look at what was written and make writes fail.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/ProtectedStore.h"
#include "hall/GuestIdentity.h"
#include "hall/LogonRecords.h"

namespace {

// The size comes from the record itself, so a record that grew or shrank gives a vector of another
// length and the comparison fails. R must be trivially copyable for the memcpy to be valid.
template <typename R>
std::vector<uint8_t> bytesOf(const R& r)
{
    std::vector<uint8_t> out(sizeof r);
    std::memcpy(out.data(), &r, sizeof r);
    return out;
}

// Writes no terminator and checks no bounds: the caller keeps at + s.size() within b, and the zero
// after the text comes from the zeroed buffer.
void put(std::vector<uint8_t>& b, std::size_t at, const std::string& s)
{
    std::memcpy(b.data() + at, s.data(), s.size());
}

// The length is passed because the second byte is zero; without it the string would end after one
// byte.
const std::string kPlaza = std::string("\x01\x00\x07\x06", 4);

struct LogonCase {
    const char* what;
    std::string password, account;
    std::string wirePassword, wireAccount;  // as they must stand in the record
};

class LogonGolden : public ::testing::TestWithParam<LogonCase> {};

// The password has bytes 37 to 69 and the account 70 to 101. In the "cut" case 32 of the 40 'p'
// fill 37 to 68 and 31 of the 40 'n' fill 70 to 100, leaving 69 and 101 zero.
TEST_P(LogonGolden, EveryByteStandsWhereTheLoginServerReadsIt)
{
    const LogonCase& c = GetParam();
    std::vector<uint8_t> want(106, 0);
    put(want, 0, kPlaza);
    put(want, 37, c.wirePassword);
    put(want, 70, c.wireAccount);
    want[102] = 3;
    EXPECT_EQ(bytesOf(hall::makeLogonAccounts(c.password, c.account)), want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Records, LogonGolden,
    ::testing::Values(
        LogonCase{"wechat", "oWx_openid_123", "WeiXinoWx_openid_123", "oWx_openid_123", "WeiXinoWx_openid_123"},
        LogonCase{"guest", std::string(32, 'a'), "WeiXinqxgame_guest0123456789ab", std::string(32, 'a'),
                  "WeiXinqxgame_guest0123456789ab"},
        // Over-long texts are cut to n-1 bytes so the terminator always stays.
        LogonCase{"cut", std::string(40, 'p'), std::string(40, 'n'), std::string(32, 'p'), std::string(31, 'n')}));

struct RegisterCase {
    const char* what;
    std::string nickname;  // UTF-8 as the profile holds it
    std::string wireNick;  // GBK as it must go out
    std::string unionId, wireUnion;
};

class RegisterGolden : public ::testing::TestWithParam<RegisterCase> {};

TEST_P(RegisterGolden, EveryByteStandsWhereTheLoginServerReadsIt)
{
    const RegisterCase& c = GetParam();
    std::vector<uint8_t> want(268, 0);
    put(want, 0, kPlaza);
    put(want, 37, "secret");
    put(want, 106, "WeiXinoid");
    put(want, 138, c.wireNick);
    put(want, 202, c.wireUnion);
    want[267] = 3;
    EXPECT_EQ(bytesOf(hall::makeRegisterAccounts("secret", "WeiXinoid", c.nickname, c.unionId)), want) << c.what;
}

// The GBK literal is split in two because a hex escape takes all hex digits that follow, so "\xFD"
// would swallow "abcdef". Its ten characters are 12 bytes: two of two bytes and eight letters.
INSTANTIATE_TEST_SUITE_P(
    Records, RegisterGolden,
    ::testing::Values(
        RegisterCase{"guest name, first ten characters", "qxgame_guest0123", "qxgame_gue", "", ""},
        // 张 D5C5, 三 C8FD; the emoji goes, then ten characters remain.
        RegisterCase{"chinese in gbk", "张\xF0\x9F\x98\x80三abcdefghijk", "\xD5\xC5\xC8\xFD" "abcdefgh", "u1", "u1"},
        RegisterCase{"only emoji", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "", "", ""},
        RegisterCase{"long unionid cut", "n", "n", std::string(40, 'u'), std::string(29, 'u')}));

// A store over a map; `failSet` makes every write fail.
class MapStore : public device::ProtectedStore {
public:
    std::optional<std::string> get(const std::string& key) override
    {
        auto it = table.find(key);
        // The cast gives both branches one type; nullopt and a plain string have none in common.
        return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool set(const std::string& key, const std::string& value) override
    {
        if (failSet) return false;
        table[key] = value;
        return true;
    }
    bool remove(const std::string& key) override { return table.erase(key) != 0; }
    std::map<std::string, std::string> table;
    bool failSet = false;
};

// An empty string passes, so callers check the length first.
bool isHex(const std::string& s)
{
    return s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(GuestIdentity, OneRandomIdentityPerInstallWithASeparateSecretThatFitsTheRecord)
{
    MapStore store;
    hall::GuestIdentityStore guests(store);
    auto first = guests.loadOrCreate("qxgame_guest");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->name.size(), 24u);
    EXPECT_EQ(first->name.substr(0, 12), "qxgame_guest");
    EXPECT_TRUE(isHex(first->name.substr(12)));
    ASSERT_EQ(first->secret.size(), 32u);
    EXPECT_TRUE(isHex(first->secret));
    EXPECT_EQ(first->secret.find(first->name.substr(12)), std::string::npos) << "the secret is not the name";
    // 31 is the longest account text the 32-byte field holds beside its terminator.
    EXPECT_LE(hall::accountName(first->name).size(), 31u);

    // Another run over the same store: the same account, never a new one.
    hall::GuestIdentityStore again(store);
    auto second = again.loadOrCreate("qxgame_guest");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name, first->name);
    EXPECT_EQ(second->secret, first->secret);

    // A fresh install draws a different identity.
    MapStore other;
    auto third = hall::GuestIdentityStore(other).loadOrCreate("qxgame_guest");
    ASSERT_TRUE(third);
    EXPECT_NE(third->name, first->name);
    EXPECT_NE(third->secret, first->secret);
}

TEST(GuestIdentity, NoIdentityWhenNothingRandomOrNothingKept)
{
    MapStore store;
    EXPECT_FALSE(hall::GuestIdentityStore(store, [](unsigned char*, std::size_t) { return false; }).loadOrCreate("p_"));
    EXPECT_TRUE(store.table.empty());

    // Set only after the first check, so that failure can come from the random source alone.
    store.failSet = true;
    EXPECT_FALSE(hall::GuestIdentityStore(store).loadOrCreate("p_")) << "a guest that cannot come back is not made";
}

}  // namespace
