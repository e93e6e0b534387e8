/*
 * Turns a club rule record into one line of Chinese text. RuleText writes the payer, picks a
 * builder by dwKindID, and the builder appends fragments to a shared Summary, whose string take()
 * finally hands over. The order of the calls in a builder is the order of the text. Bit numbers
 * belong to a game: bit 4 means one thing in k510 and another in doudizhu, so a bit must be read
 * with its kind.
 */
#include "club/ClubRuleText.h"

#include <initializer_list>
#include <utility>

namespace club {

namespace {

using Item = std::pair<unsigned, const char*>;

class Summary {
public:
    // Holds a reference, so the record must outlive the Summary; RuleText's parameter does.
    explicit Summary(const CMD_GP_CCLUBGAMERULE& r) : r_(r) {}
    bool has(unsigned bit) const { return HasAnyRule(r_.dwRuleWord, bit); }
    // The text of the first listed bit that is set.
    void chain(std::initializer_list<Item> items)
    {
        // List order is priority: with bits 14 and 13 both set, huangshiMj shows only 25金顶. With
        // none set nothing is added.
        for (const auto& [bit, text] : items)
            if (has(bit)) {
                out_ += text;
                return;
            }
    }
    void flag(unsigned bit, const char* text)
    {
        if (has(bit)) out_ += text;
    }
    void either(unsigned bit, const char* on, const char* off) { out_ += has(bit) ? on : off; }
    void rounds(std::initializer_list<std::pair<int, const char*>> items)
    {
        for (const auto& [index, text] : items)
            if (r_.cbRoundIndex == index) {
                out_ += text;
                return;
            }
    }
    void ip(const char* text)
    {
        if (r_.cbIPLimit) out_ += text;
    }
    void add(const char* text) { out_ += text; }
    uint32_t kind() const { return r_.dwKindID; }
    uint8_t roundIndex() const { return r_.cbRoundIndex; }
    // Moves the text out, so it has to be the last call.
    std::string take() { return std::move(out_); }

private:
    const CMD_GP_CCLUBGAMERULE& r_;
    std::string out_;
};

void huangshiMj(Summary& s)
{
    s.rounds({{1, " 8局"}, {2, " 12局"}, {3, " 16局"}});
    s.chain({{2, " 发财晃"}, {1, " 红中晃"}});
    s.chain({{14, " 25金顶"}, {13, " 50金顶"}, {12, " 100金顶"}});
    s.chain({{6, " 0.25底分"}, {7, " 0.5底分"}, {8, " 1底分"}, {9, " 2底分"}});
    s.chain({{26, " 无点可胡"}, {27, " 8点可胡"}, {16, " 10点可胡"}, {17, " 16点可胡"}, {18, " 20点可胡"}});
    s.flag(20, " 杠上开花");
    s.flag(21, " 全求人");
    if (s.kind() == 365) s.flag(4, " 随机缺一门");
    s.ip(" 同IP限制");
}

void yangxinMj(Summary& s)
{
    s.either(1, "258将", "乱将");
    s.rounds({{1, " 8局"}, {2, " 12局"}, {3, " 16局"}});
    s.chain({{8, " 1分"}, {9, " 2分"}, {10, " 3分"}});
    s.ip(" IP限制");
    s.flag(4, " 随机缺一门");
    // Bit 1 clear is the 乱将 game, whose line ends here; the options below are read for 258将 only.
    if (!s.has(1)) return;
    s.flag(21, " 全求人");
    s.flag(20, " 杠上开花");
    s.flag(27, " 碰碰胡");
    s.flag(28, " 豪华七对");
    s.flag(29, " 亮牌翻癞子");
    s.flag(26, " 亮牌不大胡");
    s.flag(30, " 三口包赔");
    s.chain({{14, " 30封顶"}, {13, " 50封顶"}, {12, " 100封顶"}, {11, " 无封顶"}});
}

void dayeMj(Summary& s)
{
    s.either(3, "开口番", "晃晃");
    s.ip(" IP限制");
    s.rounds({{1, " 8局"}, {2, " 12局"}, {3, " 16局"}});
    // Bit 3 splits the word into two readings: bit 8 gives 底分1分 here but 1底分 below, and bits 22
    // and 23 count only here.
    if (s.has(3)) {
        s.chain({{8, " 底分1分"}, {9, " 底分2分"}, {10, " 底分3分"}});
        s.chain({{22, " 带关"}, {23, " 不带关"}});
        return;
    }
    s.chain({{17, " 16点起胡"}, {18, " 20点起胡"}});
    s.chain({{kDayeCap25Bit, " 25金顶"}, {13, " 50金顶"}, {12, " 100金顶"}});
    s.chain({{6, " 0.25底分"}, {7, " 0.5底分"}, {8, " 1底分"}, {9, " 2底分"}});
    s.flag(20, " 杠上开花");
    s.flag(21, " 全求人");
}

void k510(Summary& s)
{
    s.either(6, "黄石玩法", "大冶玩法");
    s.rounds({{0, " 4局"}, {1, " 8局"}, {2, " 12局"}});
    s.chain({{1, " 底分5分"}, {2, " 底分10分"}, {3, " 底分20分"}});
    s.either(4, " 不可用记牌器", " 可用记牌器");
    s.ip(" IP限制");
    s.flag(7, " 禁止聊天");
    s.flag(8, " 癞子玩法");
}

void dagong(Summary& s)
{
    s.either(6, "癞子为2", "癞子为3");
    s.rounds({{0, " 4局"}, {1, " 8局"}, {2, " 12局"}});
    s.chain({{1, " 底分5分"}, {2, " 底分10分"}, {3, " 底分20分"}});
    s.either(4, " 记牌器不可用", " 记牌器可用");
    s.ip(" IP限制");
    s.flag(7, " 禁止语音");
    s.flag(8, " 双王必吼");
}

void gandengyan(Summary& s)
{
    // Round index 0 is 8局 and any other value 16局, so a length is shown even for an index rounds()
    // would drop.
    s.add(s.roundIndex() == 0 ? "8局" : "16局");
    if (s.has(1)) s.add(" 25封顶");
    else if (s.has(2)) s.add(" 40封顶");
    else s.add(" 80封顶");
    s.ip(" IP限制");
    s.flag(6, " 硬炸管软炸");
}

void doudizhu(Summary& s)
{
    s.add(s.roundIndex() == 0 ? "6局" : "12局");
    s.chain({{5, " 3炸封顶"}, {6, " 4炸封顶"}, {7, " 5炸封顶"}});
    s.flag(3, " 癞子玩法");
    s.flag(4, " 硬炸管软炸");
    s.either(21, " 不可用记牌器", " 可用记牌器");
    s.ip(" IP限制");
    s.flag(23, " 禁止语音");
}

void paodekuai(Summary& s)
{
    s.rounds({{0, " 8局"}, {1, " 16局"}});
    s.chain({{5, " 显示剩余牌"}, {6, " 不显示剩余牌"}});
    s.chain({{7, " 有牌必压"}, {8, " 可不压"}});
    s.chain({{2, " 15张牌"}, {1, " 16张牌"}});
    s.chain({{3, " 黑桃3先出"}, {4, " 赢家先出"}});
    s.flag(11, " 允许4带3");
    s.flag(23, " 禁止语音");
    s.ip(" IP限制");
}

void zipai(Summary& s)
{
    s.rounds({{1, "8局"}, {2, "12局"}, {3, "16局"}});
    s.chain({{1, " 底分1分"}, {2, " 底分2分"}, {3, " 底分3分"}});
    s.ip(" IP限制");
}

}  // namespace

// The range test comes first because shifting a 32-bit value by 32 or more is undefined. Word
// 0x4000 with bit 14 shifts down to 1, so it is true.
bool HasAnyRule(uint32_t ruleWord, unsigned bit) { return bit < 32 && (ruleWord >> bit) & 1u; }

std::string RuleText(const CMD_GP_CCLUBGAMERULE& rule)
{
    Summary s(rule);
    if (rule.cbPayType == 1) s.add("AA支付 ");
    else if (rule.cbPayType == 3) s.add("大赢家支付 ");
    // A kind without a case keeps just the payer text, or an empty string. Kind 226 with cbPayType
    // 1, round index 0, word 4 and no IP limit gives AA支付 8局 40封顶.
    switch (rule.dwKindID) {
    case 360: case 364: case 365: huangshiMj(s); break;
    case 361: dayeMj(s); break;
    case 362: case 366: case 367: yangxinMj(s); break;
    case 217: k510(s); break;
    case 251: case 253: dagong(s); break;
    case 226: gandengyan(s); break;
    case 211: doudizhu(s); break;
    case 28: paodekuai(s); break;
    case 415: case 417: zipai(s); break;
    default: break;
    }
    return s.take();
}

}  // namespace club
