/*
 * Builds the list of sound files the games need, with what each one should contain, and converts
 * entries to and from lines of text. describeSoundSet() passes one Builder through a function per
 * game family; these ask the games' own path classes for file names, so the list follows the paths
 * the games use. The Builder keeps the first entry for a path and drops later ones, which makes
 * the order of the calls matter. Phrase texts come from an XML file through readPhraseTexts().
 * manifestLine() and parseManifestLine() are a pair and have to change together.
 */
#include "app/soundset/lib/SoundSet.h"

#include <tinyxml2.h>

#include <set>

#include "games/510k/sound/QX510KSoundPaths.h"
#include "games/gandengyan/sound/WBGDYSoundPaths.h"
#include "games/mahjong/sound/QXMJSoundPaths.h"
#include "games/poker/niuniu/sound/NNSoundPaths.h"
#include "games/poker/sound/PokerSoundPaths.h"
#include "games/zipai/sound/QXPaoHuZiSoundPaths.h"
#include "kit/sound/SoundFun.h"

namespace soundset {

namespace {

// Indexed by the number itself, from 0 to 10.
const char* const kDigits[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};

// A poker card by its face value (1 ace .. 13 king, 14 and 15 the jokers).
std::string faceName(int v)
{
    static const char* const names[] = {"", "A", "二", "三", "四", "五", "六", "七", "八", "九", "十", "J", "Q", "K", "小王", "大王"};
    // A value outside 1 to 15 is spoken as a plain number instead of reading past the table.
    return v >= 1 && v <= 15 ? names[v] : std::to_string(v);
}

// The high four bits hold the suit and the low four the number: 0x25 is suit 2, number 5, "五筒",
// and 0x35 is the fifth honour, "红中". Nothing is range-checked, so callers must pass suits 0 to 2
// with 1 to 9, or suit 3 with 1 to 7.
std::string tileText(uint8_t tile)
{
    const int colour = tile >> 4, n = tile & 15;
    static const char* const honours[] = {"", "东风", "南风", "西风", "北风", "红中", "发财", "白板"};
    if (colour == 3) return honours[n];
    static const char* const suits[] = {"万", "条", "筒"};
    return std::string(kDigits[n]) + suits[colour];
}

// Collects entries in the order they are added, with no path twice.
class Builder {
public:
    void effect(const std::string& path, const std::string& sound) { add({path, Kind::Effect, Voice::None, sound}); }
    void music(const std::string& path, const std::string& family) { add({path, Kind::Music, Voice::None, family}); }
    void voice(const std::string& path, int gender, const std::string& text)
    {
        // Any gender other than 0 is male; the callers use 1 and 0.
        add({path, Kind::Voice, gender != 0 ? Voice::Male : Voice::Female, text});
    }
    // Moves the list out, so it is meant as the last call on a Builder.
    std::vector<Entry> take() { return std::move(entries_); }

private:
    void add(Entry e)
    {
        // Skips an empty path, and a path already taken, so the game functions can ask for
        // overlapping paths without checking. The first description wins.
        if (e.path.empty() || !seen_.insert(e.path).second) return;
        entries_.push_back(std::move(e));
    }
    std::vector<Entry> entries_;
    std::set<std::string> seen_;
};

// A missing or empty text falls back to a greeting. The content must not be empty, because
// parseManifestLine() refuses such a line and the file would then be made again on each run.
std::string phrase(const PhraseTexts& texts, const std::string& key)
{
    auto it = texts.find(key);
    return it != texts.end() && !it->second.empty() ? it->second : "你好";
}

void mahjong(Builder& b, const PhraseTexts& texts)
{
    using P = QXMJSoundPaths;
    b.music(P::hallMusicPath(), "hall");
    b.music(P::musicPath(P::kTableMusic), "mahjong");
    b.effect(P::inGamePath(), "play");
    b.effect(P::timeUpPath(), "alarm");
    static const std::map<std::string, std::string> words = {
        {"chi", "吃"}, {"peng", "碰"}, {"gang", "杠"}, {"liangpai", "亮牌"}, {"hongzhonggang", "红中杠"},
        {"facaigang", "发财杠"}, {"laizigang", "赖子杠"}, {"hu", "胡了"}, {"zimo", "自摸"}, {"pengpenghu", "碰碰胡"},
        {"qingyise", "清一色"}, {"qidui", "七对"}, {"haohuaqidui", "豪华七对"}, {"gangshangkaihua", "杠上开花"},
        {"shuanghaohuaqidui", "双豪华七对"}};
    // The dialect folders hold the same Mandarin lines: kind 360 is Huangshi, 361 Daye, 362 Yangxin.
    const std::pair<bool, int> folders[] = {{true, 360}, {false, 360}, {false, 361}, {false, 362}};
    for (int gender : {1, 0}) {
        for (auto [mandarin, kind] : folders) {
            // at() throws when a voice name has no word in the table above, so a name added to
            // kVoiceNames needs its word here as well.
            for (const char* name : P::kVoiceNames) b.voice(P::voicePath(mandarin, kind, gender, name), gender, words.at(name));
            for (int colour = 0; colour < 4; ++colour) {
                // Three suits of nine and seven honours, which makes 34 tiles for a folder and
                // gender.
                for (int n = 1; n <= (colour == 3 ? 7 : 9); ++n) {
                    // The same packing that tileText() takes apart: suit 2, number 5 gives 0x25.
                    const auto tile = uint8_t(colour << 4 | n);
                    b.voice(P::voicePath(mandarin, kind, gender, P::tileName(tile)), gender, tileText(tile));
                }
            }
        }
        // File numbers start at 1 but text keys at 0, so phrase 12 reads "GameTalkTxt11".
        for (int i = 1; i <= 12; ++i)
            b.voice(P::phrasePath(gender, std::to_string(i)), gender, phrase(texts, "GameTalkTxt" + std::to_string(i - 1)));
    }
}

void zipai(Builder& b)
{
    using P = QXPaoHuZiSoundPaths;
    b.music(P::musicPath(P::kTableMusic), "zipai");
    b.effect(P::kClockTick, "tick");
    static const std::map<std::string, std::string> words = {{"ti", "提"}, {"kaichao", "跑"}, {"peng", "碰"},
                                                              {"chi", "吃"}, {"bi", "比"}, {"hu", "胡了"}};
    for (int gender : {1, 0}) {
        for (int speech : {P::kStandardSpeech, 0}) {
            for (int card = 1; card <= 26; ++card) {
                // Cards 1 to 10 are the small ones and 17 to 26 the big ones; the numbers between
                // them are not used.
                if (card > 10 && card < 17) continue;
                const bool big = card > 16;
                // Big cards are shifted down by 16 to find their digit: card 17 is "大一", card 26
                // is "大十" and card 3 is "小三".
                b.voice(P::cardPath(speech, gender, card), gender, std::string(big ? "大" : "小") + kDigits[big ? card - 16 : card]);
            }
            for (const char* op : P::kOperations) b.voice(P::operationPath(speech, gender, op), gender, words.at(op));
        }
    }
}

// One table for the 510K and gandengyan functions, built on first use and returned by reference.
// Both look words up with at(), so a call name missing here throws instead of giving a silent
// file.
const std::map<std::string, std::string>& callWords()
{
    static const std::map<std::string, std::string> w = {
        {"Straight", "顺子"}, {"Double_Straight", "连对"}, {"King_Bomb", "王炸"}, {"dupai", "独牌"}, {"Friend", "朋友"},
        {"buyao_1", "不要"}, {"buyao_2", "要不起"}, {"buyao_3", "过"}, {"dani_1", "大你"}, {"dani_2", "管上"},
        {"bomb_3", "三张炸弹"}, {"bomb_4", "炸弹"}, {"bomb_5", "五张炸弹"}, {"bomb_6", "六张炸弹"}, {"bomb_7", "七张炸弹"},
        {"bomb_8", "八张炸弹"}, {"510K", "五十K"}, {"510K_0", "方块五十K"}, {"510K_16", "梅花五十K"},
        {"510K_32", "红桃五十K"}, {"510K_48", "黑桃五十K"}};
    return w;
}

// Spoken lines are requested with gender 1 throughout, so this family has a male voice only.
void family510k(Builder& b, const PhraseTexts& texts)
{
    using P = QX510KSoundPaths;
    const auto& w = callWords();
    b.music(P::musicPath(P::kTableMusic), "510k");
    b.effect(P::effectPath(P::kMingji), "straight");
    b.effect(P::effectPath(P::kClockTick), "tick");
    b.effect(P::effectPath(P::kWin), "win");
    b.effect(P::effectPath(P::kLose), "lose");
    b.effect(P::effectPath(P::kCardClick), "click");
    b.effect(P::tripleLinkPath(1, false), "plane");
    for (int v = 1; v <= 15; ++v) {
        b.voice(P::singlePath(v), 1, faceName(v));
        b.voice(P::pairPath(v), 1, "对" + faceName(v));
    }
    // Triples stop at the king, while singles and pairs also cover the jokers, 14 and 15.
    for (int v = 1; v <= 13; ++v) b.voice(P::triplePath(v), 1, "三个" + faceName(v));
    for (const char* name : P::kBombNames) b.voice(P::bombPath(name), 1, w.at(name));
    b.voice(P::kingBombPath(), 1, w.at("King_Bomb"));
    // With the flag set, the straight's two variants say "大你" and "管上"; without it, the next line
    // names the hand itself.
    for (int variant : {1, 2}) b.voice(P::straightPath(variant, true), 1, w.at("dani_" + std::to_string(variant)));
    b.voice(P::straightPath(1, false), 1, w.at("Straight"));
    b.voice(P::pairStraightPath(1, false), 1, w.at("Double_Straight"));
    b.voice(P::randBombPath(), 1, w.at("dani_2"));
    b.voice(P::alonePath(), 1, w.at("dupai"));
    b.voice(P::friendPath(), 1, w.at("Friend"));
    b.voice(P::passPath(), 1, w.at("buyao_1"));
    b.voice(P::lastCardPath(), 1, "报单");
    // The same shift as in mahjong(): files 1 to 10 take the keys ending in 0 to 9.
    for (int i = 1; i <= 10; ++i) b.voice(P::phrasePath(std::to_string(i)), 1, phrase(texts, "GameTalk510KTxt" + std::to_string(i - 1)));
}

void gandengyan(Builder& b)
{
    using P = WBGDYSoundPaths;
    const auto& w = callWords();
    b.music(P::musicPath(P::kTableMusic), "gandengyan");
    // Matched to P::kEffects by position. An effect added there needs its sound at the same place
    // here, or the loop reads past the end of this array.
    static const char* const kinds[] = {"tick", "alarm", "click", "win", "lose"};
    for (size_t i = 0; i < std::size(P::kEffects); ++i) b.effect(P::effectPath(P::kEffects[i]), kinds[i]);
    for (int v = 1; v <= 15; ++v) {
        b.voice(P::singlePath(v), 1, faceName(v));
        b.voice(P::pairPath(v), 1, "对" + faceName(v));
        if (v <= 13) b.voice(P::triplePath(v), 1, "三个" + faceName(v));
    }
    for (const char* call : P::kTypeCalls) b.voice(P::voicePath(call), 1, w.at(call));
    // Each pass variant needs its own "buyao_" word in callWords(), which has them for 1 to 3.
    for (int n = 1; n <= P::kPassVariants; ++n) b.voice(P::passPath(n), 1, w.at("buyao_" + std::to_string(n)));
}

void niuniu(Builder& b, const PhraseTexts& texts)
{
    using P = NNSoundPaths;
    b.music(P::musicPath(P::kTableMusic), "niuniu");
    // Also matched to the path class's list by position, so the two must keep the same order and
    // length.
    static const char* const kinds[] = {"play", "deal", "tick", "alarm", "draw"};
    for (size_t i = 0; i < std::size(P::kEffects); ++i) b.effect(P::effectPath(P::kEffects[i]), kinds[i]);
    // Hand types 0 to 10 run from no bull to double bull; the special hands are numbered
    // separately, from 103 to 108.
    b.voice(P::handTypePath(0), 1, "没牛");
    for (int t = 1; t <= 9; ++t) b.voice(P::handTypePath(t), 1, std::string("牛") + kDigits[t]);
    b.voice(P::handTypePath(10), 1, "牛牛");
    static const char* const specials[] = {"顺子牛", "同花牛", "五花牛", "葫芦牛", "炸弹牛", "五小牛"};
    // Subtracting 103 turns the type into an index: 103 is "顺子牛" and 108 is "五小牛".
    for (int t = 103; t <= 108; ++t) b.voice(P::handTypePath(t), 1, specials[t - 103]);
    // One sound for each emote number from 0, so kEmotes must not exceed the seven entries here.
    static const char* const emotes[] = {"bomb", "click", "win", "lose", "draw", "play", "straight"};
    for (int e = 0; e < P::kEmotes; ++e) b.effect(P::emotePath(e), emotes[e]);
    for (int gender : {1, 0}) {
        for (int i = 1; i <= 9; ++i)
            b.voice(P::phrasePath(gender, std::to_string(i)), gender, phrase(texts, "GameTalkTxtNui" + std::to_string(i - 1)));
    }
}

// Describes two games with one loop, since sound() takes the game's kind and returns the path for
// it. Where both kinds lead to the same path, the description from the first round stays.
void poker(Builder& b, const PhraseTexts& texts)
{
    using P = PokerSoundPaths;
    // The keys are passed to sound() as its type argument, so they have to match the numbers
    // PokerSoundPaths uses.
    static const std::map<int, std::string> calls = {
        {1001, "我只剩一张牌了"}, {1002, "我只剩两张牌了"}, {1007, "不要"}, {1011, "三带一"}, {1012, "三带一对"},
        {1013, "顺子"}, {1014, "连对"}, {1015, "飞机"}, {1016, "四带二"}, {1017, "炸弹"}, {1018, "王炸"}};
    static const char* const scores[] = {"不叫", "一分", "两分", "三分"};
    for (int kind : {P::kDoudizhu, P::kPaodekuai}) {
        const char* family = kind == P::kDoudizhu ? "doudizhu" : "paodekuai";
        b.music(P::sound(kind, P::kMusic, 0).path, family);
        b.music(P::sound(kind, P::kPdkMusic, 0).path, "paodekuai");
        b.effect(P::sound(kind, P::kEnterButton, 0).path, "click");
        b.effect(P::sound(kind, P::kClockTick, 0).path, "tick");
        b.effect(P::sound(kind, P::kButton, 0).path, "click");
        b.effect(P::sound(kind, P::kWin, 0).path, "win");
        b.effect(P::sound(kind, P::kLose, 0).path, "lose");
        b.effect(P::sound(kind, P::kSpring, 0).path, "win");
        b.effect(P::sound(kind, P::kAlarm, 0).path, "alarm");
        for (int s = 0; s <= 3; ++s) b.voice(P::sound(kind, P::kScore, s).path, 1, scores[s]);
        for (const auto& [type, text] : calls) b.voice(P::sound(kind, type, 0).path, 1, text);
        for (int v = 1; v <= 15; ++v) {
            b.voice(P::sound(kind, P::kSingle, v).path, 1, faceName(v));
            b.voice(P::sound(kind, P::kPair, v).path, 1, "对" + faceName(v));
            // For kPaodekuai the triple is announced without its face, while the other game names
            // it: "三个" against "三个K".
            b.voice(P::sound(kind, P::kThree, v).path, 1, kind == P::kPaodekuai ? "三个" : "三个" + faceName(v));
        }
        for (int i = 1; i <= 13; ++i)
            b.voice(P::sound(kind, P::kPhrase, i).path, 1, phrase(texts, "DDZGameTalkTxt" + std::to_string(i - 1)));
    }
}

}  // namespace

// Reads the `item` elements directly under the root into key and text. If the file can't be
// loaded, `error` is filled and the map is empty; on success `error` is left untouched. An item
// without a key is ignored, and a repeated key keeps its last text.
PhraseTexts readPhraseTexts(const std::string& xmlPath, std::string& error)
{
    PhraseTexts out;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(xmlPath.c_str()) != tinyxml2::XML_SUCCESS) {
        error = xmlPath + ": " + doc.ErrorStr();
        return out;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    for (auto* item = root ? root->FirstChildElement("item") : nullptr; item; item = item->NextSiblingElement("item")) {
        const char* key = item->Attribute("key");
        // GetText() returns null for an element without text, and a string must not be built from
        // null. The empty text stored instead makes phrase() use its greeting.
        if (key) out[key] = item->GetText() ? item->GetText() : "";
    }
    return out;
}

std::vector<Entry> describeSoundSet(const PhraseTexts& phrases)
{
    Builder b;
    b.effect(SoundFun::kButtonClick, "click");
    mahjong(b, phrases);
    zipai(b);
    family510k(b, phrases);
    gandengyan(b);
    niuniu(b, phrases);
    poker(b, phrases);
    return b.take();
}

// These words are stored in the index and compared by parseManifestLine(), so changing one makes
// older lines unreadable.
const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Effect: return "effect";
    case Kind::Voice: return "voice";
    case Kind::Music: return "music";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// Four fields separated by tabs, such as path, "voice", "male" and the spoken text, with "-" for
// entries without a voice. Nothing is escaped, so a tab in the path or content would keep the line
// from being read back.
std::string manifestLine(const Entry& e)
{
    const char* voice = e.voice == Voice::Male ? "male" : e.voice == Voice::Female ? "female" : "-";
    return e.path + "\t" + kindName(e.kind) + "\t" + voice + "\t" + e.content;
}

// Accepts only lines that manifestLine() could have written. On false `e` may already be partly
// filled, so use it only after true.
bool parseManifestLine(const std::string& line, Entry& e)
{
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Empty fields are kept, so two tabs in a row still count as a separate field and the
        // check for four below stays exact.
        f.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    if (f.size() != 4 || f[0].empty() || f[3].empty()) return false;
    // Paths stay inside the generated root.
    if (f[0].front() == '/' || f[0].find("..") != std::string::npos) return false;
    e.path = f[0];
    if (f[1] == "effect") e.kind = Kind::Effect;
    else if (f[1] == "voice") e.kind = Kind::Voice;
    else if (f[1] == "music") e.kind = Kind::Music;
    else return false;
    if (f[2] == "male") e.voice = Voice::Male;
    else if (f[2] == "female") e.voice = Voice::Female;
    else if (f[2] == "-") e.voice = Voice::None;
    else return false;
    // Both sides must agree: a voice line needs a gender, and the other kinds must have "-". An
    // effect marked "male" is refused.
    if ((e.kind == Kind::Voice) != (e.voice != Voice::None)) return false;
    e.content = f[3];
    return true;
}

}  // namespace soundset
