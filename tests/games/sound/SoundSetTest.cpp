// Every sound file a table can name exists after the build, and the path functions build the names
// the tables rely on. The enumeration below walks each family's inputs itself (every gender,
// dialect, speech choice, tile, card and phrase) rather than reading the sound set's description,
// so a path the description forgot is a missing file here.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/services/FileUtils.h"
#include "games/510k/sound/QX510KSoundPaths.h"
#include "games/gandengyan/sound/WBGDYSoundPaths.h"
#include "games/mahjong/sound/QXMJSoundPaths.h"
#include "games/poker/niuniu/sound/NNSoundPaths.h"
#include "games/poker/sound/PokerSoundPaths.h"
#include "games/zipai/sound/QXPaoHuZiSoundPaths.h"
#include "kit/sound/SoundFun.h"

namespace {

using Paths = std::vector<std::string>;

// The path functions take 1 for the man folders and 0 for the woman ones, as the expected names in
// NamesAreTheOnesTheTablesRelyOn show.
const int kGenders[] = {1, 0};

// Crosses both speech choices with every kind and gender. Several kinds share a dialect folder
// (366 and 367 both give yangxin), so the list holds duplicates; they do no harm, because each
// path is only checked for existence.
Paths mahjongPaths()
{
    using P = QXMJSoundPaths;
    Paths out = {P::hallMusicPath(), P::musicPath(P::kTableMusic), P::inGamePath(), P::timeUpPath()};
    // Every kind id of the mahjong tables, Mandarin or dialect.
    const int kinds[] = {360, 361, 362, 363, 364, 365, 366, 367};
    for (int gender : kGenders) {
        for (bool mandarin : {true, false}) {
            for (int kind : kinds) {
                for (const char* name : P::kVoiceNames) out.push_back(P::voicePath(mandarin, kind, gender, name));
                for (int colour = 0; colour < 4; ++colour) {
                    // A tile byte holds the colour in its high four bits and the number in its low
                    // four. Colours 0 to 2 run to 9 and colour 3 stops at 7, which makes 34 tiles;
                    // colour 3 with number 5 is 0x35, named mjt4_5.
                    for (int n = 1; n <= (colour == 3 ? 7 : 9); ++n)
                        out.push_back(P::voicePath(mandarin, kind, gender, P::tileName(uint8_t(colour << 4 | n))));
                }
            }
        }
        // Phrases depend on gender alone, so they stay outside the speech and kind loops.
        for (int i = 1; i <= 12; ++i) out.push_back(P::phrasePath(gender, std::to_string(i)));
    }
    return out;
}

Paths zipaiPaths()
{
    using P = QXPaoHuZiSoundPaths;
    Paths out = {P::kClockTick, P::musicPath(P::kTableMusic)};
    for (int gender : kGenders) {
        for (int speech : {0, 1, 2, 3}) {
            for (int card = 1; card <= 10; ++card) {
                out.push_back(P::cardPath(speech, gender, card));
                // Adding 16 sets the high four bits to 1, which selects the second colour: card 2
                // becomes 18, whose file is value/18.mp3.
                out.push_back(P::cardPath(speech, gender, card + 16));
            }
            for (const char* op : P::kOperations) out.push_back(P::operationPath(speech, gender, op));
        }
        for (int i = 1; i <= 11; ++i) out.push_back(P::phrasePath(gender, std::to_string(i)));
    }
    return out;
}

// Unlike the mahjong and zipai lists, this one has no gender loop, because these path functions
// take no gender.
Paths family510kPaths()
{
    using P = QX510KSoundPaths;
    Paths out = {P::musicPath(P::kTableMusic), P::effectPath(P::kMingji), P::effectPath(P::kClockTick),
                 P::effectPath(P::kWin), P::effectPath(P::kLose), P::effectPath(P::kCardClick), P::kingBombPath(),
                 P::randBombPath(), P::alonePath(), P::friendPath(), P::passPath(), P::lastCardPath()};
    for (int v = 1; v <= 15; ++v) {
        out.push_back(P::singlePath(v));
        out.push_back(P::pairPath(v));
    }
    // Triples stop at 13, while singles and pairs above also cover 14 and 15.
    for (int v = 1; v <= 13; ++v) out.push_back(P::triplePath(v));
    for (const char* name : P::kBombNames) out.push_back(P::bombPath(name));
    // The answers flag can switch to a different file, not just a different folder: triple link
    // variant 1 is plane.mp3 when false and man/dani_1.mp3 when true. Both values are therefore
    // walked for each variant.
    for (bool answers : {true, false}) {
        for (int variant : {1, 2}) {
            out.push_back(P::straightPath(variant, answers));
            out.push_back(P::pairStraightPath(variant, answers));
            out.push_back(P::tripleLinkPath(variant, answers));
        }
    }
    for (int i = 1; i <= 10; ++i) out.push_back(P::phrasePath(std::to_string(i)));
    return out;
}

Paths gandengyanPaths()
{
    using P = WBGDYSoundPaths;
    Paths out = {P::musicPath(P::kTableMusic)};
    for (const char* e : P::kEffects) out.push_back(P::effectPath(e));
    for (const char* c : P::kTypeCalls) out.push_back(P::voicePath(c));
    for (int v = 1; v <= 15; ++v) {
        out.push_back(P::singlePath(v));
        out.push_back(P::pairPath(v));
    }
    for (int v = 1; v <= 13; ++v) out.push_back(P::triplePath(v));
    // Pass variants count from 1, so the bound is inclusive; the emotes in niuniuPaths count from
    // 0 and use an exclusive one.
    for (int n = 1; n <= P::kPassVariants; ++n) out.push_back(P::passPath(n));
    for (int i = 1; i <= 10; ++i) out.push_back(P::phrasePath(std::to_string(i)));
    return out;
}

Paths niuniuPaths()
{
    using P = NNSoundPaths;
    Paths out = {P::musicPath(P::kTableMusic)};
    for (const char* e : P::kEffects) out.push_back(P::effectPath(e));
    for (int t = 0; t <= 10; ++t) out.push_back(P::handTypePath(t));
    // Hand types come in two separate ranges. A type between them, such as 50, gives an empty
    // path, so one loop from 0 to 108 would list names that are no file.
    for (int t = 103; t <= 108; ++t) out.push_back(P::handTypePath(t));
    // Emote indexes start at 0 but the file names start at 1: index 6 is item07.mp3.
    for (int e = 0; e < P::kEmotes; ++e) out.push_back(P::emotePath(e));
    for (int gender : kGenders) {
        for (int i = 1; i <= 9; ++i) out.push_back(P::phrasePath(gender, std::to_string(i)));
    }
    return out;
}

// Serves both poker games, with kind choosing the table. Unlike the other families, it asks one
// lookup by type and value, so it sweeps number ranges and lets the lookup say which combinations
// have a sound.
Paths pokerPaths(int kind)
{
    using P = PokerSoundPaths;
    Paths out;
    auto add = [&](int type, int value) {
        const PokerSound s = P::sound(kind, type, value);
        // Combinations without a sound are skipped here; otherwise their paths would be reported
        // as missing files.
        if (s.use != PokerSound::Use::None) out.push_back(s.path);
    };
    for (int type = 1; type <= 7; ++type) add(type, 1);
    for (int i = 1; i <= 13; ++i) add(P::kPhrase, i);
    for (int score = 0; score <= 3; ++score) add(P::kScore, score);
    for (int type = 1001; type <= 1019; ++type) {
        // The card calls take the face value from the card byte, every suit and both jokers.
        for (int card : {0x01, 0x0D, 0x11, 0x23, 0x3C, 0x4E, 0x4F}) add(type, card);
    }
    return out;
}

// One test parameter: a label and the function that lists the paths. The plain function pointer
// takes no arguments, which is why the two poker games need small wrappers that fix the kind.
struct Family {
    const char* name;
    Paths (*paths)();
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, the
// struct would be shown as raw bytes, pointers included.
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

Paths doudizhuPaths() { return pokerPaths(PokerSoundPaths::kDoudizhu); }
Paths paodekuaiPaths() { return pokerPaths(PokerSoundPaths::kPaodekuai); }
Paths hallPaths() { return {SoundFun::kButtonClick, QXMJSoundPaths::hallMusicPath()}; }

class SoundSetTest : public ::testing::TestWithParam<Family> {
protected:
    // FileUtils is a process-wide instance, so it is dropped before and after each family to keep
    // state from passing between tests.
    void SetUp() override { engine::FileUtils::destroyInstance(); }
    void TearDown() override { engine::FileUtils::destroyInstance(); }
};

TEST_P(SoundSetTest, EveryPathTheFamilyCanNameExists)
{
    // Stops early with the cause when no generated root is set, rather than letting it surface as
    // a long list of missing files.
    ASSERT_FALSE(engine::FileUtils::instance().generatedRoot().empty()) << "QX_GENERATED_RESOURCES is not set";
    const Paths paths = GetParam().paths();
    // An empty list would pass the loop below without checking anything.
    ASSERT_FALSE(paths.empty());
    std::string missing;
    size_t count = 0;
    for (const std::string& p : paths) {
        if (!engine::FileUtils::instance().isFileExist(p)) {
            // Missing paths are collected rather than asserted one by one, so a single failure
            // message lists them all.
            missing += "\n  " + p;
            ++count;
        }
    }
    EXPECT_EQ(count, 0u) << count << " of " << paths.size() << " files missing:" << missing;
}

// The last argument turns each family's name into the test's suffix, so names must be unique and
// usable in a test name.
INSTANTIATE_TEST_SUITE_P(Families, SoundSetTest,
                         ::testing::Values(Family{"hall", hallPaths}, Family{"mahjong", mahjongPaths},
                                           Family{"zipai", zipaiPaths}, Family{"family510k", family510kPaths},
                                           Family{"gandengyan", gandengyanPaths}, Family{"niuniu", niuniuPaths},
                                           Family{"doudizhu", doudizhuPaths}, Family{"paodekuai", paodekuaiPaths}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundPathsTest, NamesAreTheOnesTheTablesRelyOn)
{
    using MJ = QXMJSoundPaths;
    using ZP = QXPaoHuZiSoundPaths;
    using K = QX510KSoundPaths;
    // Pins exact strings, since the existence test alone would accept a wrong name that happens to
    // match another file. Some rows fix the empty result for input that names no sound: an empty
    // operation, hand type 50, and type 1020, one past the last type pokerPaths sweeps.
    const std::pair<std::string, std::string> cases[] = {
        {MJ::voicePath(true, 360, 1, "peng"), "GameQXMJ/sound/putong/man/peng.mp3"},
        {MJ::voicePath(false, 361, 0, "chi"), "GameQXMJ/sound/fangyan/daye/woman/chi.mp3"},
        {MJ::voicePath(false, 366, 1, "hu"), "GameQXMJ/sound/fangyan/yangxin/man/hu.mp3"},
        {MJ::voicePath(false, 367, 1, "hu"), "GameQXMJ/sound/fangyan/yangxin/man/hu.mp3"},
        {MJ::voicePath(false, 364, 1, "hu"), "GameQXMJ/sound/fangyan/huangshi/man/hu.mp3"},
        {MJ::voicePath(false, 365, 0, "hu"), "GameQXMJ/sound/fangyan/huangshi/woman/hu.mp3"},
        {MJ::tileName(0x15), "mjt1_5"},
        {MJ::tileName(0x07), "mjt2_7"},
        {MJ::tileName(0x29), "mjt3_9"},
        {MJ::tileName(0x35), "mjt4_5"},
        {MJ::phrasePath(0, "4"), "liaotian/Sound/mj/woman/fix_msg_4.mp3"},
        {ZP::cardPath(1, 1, 18), "GamePaoHuZi/Sound/dy/man/value/18.mp3"},
        {ZP::operationPath(2, 0, "peng"), "GamePaoHuZi/Sound/woman/peng.mp3"},
        {ZP::operationPath(2, 0, ""), ""},
        {ZP::phrasePath(0, "3"), "liaotian/Sound/mj/woman/fix_msg_3.mp3"},
        {K::singlePath(7), "Game510K/Sound/man/CardFun_7.mp3"},
        {K::passPath(), "Game510K/Sound/man/buyao_1.mp3"},
        {K::tripleLinkPath(1, false), "Game510K/Sound/plane.mp3"},
        {K::tripleLinkPath(1, true), "Game510K/Sound/man/dani_1.mp3"},
        {K::triplePath(9), "GameDaGong/Sound/three_9.mp3"},
        {WBGDYSoundPaths::singlePath(14), "GameGDY/sound/man/CardFun_14.mp3"},
        {WBGDYSoundPaths::phrasePath("2"), "liaotian/Sound/510K/man/fix_msg_2.mp3"},
        {NNSoundPaths::handTypePath(0), "GameNN/Sound/manbull0.mp3"},
        {NNSoundPaths::handTypePath(107), "GameNN/Sound/zhdanniu.mp3"},
        {NNSoundPaths::handTypePath(50), ""},
        {NNSoundPaths::emotePath(6), "GameNN/Sound/item07.mp3"},
        {NNSoundPaths::phrasePath(0, "3"), "liaotian/Sound/niuniu/2/m_voice_03.mp3"},
        {PokerSoundPaths::sound(28, 1010, 3).path, "GamePDK/Sound/man/three.mp3"},
        {PokerSoundPaths::sound(211, 1010, 0x23).path, "GameDDZ/Sound/man/3card_3.mp3"},
        {PokerSoundPaths::sound(28, 3, 5).path, "GameDDZ/Sound/chatTools/man/fix_msg_5.mp3"},
        {PokerSoundPaths::sound(28, 1004, 0).path, "GamePDK/Sound/chuntian.mp3"},
        {PokerSoundPaths::sound(211, 1019, 0).path, "GamePDK/Sound/GameBG.mp3"},
        {PokerSoundPaths::sound(211, 1020, 0).path, ""},
    };
    for (const auto& [got, want] : cases) EXPECT_EQ(got, want);
}

}  // namespace
