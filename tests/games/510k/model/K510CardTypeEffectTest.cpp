// The voice and animation of a play by its card type, on small fixtures of each family.
#include "games/510k/model/K510CardTypeEffect.h"

#include <gtest/gtest.h>

using namespace K510;

namespace {

const std::string kVoice = "Game510K/Sound/man/";

// One play and the two flags handed to VoiceOfPlay. The two rows of six threes differ only in
// sameSize, and that alone turns bomb_6 into dani_2.
struct Case {
    const char* what;
    Cards cards;
    bool answers, sameSize;
    std::string sound;
    PlayEffect effect;
};

TEST(K510CardTypeEffect, TheTypesOf510KPlayTheirVoiceAndAnimation)
{
    const PlayRules rules(k510K, 0);
    // The number in a file name comes from the cards: 0x35 gives 5 from its low four bits, and the
    // pure 510K gives 48, which is suit 3 as 0x30 in decimal. The pair of eights has both flags
    // set and still calls Double_8, so the beat call does not replace a pair's voice.
    const Case cases[] = {
        {"single five", {0x35}, false, false, kVoice + "CardFun_5.mp3", PlayEffect::None},
        {"pair of eights", {0x38, 0x28}, true, true, kVoice + "Double_8.mp3", PlayEffect::None},
        {"three sevens", {0x07, 0x17, 0x27}, false, false, kVoice + "bomb_3.mp3", PlayEffect::Bomb},
        {"six threes over five cards", {0x03, 0x13, 0x23, 0x33, 0x03, 0x13}, true, false, kVoice + "bomb_6.mp3", PlayEffect::Bomb},
        {"six threes over six cards", {0x03, 0x13, 0x23, 0x33, 0x03, 0x13}, true, true, kVoice + "dani_2.mp3", PlayEffect::Bomb},
        {"pure 510K of suit 3", {0x3D, 0x3A, 0x35}, false, false, kVoice + "510K_48.mp3", PlayEffect::Bomb510K},
        {"mixed 510K", {0x3D, 0x2A, 0x35}, false, false, kVoice + "510K.mp3", PlayEffect::Bomb510K},
        {"two big jokers", {0x4F, 0x4F}, false, false, kVoice + "King_Bomb.mp3", PlayEffect::BombKing},
        {"straight", {0x07, 0x16, 0x25, 0x34, 0x03}, false, false, kVoice + "Straight.mp3", PlayEffect::Shunzi},
    };
    for (const Case& c : cases) {
        const PlayVoice v = VoiceOfPlay(rules, c.cards, 27, 0, c.answers, c.sameSize, 2);
        EXPECT_EQ(v.sound, c.sound) << c.what;
        EXPECT_EQ(v.effect, c.effect) << c.what;
    }
}

TEST(K510CardTypeEffect, DagongUsesTheDeclaredTypeWhereTheCardsReadBothWays)
{
    const PlayRules rules(kDaGong, 0);
    // Two fours, two threes and two jokers read as the pairs 55 44 33 or as the triples 444 333.
    // The cards alone cannot settle the animation, so the declared type must.
    const Cards both = {0x04, 0x14, 0x03, 0x13, 0x4E, 0x4F};
    ASSERT_TRUE(rules.BothLinks(both));
    EXPECT_EQ(VoiceOfPlay(rules, both, 27, DaGong::CT_DOUBLE_LINK, false, false, 1).effect, PlayEffect::Liandui);
    EXPECT_EQ(VoiceOfPlay(rules, both, 27, DaGong::CT_THREE_LINK, false, false, 1).effect, PlayEffect::Feiji);
    // A pair calls the value of its second card, a triple of its third.
    EXPECT_EQ(VoiceOfPlay(rules, {0x29, 0x19}, 27, 2, false, false, 1).sound, kVoice + "Double_9.mp3");
    // Here three equal cards are a plain triple with a clip from the dagong folder, while the 510K
    // rules above call them a bomb.
    EXPECT_EQ(VoiceOfPlay(rules, {0x08, 0x18, 0x28}, 27, 3, false, false, 1).sound, "GameDaGong/Sound/three_8.mp3");
    // A bomb of four beating four cards calls the beat.
    EXPECT_EQ(VoiceOfPlay(rules, {0x06, 0x16, 0x26, 0x36}, 27, 8, true, true, 1).sound, kVoice + "dani_2.mp3");
    // Same cards and same declared type as the line before; with both flags off the bomb is called
    // by its size.
    EXPECT_EQ(VoiceOfPlay(rules, {0x06, 0x16, 0x26, 0x36}, 27, 8, false, false, 1).sound, kVoice + "bomb_4.mp3");
}

TEST(K510CardTypeEffect, APure510KWithJokersShowsTheSuitTheJokersStandFor)
{
    // With three jokers no real card gives a suit, and the result is 0x30.
    EXPECT_EQ(Set510KColor(DaGong::CT_510K_PURE, {0x4E, 0x4F, 0x4E}, 0), 0x30);
    // The five and the ten are both of suit 2, so the joker counts as the king of that suit and
    // the answer is 0x20.
    EXPECT_EQ(Set510KColor(DaGong::CT_510K_PURE, {0x25, 0x2A, 0x4F}, 0), 0x20);
    EXPECT_EQ(Set510KColor(DaGong::CT_510K_PURE, {0x25, 0x1A, 0x4F}, 0x10), 0x10);
    EXPECT_EQ(Set510KColor(DaGong::CT_510K_PURE, {0x15, 0x4E, 0x4F}, 0), 0x10);
    // For a mixed 510K the colour passed in comes back unchanged, even a 7 that is no suit value.
    EXPECT_EQ(Set510KColor(DaGong::CT_510K_MIXED, {0x15, 0x4E, 0x4F}, 7), 7);
}

}  // namespace
