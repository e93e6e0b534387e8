// The summary of every game's template against a table of rule words and the texts they must read.

#include "club/ClubRuleText.h"

#include <gtest/gtest.h>

namespace {

// The last three arguments share one type, so swapping round index, pay type and IP limit still
// compiles; keep the table rows in exactly this order.
CMD_GP_CCLUBGAMERULE rule(uint32_t kind, uint32_t word, uint8_t rounds, uint8_t pay, uint8_t ip)
{
    // Value-initialised, so the fields not passed in are zero and cannot change a text from run to
    // run.
    CMD_GP_CCLUBGAMERULE r{};
    r.dwKindID = kind;
    r.dwRuleWord = word;
    r.cbRoundIndex = rounds;
    r.cbPayType = pay;
    r.cbIPLimit = ip;
    return r;
}

struct Case {
    const char* what;
    CMD_GP_CCLUBGAMERULE rule;
    // The whole summary, compared character for character: word order, leading and trailing spaces
    // all count.
    const char* text;
};

TEST(ClubRuleText, EveryGameReadsItsWordAsTheTableSays)
{
    // The same round index reads differently per game: 1 gives 8局 for kind 360, 12局 for 211 and
    // 16局 for 226. Pay type 1 or 3 puts a prefix with its own trailing space in front, and 0 puts
    // nothing. Kinds 360 and 28 begin with a space themselves, which is why their paid rows show
    // two spaces and their unpaid rows start with one.
    const Case cases[] = {
        {"huangshi facai", rule(360, 0x00120044 | 0x4000 | 0x100000, 1, 1, 1),
         "AA支付  8局 发财晃 25金顶 0.25底分 16点可胡 杠上开花 同IP限制"},
        {"huangshi hongzhong, cap 50", rule(360, 0x00002082 | 0x10000 | 0x200000, 3, 3, 0),
         "大赢家支付  16局 红中晃 50金顶 0.5底分 10点可胡 全求人"},
        {"huangshi 360 ignores the missing suit", rule(360, 0x4 | 0x10, 2, 0, 0), " 12局 发财晃"},
        {"huangshi 365 shows it", rule(365, 0x4 | 0x10, 2, 0, 0), " 12局 发财晃 随机缺一门"},
        {"yangxin 258", rule(362, 0x01000002 | 0x200 | 0x4000 | 0x200000 | 0x40000000, 1, 1, 1),
         "AA支付 258将 8局 2分 IP限制 全求人 三口包赔 30封顶"},
        {"yangxin 258 no cap", rule(366, 0x01000002 | 0x100 | 0x0800, 2, 0, 0), "258将 12局 1分 无封顶"},
        {"yangxin luanjiang stops after the missing suit", rule(367, 0x4 | 0x400 | 0x10 | 0x4000, 3, 0, 0),
         "乱将 16局 3分 随机缺一门"},
        {"daye kaikou", rule(361, 0x0030000C | 0x200 | 0x00400000, 1, 1, 0), "AA支付 开口番 8局 底分2分 带关"},
        {"daye huanghuang, cap 25 on bit 14", rule(361, 0x14 | 0x20000 | 0x4040 | 0x100000, 2, 0, 1),
         "晃晃 IP限制 12局 16点起胡 25金顶 0.25底分 杠上开花"},
        {"510K huangshi", rule(217, 0x40 | 0x4 | 0x10 | 0x80, 0, 1, 1), "AA支付 黄石玩法 4局 底分10分 不可用记牌器 IP限制 禁止聊天"},
        {"510K daye wild", rule(217, 0x2 | 0x20 | 0x100, 2, 3, 0), "大赢家支付 大冶玩法 12局 底分5分 可用记牌器 癞子玩法"},
        {"dagong", rule(251, 0x40 | 0x8 | 0x20 | 0x100, 1, 1, 0), "AA支付 癞子为2 8局 底分20分 记牌器可用 双王必吼"},
        {"three-player dagong", rule(253, 0x2 | 0x10 | 0x80, 0, 0, 1), "癞子为3 4局 底分5分 记牌器不可用 IP限制 禁止语音"},
        {"gandengyan, no cap bit reads 80", rule(226, 0x40, 0, 1, 1), "AA支付 8局 80封顶 IP限制 硬炸管软炸"},
        {"gandengyan 40", rule(226, 0x4, 1, 0, 0), "16局 40封顶"},
        {"doudizhu (the documented case)", rule(211, (1u << 5) | (1u << 3) | (1u << 21), 1, 3, 1),
         "大赢家支付 12局 3炸封顶 癞子玩法 不可用记牌器 IP限制"},
        {"doudizhu 6 rounds", rule(211, 0x80 | 0x10 | 0x00800000, 0, 1, 0), "AA支付 6局 5炸封顶 硬炸管软炸 可用记牌器 禁止语音"},
        {"paodekuai", rule(28, 0x20 | 0x80 | 0x4 | 0x8 | 0x800 | 0x00800000, 1, 1, 1),
         "AA支付  16局 显示剩余牌 有牌必压 15张牌 黑桃3先出 允许4带3 禁止语音 IP限制"},
        {"paodekuai other half", rule(28, 0x40 | 0x100 | 0x2 | 0x10, 0, 0, 0), " 8局 不显示剩余牌 可不压 16张牌 赢家先出"},
        {"huangshi zipai", rule(415, 0x4, 1, 1, 1), "AA支付 8局 底分2分 IP限制"},
        {"daye zipai reads the same", rule(417, 0x8, 3, 0, 0), "16局 底分3分"},
        {"niuniu: the pay prefix alone", rule(26, 0xffffffff, 1, 3, 1), "大赢家支付 "},
        {"niuniu, pay 0: nothing", rule(26, 0xffffffff, 1, 0, 1), ""},
        {"a mahjong template of rounds index 0 shows no rounds", rule(360, 0x4, 0, 0, 0), " 发财晃"},
    };
    // EXPECT rather than ASSERT, so one wrong text does not hide the rows after it.
    for (const Case& c : cases) EXPECT_EQ(club::RuleText(c.rule), c.text) << c.what;
}

TEST(ClubRuleText, BitNumbersPastTheWordAreNeverSet)
{
    // Bit 31 is the highest one a 32-bit word has, so it must still be found.
    EXPECT_TRUE(club::HasAnyRule(0x80000000u, 31));
    // Shifting a 32-bit value by 32 or more is undefined in C++, and some processors use only the
    // low five bits of the count. Number 32 would then read bit 0 and 200 would read bit 8; the
    // all-ones word makes either wrap show up as true.
    EXPECT_FALSE(club::HasAnyRule(0xffffffffu, 32));
    EXPECT_FALSE(club::HasAnyRule(0xffffffffu, 200));
}

}  // namespace
