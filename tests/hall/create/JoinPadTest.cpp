/*
 * Checks the join pad without a server: how digits are kept, shown and deleted, and which text
 * lines it makes from a rule word.
 */
#include "HallFixture.h"

#include "engine/ui/TextAtlas.h"

namespace halltest {
namespace {

using JoinPad = HallFixture;

TEST_F(JoinPad, DigitsKeepLeadingZerosAndDeleteStopsAtZero)
{
    pad_->button_showJoin();
    // Deleting with nothing entered must leave the count at zero.
    pad_->Button_JoinNumDel();
    EXPECT_EQ(pad_->digitCount(), 0);
    for (int d : {0, 0, 4, 2}) pad_->SetNumberBatton(d);
    EXPECT_EQ(pad_->digits(), "0042");
    // Labels count from 0, so AtlasLabel_3 shows the fourth digit. It hides again once that digit
    // is deleted.
    auto* label = engine::SceneLookups::descendant<engine::ui::TextAtlas>(pad_->sceneRoot(), "AtlasLabel_3");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "2");
    pad_->Button_JoinNumDel();
    EXPECT_EQ(pad_->digits(), "004");
    EXPECT_FALSE(label->isVisible());
    pad_->Button_JoinNumReset();
    EXPECT_EQ(pad_->digitCount(), 0);
    EXPECT_EQ(pad_->digits(), "");
    EXPECT_EQ(engine::SceneLookups::missCount(), 0u);
}

TEST(JoinPadRules, RuleLinesOfARoomUnderWay)
{
    struct Case {
        uint32_t rule;
        const char* banker;
        const char* multiple;
        const char* cards;
    };
    // Each line is put together from the bits that are set: 0x2 | 0x80 | 0x800 gives one banker
    // text, then 4倍 and 3张. The order of the texts is fixed and is not bit order: that of 0x10
    // comes last, after the one that 0x40 brings.
    const std::vector<Case> cases = {
        {0x10, "霸王庄 ", "", ""},
        {0x10 | 0x800, "霸王庄 ", "", ""},  // the card line needs 0x2 or 0x4
        {0x2 | 0x80 | 0x800, "随机庄家 ", "4倍", "3张"},
        {0x4 | 0x40 | 0x100 | 0x1000, "看牌抢庄 轮流抢庄 ", "8倍", "4张"},
        {0x2 | 0x4 | 0x10 | 0x40 | 0x80 | 0x100 | 0x800 | 0x1000, "随机庄家 看牌抢庄 轮流抢庄 霸王庄 ", "4倍8倍", "3张4张"},
    };
    for (const auto& c : cases) {
        auto t = QXJoinRoom::ruleTexts(c.rule);
        EXPECT_EQ(t[0], c.banker) << std::hex << c.rule;
        EXPECT_EQ(t[1], c.multiple) << std::hex << c.rule;
        EXPECT_EQ(t[2], c.cards) << std::hex << c.rule;
    }
}

}  // namespace
}  // namespace halltest
