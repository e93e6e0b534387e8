/*
 * Builds the form on which a club's room rule is chosen, and turns its boxes into a rule record
 * and back. For a game, an init method wires the panel, a Get method packs the selected boxes into
 * a rule word, a show method selects boxes from a stored word, and a cost method prices the
 * choice. Visibility is the shared state: the shown page and panel decide the kind, the reader and
 * the cost, so panels are switched before these run. The readers also set roundsIndex and ipLimit,
 * so buildRule calls GetGameRule before copying those fields.
 */
#include "club/ClubCreatorRoominfo.h"

// Sections: building · the frame (kind, pay, cost, save, show) · the panels, one game at a time:
// builder, reader, show and cost.

#include <cstring>

#include "club/ClubRuleText.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/screen/NoticeMsg.h"
#include "hall/HallLinks.h"
#include "kit/server/CGlobalUserInfo.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace {

// Tells the user that the five rule slots are used up; buildRule shows it for a slot outside 0 to
// 4.
constexpr const char* kTooManyRules = "一个俱乐部最多可以创建5种玩法规则";
constexpr const char* kNoGame = "请先选择一种游戏的玩法";

// Box names repeat between panels, so lookups start from the narrowest scope at hand. A null scope
// gives null, which lets calls be nested: a missing panel makes its boxes null too, and the small
// helpers below then do nothing.
Node* at(const Node* scope, std::string_view name) { return scope ? SceneLookups::descendant(scope, name) : nullptr; }
CheckBox* box(const Node* scope, std::string_view name) { return dynamic_cast<CheckBox*>(at(scope, name)); }
// A missing box counts as not selected, so the readers need no null checks of their own.
bool on(const Node* scope, std::string_view name)
{
    auto* b = box(scope, name);
    return b && b->isSelected();
}
void select(const Node* scope, std::string_view name, bool sel = true)
{
    if (auto* b = box(scope, name)) b->setSelected(sel);
}
// Exactly one box of the group, or none when index is outside it.
void selectOne(const Node* scope, const std::vector<std::string>& names, int index)
{
    // Each box is written, not just the chosen one. Index 1 of three gives off, on, off; index -1
    // turns them all off, which the show methods rely on when a stored value matches no box.
    for (std::size_t i = 0; i < names.size(); ++i) select(scope, names[i], int(i) == index);
}
bool shown(const Node* n) { return n && n->isVisible(); }
void show(Node* n, bool v)
{
    if (n) n->setVisible(v);
}
void setText(Node* n, const std::string& t)
{
    if (auto* x = dynamic_cast<Text*>(n)) x->setString(t);
}
void enable(Node* n, bool v)
{
    if (auto* b = dynamic_cast<Button*>(n)) b->setEnabled(v);
}
// Derives the text node that belongs to a box: CheckBox_jushu8 becomes Text_jushu8. A name without
// the prefix comes back unchanged. Where the scene's labels do not follow this pattern, the caller
// passes the label names itself.
std::string labelOf(const std::string& boxName)
{
    std::string s = boxName;
    if (s.rfind("CheckBox", 0) == 0) s.replace(0, 8, "Text");
    return s;
}
// The first selected box of a group gives its value; none gives the fallback.
uint32_t first(const Node* scope, std::initializer_list<std::pair<const char*, uint32_t>> boxes, uint32_t none = 0)
{
    // The boxes are tried in the order given, so if two are selected the earlier one wins and
    // their values are not mixed. Use this for groups in which one choice excludes the others.
    for (const auto& [name, value] : boxes)
        if (on(scope, name)) return value;
    return none;
}
// Combines the values of all selected boxes, for options that can be on together. With boxes worth
// 0x00100000 and 0x00200000 both selected, the result is 0x00300000.
uint32_t bits(const Node* scope, std::initializer_list<std::pair<const char*, uint32_t>> boxes)
{
    uint32_t w = 0;
    for (const auto& [name, value] : boxes)
        if (on(scope, name)) w |= value;
    return w;
}
// Takes a bit number, not a mask: bit 12 tests 0x1000. The readers write masks and the show
// methods test bit numbers, so a change to one needs the matching change in the other.
bool has(uint32_t w, unsigned bit) { return club::HasAnyRule(w, bit); }
// The first box whose bit is set, in the order given; none selects nothing.
int firstBit(uint32_t w, std::initializer_list<unsigned> order)
{
    // The result is the position in the list, not the bit number, because it goes straight to
    // selectOne. With w = 0x2084 and the order 12, 13, 14, bit 13 is the first one set, so the
    // result is 1. The order must therefore match the order of the box names beside it.
    int i = 0;
    for (unsigned b : order) {
        if (has(w, b)) return i;
        ++i;
    }
    return -1;
}

// The order of the round lists is part of the saved record, since the round index comes from the
// position. The mahjong and zipai readers save position 0 as 1, while 510K and dagong save it as
// 0.
const std::vector<std::string> kHsFacaiRounds{"CheckBox_jushu_8", "CheckBox_jushu_12", "CheckBox_jushu_16"};
const std::vector<std::string> kHsHongRounds{"CheckBox_ju8", "CheckBox_ju12", "CheckBox_ju16"};
const std::vector<std::string> kRounds3{"CheckBox_jushu8", "CheckBox_jushu12", "CheckBox_jushu16"};
// CheckBox_jushu8 stands second here but first in kRounds3, so the two lists cannot be swapped
// without changing what a stored index selects.
const std::vector<std::string> kRounds4812{"CheckBox_jushu4", "CheckBox_jushu8", "CheckBox_jushu12"};
const std::vector<std::string> kDifen123{"CheckBox_difen1", "CheckBox_difen2", "CheckBox_difen3"};
const std::vector<std::string> kDifen51020{"CheckBox_difen5", "CheckBox_difen10", "CheckBox_difen20"};
// These two lists hold the same caps in opposite order. Each show method must list its cap bits,
// and choose its low base bit, in the order of the list it uses.
const std::vector<std::string> kHsCaps{"CheckBox_jinding25", "CheckBox_jinding50", "CheckBox_jinding100"};
const std::vector<std::string> kDayeCaps{"CheckBox_jinding100", "CheckBox_jinding50", "CheckBox_jinding25"};

// The two base labels of a cap: 25, 50, 100.
void baseLabels(Node* scope, int cap, bool points)
{
    // A cap other than 25 or 50 is treated as 100. The high base of one cap is the low base of the
    // next: 0.5 is the second choice under cap 25 and the first under cap 50. The rule bits
    // overlap in the same way.
    const char* lo = cap == 25 ? "0.25" : cap == 50 ? "0.5" : "1";
    const char* hi = cap == 25 ? "0.5" : cap == 50 ? "1" : "2";
    setText(at(scope, "Text_difen1"), std::string(lo) + (points ? "分" : ""));
    setText(at(scope, "Text_difen2"), std::string(hi) + (points ? "分" : ""));
}

}  // namespace

// --- building --------------------------------------------------------------------------------

engine::RefPtr<ClubCreatorRoominfo> ClubCreatorRoominfo::create() { return engine::make<ClubCreatorRoominfo>(); }

// Hands the click sound to wiring_ as its callback, then builds the whole form at once, so a
// created object already has its pages and handlers if the scene file loads.
ClubCreatorRoominfo::ClubCreatorRoominfo() : wiring_([] { QX::GameScreens::get().playButtonSound(); })
{
    setName("ClubCreatorRoominfo");
    initCreatorRoom();
}

// Just the low byte of the bit number counts, so 259 tests the same bit as 3.
bool ClubCreatorRoominfo::HasAnyRule(uint32_t ruleWord, unsigned bit) { return club::HasAnyRule(ruleWord, bit & 0xff); }

// Searches the whole form. Names such as CheckBox_ip occur in several panels, so pass a name that
// occurs once.
Node* ClubCreatorRoominfo::panel(const char* name) const { return at(root_.get(), name); }

void ClubCreatorRoominfo::initCreatorRoom()
{
    root_ = engine::SceneReader::instance().load(kSceneFile);
    // Without the scene the page pointers and the gold label are not looked up here. The helpers
    // accept null, so later calls find no game shown and buildRule refuses the save.
    if (!root_) {
        QX::QXLog::logError("ClubCreatorRoominfo: no %s", kSceneFile);
        return;
    }
    // Centred on the form's own origin: the form stands over the club layer, itself centred.
    addChild(root_.get());
    Node* bg = at(root_.get(), "Image_bg");
    // Leaving hides the form and keeps it built, so its boxes hold their state for the next
    // showing.
    wiring_.wireButton(at(bg, "Button_exit"), [this] { setVisible(false); });
    // The page pointers are kept as members because the cost methods, GetGameID and GetGameRule
    // look up their panels from them later.
    mjPage = at(bg, "FileNode_1");
    pukePage = at(bg, "FileNode_2");
    zipaiPage = at(bg, "FileNode_3");
    std::vector<Node*> pages{mjPage, pukePage, zipaiPage};
    std::vector<Node*> tabs{at(root_.get(), "Button_mj"), at(root_.get(), "Button_puke"), at(root_.get(), "Button_zipai")};
    for (int t = 0; t < 3; ++t)
        wiring_.wireButton(tabs[std::size_t(t)], [this, pages, tabs, t] {
            // The page that is shown has its own tab disabled, so the disabled tab marks the
            // current choice. Both loops of state are finished before the cost is worked out.
            for (int k = 0; k < 3; ++k) {
                show(pages[std::size_t(k)], k == t);
                enable(tabs[std::size_t(k)], k != t);
            }
            // This must follow the switch of pages, because the cost is taken from the panel that
            // is visible within the chosen page.
            tabCosts(t);
        });
    initCreatorTail();
    initMjRoom(mjPage);
    initPukeRoom(pukePage);
    initZipaiRoom(zipaiPage);
}

void ClubCreatorRoominfo::tabCosts(int tab)
{
    // All games of the page are asked for their cost, but each cost method returns at once when
    // its own panel is hidden. The game whose panel is shown thus sets playerCount, roundsUnit and
    // the label.
    if (tab == 0) {
        setHuangshiMjTextGlod();
        setDayeMjTextGlod();
        setYangXinMjTextGlod();
    } else if (tab == 1) {
        set510KPukeTextGlod();
        setDgPukeTextGlod();
        setGDYPukeTextGlod();
        setDDZPukeTextGlod();
        setPDKPukeTextGlod();
    } else {
        setZiPaiTextGlod();
        setDayezipaiTextGlod();
    }
}

void ClubCreatorRoominfo::initCreatorTail()
{
    Node* tail = at(root_.get(), "Node_tail");
    // The callback gets the position in the list, so it is mapped to the stored pay types: the
    // first box is 1 and the second is 3. The cost label depends on the pay type and is refreshed
    // at once.
    radio(tail, {"CheckBox_AA", "CheckBox_dyj"}, [this](int i) {
        payType = i == 0 ? 1 : 3;
        RefreshGlodText();
    }, {"Text_AA", "Text_dayingjia"});
    Node* create = at(tail, "Button_create");
    // The gold label is a child of the create button. If it is missing or not a text node,
    // goldText is null and RefreshGlodText skips its work.
    goldText = dynamic_cast<Text*>(at(create, "Text_gold"));
    wiring_.wireButton(create, [this] { createGameRoom(); });
}

void ClubCreatorRoominfo::radio(Node* scope, const std::vector<std::string>& boxes, std::function<void(int)> chosen,
                                const std::vector<std::string>& labels)
{
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // The list of names and the callback are copied into the handler, because it runs long
        // after the vectors passed in are gone. It sets each box to a fixed state instead of
        // flipping it, so choosing the same one twice leaves the group unchanged.
        auto choose = [scope, boxes, chosen, i] {
            selectOne(scope, boxes, int(i));
            if (chosen) chosen(int(i));
        };
        // Box and label share one handler, so a tap on the text has the same effect as a tap on
        // the box. Labels are matched by position, and positions past the end of the list fall
        // back to labelOf.
        wiring_.on(box(scope, boxes[i]), choose);
        wiring_.on(at(scope, i < labels.size() ? labels[i] : labelOf(boxes[i])), choose);
    }
}

void ClubCreatorRoominfo::option(Node* scope, const std::string& name, const std::string& label)
{
    CheckBox* b = box(scope, name);
    if (!b) return;
    // The empty handler still registers the box with wiring_; no other state depends on the
    // option, since its value is read when the rule is saved.
    wiring_.on(b, [] {});
    // The label has no selected state of its own, so its tap flips the box. The pointer to the box
    // is captured, so the box must stay in the tree as long as the handler does.
    wiring_.on(at(scope, label.empty() ? labelOf(name) : label), [b] { b->setSelected(!b->isSelected()); });
}

void ClubCreatorRoominfo::rounds(Node* scope, const std::vector<std::string>& boxes, const std::vector<int>& units,
                                 const std::vector<std::string>& labels)
{
    // Units are price steps, matched to the boxes by position, so both lists need the same length.
    // With {1, 2, 2} the 12 and 16 round games cost the same. The round index for the record is
    // not set here; the readers take it from the boxes on saving.
    radio(scope, boxes, [this, units](int i) {
        roundsUnit = units[std::size_t(i)];
        RefreshGlodText();
    }, labels);
}

void ClubCreatorRoominfo::gameButtons(const std::vector<Node*>& buttons, const std::vector<Node*>& panels,
                                      const std::vector<void (ClubCreatorRoominfo::*)()>& costs)
{
    // The three lists run in parallel: button, panel and cost method at the same position belong
    // to one game. Panels are switched first, since a cost method does nothing while its panel is
    // hidden.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        wiring_.wireButton(buttons[i], [this, buttons, panels, costs, i] {
            for (std::size_t k = 0; k < panels.size(); ++k) {
                show(panels[k], k == i);
                enable(buttons[k], k != i);
            }
            (this->*costs[i])();
        });
}

void ClubCreatorRoominfo::initMjRoom(Node* page)
{
    Node* content = at(page, "Panel_content");
    std::vector<Node*> buttons{at(content, "Button_huangshi"), at(content, "Button_daye"), at(content, "Button_yangxin")};
    std::vector<Node*> panels{at(content, "huangshi_layout"), at(content, "daye_layout"), at(content, "yangxin_layout")};
    // The starting state matches what a tap on the first button would give: its panel is shown and
    // its button is disabled. GetGameID depends on one panel of the page being visible.
    enable(buttons[0], false);
    enable(buttons[1], true);
    enable(buttons[2], true);
    show(panels[0], true);
    show(panels[1], false);
    show(panels[2], false);
    gameButtons(buttons, panels, {&ClubCreatorRoominfo::setHuangshiMjTextGlod, &ClubCreatorRoominfo::setDayeMjTextGlod,
                                  &ClubCreatorRoominfo::setYangXinMjTextGlod});
    initHuangshiMj(panels[0]);
    initYangxin(panels[2]);
    initDaye(panels[1]);
}

void ClubCreatorRoominfo::initPukeRoom(Node* page)
{
    Node* all = at(page, "Panel_All");
    std::vector<Node*> panels{at(all, "layout_510K"), at(all, "layout_dg"), at(all, "layout_gdy"), at(all, "layout_ddz"),
                              at(all, "layout_pdk")};
    // The panels are wired in the order of the list, which is also the order of the buttons and
    // cost methods below. A new game has to take the same position in all three.
    initPuke510(panels[0]);
    initPukeDG(panels[1]);
    initPukeGDY(panels[2]);
    initPukeDDZ(panels[3]);
    initPukePDK(panels[4]);
    std::vector<Node*> buttons{at(all, "Button_510K"), at(all, "Button_dagong"), at(all, "Button_gdy"), at(all, "Button_ddz"),
                               at(all, "Button_pdk")};
    // Starts on 510K, with its button disabled as the current one.
    for (std::size_t k = 0; k < panels.size(); ++k) {
        show(panels[k], k == 0);
        enable(buttons[k], k != 0);
    }
    gameButtons(buttons, panels,
                {&ClubCreatorRoominfo::set510KPukeTextGlod, &ClubCreatorRoominfo::setDgPukeTextGlod,
                 &ClubCreatorRoominfo::setGDYPukeTextGlod, &ClubCreatorRoominfo::setDDZPukeTextGlod,
                 &ClubCreatorRoominfo::setPDKPukeTextGlod});
}

void ClubCreatorRoominfo::initZipaiRoom(Node* page)
{
    Node* zp = at(page, "Panel_zipai");
    std::vector<Node*> panels{at(zp, "paohuzi_layout"), at(zp, "dayezipai_layout")};
    // Both zipai games share one builder and differ in the panel and the help page number passed
    // to it.
    initZipai(panels[0], 200, &ClubCreatorRoominfo::setZiPaiTextGlod);
    initZipai(panels[1], 201, &ClubCreatorRoominfo::setDayezipaiTextGlod);
    show(panels[0], true);
    show(panels[1], false);
    gameButtons({at(zp, "Button_paohuzi"), at(zp, "Button_dayezipai")}, panels,
                {&ClubCreatorRoominfo::setZiPaiTextGlod, &ClubCreatorRoominfo::setDayezipaiTextGlod});
}

// --- the frame ---------------------------------------------------------------------------------

uint32_t ClubCreatorRoominfo::GetGameID()
{
    uint32_t kind = 0;
    // The page is tested before its panels, because a hidden page keeps one of its own panels
    // marked visible. Without that test a game from another tab could be taken for the current
    // one.
    if (shown(mjPage)) {
        Node* hs = at(mjPage, "huangshi_layout");
        Node* yx = at(mjPage, "yangxin_layout");
        if (shown(hs)) {
            Node* tail = at(hs, "Panel_tail");
            // The number of players is part of the kind, not of the rule word. Here three players
            // give 365, two give 364, and four, or no choice at all, give 360.
            kind = on(tail, "CheckBox_3") ? 364 : on(tail, "CheckBox_2") ? 365 : 360;
        }
        if (shown(at(mjPage, "daye_layout"))) kind = 361;
        if (shown(yx)) {
            Node* tail = at(yx, "Panel_tail");
            // Two players give 366, three give 367, and four or no choice give 362.
            // showYangxinMjRule reverses this mapping.
            kind = on(tail, "CheckBox_2ren") ? 366 : on(tail, "CheckBox_3ren") ? 367 : 362;
        }
    }
    if (shown(pukePage)) {
        if (shown(at(pukePage, "layout_510K"))) kind = 217;
        Node* dg = at(pukePage, "layout_dg");
        if (shown(dg)) {
            Node* tail = at(at(dg, "Panel_all"), "Panel_tail");
            // Unlike the mahjong games there is no fallback: with neither player count selected
            // the kind stays 0 and buildRule refuses to save.
            if (on(tail, "CheckBox_3ren")) kind = 253;
            else if (on(tail, "CheckBox_4ren")) kind = 251;
        }
        if (shown(at(pukePage, "layout_gdy"))) kind = 226;
        if (shown(at(pukePage, "layout_ddz"))) kind = 211;
        if (shown(at(pukePage, "layout_pdk"))) kind = 28;
    }
    if (shown(zipaiPage)) {
        if (shown(at(zipaiPage, "paohuzi_layout"))) kind = 415;
        else if (shown(at(zipaiPage, "dayezipai_layout"))) kind = 417;
    }
    return kind;
}

uint8_t ClubCreatorRoominfo::GetGamePay()
{
    // Reads the boxes themselves and not payType, which serves the cost label. Neither box
    // selected gives 0.
    Node* tail = at(root_.get(), "Node_tail");
    if (on(tail, "CheckBox_AA")) return 1;
    if (on(tail, "CheckBox_dyj")) return 3;
    return 0;
}

uint32_t ClubCreatorRoominfo::GetGameRule()
{
    // Follows the same page and panel tests as GetGameID, so kind and word describe the same game.
    // The call has side effects: the chosen reader also updates roundsIndex and ipLimit. No
    // visible panel gives 0.
    if (shown(mjPage)) {
        if (Node* p = at(mjPage, "huangshi_layout"); shown(p)) return GetHuangshiMj(p);
        if (Node* p = at(mjPage, "daye_layout"); shown(p)) return GetDayeMj(p);
        if (Node* p = at(mjPage, "yangxin_layout"); shown(p)) return GetYangxinMj(p);
        return 0;
    }
    if (shown(pukePage)) {
        if (Node* p = at(pukePage, "layout_510K"); shown(p)) return GetPuke510K(p);
        if (Node* p = at(pukePage, "layout_dg"); shown(p)) return GetPukeDg(p);
        if (Node* p = at(pukePage, "layout_gdy"); shown(p)) return GetPukeGDY(p);
        if (Node* p = at(pukePage, "layout_ddz"); shown(p)) return GetPukeDDZ(p);
        if (Node* p = at(pukePage, "layout_pdk"); shown(p)) return GetPukePDK(p);
        return 0;
    }
    if (shown(zipaiPage)) {
        if (Node* p = at(zipaiPage, "paohuzi_layout"); shown(p)) return GetZipai(p);
        if (Node* p = at(zipaiPage, "dayezipai_layout"); shown(p)) return GetZipai(p);
    }
    return 0;
}

uint8_t ClubCreatorRoominfo::getGameType(uint32_t kind)
{
    // Gives the mahjong variants a number of their own. Kind 360 and the card games use the
    // default 0, so 0 does not mean an unknown kind.
    switch (kind) {
    case 361: return 6;
    case 362: return 3;
    case 364: return 1;
    case 365: return 2;
    case 366: return 5;
    case 367: return 4;
    default: return 0;
    }
}

void ClubCreatorRoominfo::RefreshGlodText()
{
    if (!goldText) return;
    // Pay type 1 shows the unit price alone; otherwise the label shows the price for the whole
    // table. A unit of 2 with four players reads 2 under pay type 1 and 8 under pay type 3.
    const int cost = payType == 1 ? roundsUnit : roundsUnit * playerCount;
    goldText->setString(std::to_string(cost));
}

// Returns the text on display and does not work out the price again, so it is empty when the label
// is missing.
std::string ClubCreatorRoominfo::goldLabel() const { return goldText ? goldText->getString() : std::string(); }

void ClubCreatorRoominfo::ShowGameGuize(int helpId)
{
    // The help screen is reached through a link that may not be set; the request is then dropped.
    if (hall::hallLinks().showHelp) hall::hallLinks().showHelp(helpId);
}

bool ClubCreatorRoominfo::buildRule(CMD_GP_C_CLUB_SETGAMERULE& out)
{
    // A slot outside the five is never written, and -1 (no free slot) least of all.
    if (validIndexRule < 0 || validIndexRule > 4) {
        // Nothing has been written to out at this point, and the same holds for the refusal below.
        // The caller can tell the two apart by checking the slot itself.
        QX::GameScreens::get().topMessage(kTooManyRules);
        return false;
    }
    // Cleared first so that a limit read from an earlier game does not carry over; the reader
    // called below sets it from its own box.
    ipLimit = 0;
    CMD_GP_CCLUBGAMERULE rule{};
    rule.dwKindID = GetGameID();
    // Kind 0 is the record of a delete: a save with no game shown would silently drop the template.
    if (rule.dwKindID == 0) {
        QX::GameScreens::get().tip(kNoGame, 2);
        return false;
    }
    // Must come before the round index and the limit are copied, because the reader is what fills
    // roundsIndex and ipLimit. Moving it down would save the values of the previous read.
    rule.dwRuleWord = GetGameRule();
    rule.cbRoundIndex = uint8_t(roundsIndex);
    rule.cbGameType = getGameType(rule.dwKindID);
    rule.cbPayType = GetGamePay();
    rule.cbIPLimit = ipLimit;
    // The slot is written to the record here and to the request around it below, and both must
    // name the same template.
    rule.dwTemplateIndex = uint32_t(validIndexRule);
    out = {};
    auto* g = CGlobalUserInfo::Instance()->GetGlobalUserData();
    out.dwUserID = g->dwUserID;
    // Copies the full size of the destination, so the stored field must be at least as large as
    // the one in the request.
    std::memcpy(out.szPassword, g->szPassword, sizeof out.szPassword);
    out.dwClubID = uint32_t(clubID);
    out.kRule = rule;
    out.dwTemplateIndex = uint32_t(validIndexRule);
    return true;
}

void ClubCreatorRoominfo::createGameRoom()
{
    CMD_GP_C_CLUB_SETGAMERULE r{};
    const bool ok = buildRule(r);
    // buildRule fails for two reasons, and the slot tells which. With a valid slot no game was
    // shown, so the form stays open; with a bad slot no choice on the form could help, so it falls
    // through and closes.
    if (!ok && validIndexRule >= 0 && validIndexRule <= 4) return;  // no game shown: the form stays for a choice
    // Without a clubMission nothing is sent, yet the form still closes.
    if (ok && clubMission) clubMission->sendCreateGameRoom(r);
    setVisible(false);
}

void ClubCreatorRoominfo::showUpdaterule(const CMD_GP_CCLUBGAMERULE& rule)
{
    Node* tail = at(root_.get(), "Node_tail");
    // The position in this list is the stored pay type: 1 selects CheckBox_AA and 3 selects
    // CheckBox_dyj. A value of 4 or more becomes -1 and clears the group.
    const std::vector<std::string> pays{"CheckBox_fangzhu", "CheckBox_AA", "CheckBox_daikai", "CheckBox_dyj"};
    selectOne(tail, pays, rule.cbPayType < 4 ? int(rule.cbPayType) : -1);
    // All pages are hidden and all tabs enabled first, so open needs to change just the one page
    // and tab that belong to the rule.
    show(mjPage, false);
    show(pukePage, false);
    show(zipaiPage, false);
    Node* tabMj = at(root_.get(), "Button_mj");
    Node* tabPuke = at(root_.get(), "Button_puke");
    Node* tabZipai = at(root_.get(), "Button_zipai");
    enable(tabMj, true);
    enable(tabPuke, true);
    enable(tabZipai, true);
    const uint32_t k = rule.dwKindID;
    // Puts tab, button, panel and page in the state that tapping them would give. The page is
    // shown last, after its panel is ready.
    auto open = [](Node* page, Node* tab, Node* button, Node* panel) {
        enable(tab, false);
        enable(button, false);
        show(panel, true);
        show(page, true);
    };
    if (k == 360 || k == 361 || k == 362 || k == 364 || k == 365 || k == 366 || k == 367) {
        const char* names[][2] = {{"Button_huangshi", "huangshi_layout"}, {"Button_daye", "daye_layout"},
                                  {"Button_yangxin", "yangxin_layout"}};
        // Clears the panel left from the last visit. If two panels stayed visible, GetGameID and
        // GetGameRule could read the wrong game.
        for (auto& n : names) {
            show(at(mjPage, n[1]), false);
            enable(at(mjPage, n[0]), true);
        }
        // Several kinds share a panel: 361 uses the second, 362, 366 and 367 the third, and 360,
        // 364 and 365 the first. The player count in the kind is then selected by the show method.
        const int g = k == 361 ? 1 : (k == 362 || k == 366 || k == 367) ? 2 : 0;
        open(mjPage, tabMj, at(mjPage, names[g][0]), at(mjPage, names[g][1]));
        if (g == 0) showHuangshiMjRule(rule);
        else if (g == 1) showDayeMjRule(rule);
        else showYangxinMjRule(rule);
        return;
    }
    // All kinds that are neither mahjong nor zipai arrive here, including unknown ones, which the
    // switch below sorts out.
    if (k != 415 && k != 417) {
        const char* names[][2] = {{"Button_510K", "layout_510K"}, {"Button_dagong", "layout_dg"}, {"Button_gdy", "layout_gdy"},
                                  {"Button_ddz", "layout_ddz"}, {"Button_pdk", "layout_pdk"}};
        for (auto& n : names) {
            show(at(pukePage, n[1]), false);
            enable(at(pukePage, n[0]), true);
        }
        int g = -1;
        switch (k) {
        case 217: g = 0; break;
        case 251: case 253: g = 1; break;
        case 226: g = 2; break;
        case 211: g = 3; break;
        case 28: g = 4; break;
        // An unknown kind, 0 included, leaves all pages hidden. GetGameID then gives 0, so a save
        // is refused until the user opens a tab.
        default: return;
        }
        open(pukePage, tabPuke, at(pukePage, names[g][0]), at(pukePage, names[g][1]));
        switch (g) {
        case 0: showPuke510KRule(rule); break;
        case 1: showPukeDGRule(rule); break;
        case 2: showPukeGDYRule(rule); break;
        case 3: showPukeDDZRule(rule); break;
        default: showPukePDKRule(rule); break;
        }
        return;
    }
    Node* hs = at(zipaiPage, "paohuzi_layout");
    Node* dy = at(zipaiPage, "dayezipai_layout");
    show(hs, false);
    show(dy, false);
    enable(at(zipaiPage, "Button_paohuzi"), true);
    enable(at(zipaiPage, "Button_dayezipai"), true);
    if (k == 415) open(zipaiPage, tabZipai, at(zipaiPage, "Button_paohuzi"), hs);
    else open(zipaiPage, tabZipai, at(zipaiPage, "Button_dayezipai"), dy);
    // Both zipai games use the same box names, so the panel passed in decides which game is
    // filled.
    showZipaiRule(k == 415 ? hs : dy, rule);
}

// --- Huangshi mahjong ----------------------------------------------------------------------------

void ClubCreatorRoominfo::initHuangshiMj(Node* p)
{
    Node* top = at(p, "Panel_top");
    Node* facai = at(p, "Panel_facai");
    Node* hong = at(p, "Panel_hongzhong");
    // The two variants have panels of their own, and the first box shows Panel_facai.
    // GetHuangshiMj picks its panel by this same pair of boxes, so boxes and visible panel have to
    // agree.
    radio(top, {"CheckBox_1", "CheckBox_2"}, [facai, hong](int i) {
        show(facai, i == 0);
        show(hong, i == 1);
    });
    select(top, "CheckBox_1", true);
    select(top, "CheckBox_2", false);
    wiring_.wireButton(at(p, "Button_issues"), [this, top] { ShowGameGuize(on(top, "CheckBox_1") ? 11 : 12); });
    Node* tail = at(p, "Panel_tail");
    radio(tail, {"CheckBox_1", "CheckBox_2", "CheckBox_3"}, [this, facai, hong](int i) {
        // The callback turns the position into a player count: first four, second three, third
        // two.
        playerCount = i == 0 ? 4 : i == 1 ? 3 : 2;
        // The extra option exists for three players alone, so it is hidden for the other counts.
        // The two panels spell its name differently, with and without the last underscore, so the
        // nodes are listed one by one.
        for (auto [scope, name] : {std::pair{facai, "Text_wanfa_3"}, {facai, "CheckBox_wanfa_3"}, {hong, "CheckBox_wanfa3"},
                                   {hong, "Text_wanfa3"}})
            show(at(scope, name), i == 1);
        RefreshGlodText();
    });
    radio(facai, {"CheckBox_hu_16", "CheckBox_hu_20", "CheckBox_hu_8", "CheckBox_hu_0"});
    rounds(facai, kHsFacaiRounds, {1, 2, 2});
    radio(facai, {"CheckBox_difen100", "CheckBox_difen50", "CheckBox_difen25"});
    for (const char* o : {"CheckBox_wanfa_1", "CheckBox_wanfa_2", "CheckBox_wanfa_3", "CheckBox_ip"}) option(facai, o);
    // These boxes are called CheckBox_ju8 and so on, while their labels are Text_jushu8, so
    // labelOf would not find them and the names are given.
    rounds(hong, kHsHongRounds, {1, 2, 2}, {"Text_jushu8", "Text_jushu12", "Text_jushu16"});
    radio(hong, {"CheckBox_hupai10", "CheckBox_hupai16", "CheckBox_hupai8", "CheckBox_hupai0"}, nullptr,
          {"Text_hu10", "Text_hu16", "Text_hu8", "Text_hu0"});
    radio(hong, {"CheckBox_difen1", "CheckBox_difen2"});
    // The cap changes what the two base boxes stand for, so their labels are rewritten: cap 50
    // offers 0.5 and 1, cap 100 offers 1 and 2.
    radio(hong, kHsCaps, [hong](int i) { baseLabels(hong, i == 0 ? 25 : i == 1 ? 50 : 100, false); });
    for (const char* o : {"CheckBox_wanfa1", "CheckBox_wanfa2", "CheckBox_wanfa3", "CheckBox_ip"}) option(hong, o);
}

uint32_t ClubCreatorRoominfo::GetHuangshiMj(Node* p)
{
    Node* top = at(p, "Panel_top");
    // The three-player option may still be selected after its box was hidden, so the player count
    // is checked as well before its bit is set.
    const bool three = on(at(p, "Panel_tail"), "CheckBox_2");
    uint32_t word = 0;
    if (on(top, "CheckBox_1")) {
        Node* f = at(p, "Panel_facai");
        for (int k = 0; k < 3; ++k)
            if (on(f, kHsFacaiRounds[std::size_t(k)])) {
                // Mahjong saves rounds counted from 1, so the third box gives 3. If no box is
                // selected, roundsIndex keeps its value.
                roundsIndex = k + 1;
                break;
            }
        // Each value joins three bits: the variant mark, bit 2, then a base and a cap. For
        // CheckBox_difen50, 0x2084 is bit 13 for the cap, bit 7 for the base and bit 2. With no
        // box selected the variant mark is still written, as showHuangshiMjRule needs it.
        word |= first(f, {{"CheckBox_difen100", 0x00001104}, {"CheckBox_difen50", 0x00002084}, {"CheckBox_difen25", 0x00004044}},
                      0x00000004);
        word |= bits(f, {{"CheckBox_hu_20", 0x00040000}, {"CheckBox_hu_16", 0x00020000}, {"CheckBox_hu_8", 0x08000000},
                         {"CheckBox_hu_0", 0x04000000}});
        word |= bits(f, {{"CheckBox_wanfa_1", 0x00100000}, {"CheckBox_wanfa_2", 0x00200000}});
        if (three && on(f, "CheckBox_wanfa_3")) word |= 0x10;
        ipLimit = on(f, "CheckBox_ip") ? 1 : 0;
    }
    if (on(top, "CheckBox_2")) {
        Node* h = at(p, "Panel_hongzhong");
        for (int k = 0; k < 3; ++k)
            if (on(h, kHsHongRounds[std::size_t(k)])) {
                roundsIndex = k + 1;
                break;
            }
        const bool low = on(h, "CheckBox_difen1");
        // Bit 1 marks this variant, and cap and base are chosen apart. Cap 50 with the low base
        // gives 0x2082, bits 13, 7 and 1; the high base gives 0x2102, with bit 8 in place of bit
        // 7. Without a cap no base is written either.
        if (on(h, "CheckBox_jinding25")) word |= low ? 0x00004042 : 0x00004082;
        else if (on(h, "CheckBox_jinding50")) word |= low ? 0x00002082 : 0x00002102;
        else if (on(h, "CheckBox_jinding100")) word |= low ? 0x00001102 : 0x00001202;
        else word |= 0x00000002;
        // CheckBox_hupai0 is not read: when none of the other three is selected, bit 26 is set,
        // and that is the bit which selects it again on showing.
        const uint32_t hu = bits(h, {{"CheckBox_hupai16", 0x00020000}, {"CheckBox_hupai10", 0x00010000}, {"CheckBox_hupai8", 0x08000000}});
        word |= hu ? hu : 0x04000000;
        word |= bits(h, {{"CheckBox_wanfa1", 0x00100000}, {"CheckBox_wanfa2", 0x00200000}});
        if (three && on(h, "CheckBox_wanfa3")) word |= 0x10;
        ipLimit = on(h, "CheckBox_ip") ? 1 : 0;
    }
    return word;
}

void ClubCreatorRoominfo::showHuangshiMjRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* p = at(mjPage, "huangshi_layout");
    Node* top = at(p, "Panel_top");
    Node* f = at(p, "Panel_facai");
    Node* h = at(p, "Panel_hongzhong");
    // Both variants are cleared before the word is examined, so a word with neither mark leaves
    // both panels hidden and both boxes off.
    show(f, false);
    show(h, false);
    select(top, "CheckBox_1", false);
    select(top, "CheckBox_2", false);
    const uint32_t w = r.dwRuleWord;
    // Undoes the count from 1. A stored 0 becomes -1, which selects no round box.
    const int round = int(r.cbRoundIndex) - 1;
    // Bit 2 marks the first variant and bit 1 the second. The reader writes one mark per variant,
    // so these tests also tell which set of box names applies.
    if (has(w, 2)) {
        select(top, "CheckBox_1");
        show(f, true);
        selectOne(f, kHsFacaiRounds, round);
        selectOne(f, {"CheckBox_difen100", "CheckBox_difen50", "CheckBox_difen25"}, firstBit(w, {12, 13, 14}));
        // The bits follow the order of the names, not their size: 18 for CheckBox_hu_20, 17 for
        // CheckBox_hu_16, then 27 and 26.
        selectOne(f, {"CheckBox_hu_20", "CheckBox_hu_16", "CheckBox_hu_8", "CheckBox_hu_0"}, firstBit(w, {18, 17, 27, 26}));
        select(f, "CheckBox_wanfa_1", has(w, 20));
        select(f, "CheckBox_wanfa_2", has(w, 21));
        select(f, "CheckBox_wanfa_3", has(w, 4));
        select(f, "CheckBox_ip", r.cbIPLimit != 0);
    } else if (has(w, 1)) {
        select(top, "CheckBox_2");
        show(h, true);
        selectOne(h, kHsHongRounds, round);
        const int cap = firstBit(w, {14, 13, 12});
        selectOne(h, kHsCaps, cap);
        if (cap >= 0) {
            // The low base has a different bit under each cap. Bit 7 is the high base for cap 25
            // but the low one for cap 50, so the cap must be known before the base can be read.
            // For 0x2082 the cap is 1, bit 7 is set, and CheckBox_difen1 is selected.
            const unsigned lowBit = cap == 0 ? 6 : cap == 1 ? 7 : 8;
            selectOne(h, {"CheckBox_difen1", "CheckBox_difen2"}, has(w, lowBit) ? 0 : 1);
            baseLabels(h, cap == 0 ? 25 : cap == 1 ? 50 : 100, true);
        }
        selectOne(h, {"CheckBox_hupai16", "CheckBox_hupai10", "CheckBox_hupai8", "CheckBox_hupai0"}, firstBit(w, {17, 16, 27, 26}));
        select(h, "CheckBox_wanfa1", has(w, 20));
        select(h, "CheckBox_wanfa2", has(w, 21));
        select(h, "CheckBox_wanfa3", has(w, 4));
        select(h, "CheckBox_ip", r.cbIPLimit != 0);
    }
    // The player count comes from the kind and reverses the choice in GetGameID: 360 is four, 365
    // three and 364 two.
    selectOne(at(p, "Panel_tail"), {"CheckBox_1", "CheckBox_2", "CheckBox_3"},
              r.dwKindID == 360 ? 0 : r.dwKindID == 365 ? 1 : r.dwKindID == 364 ? 2 : -1);
}

void ClubCreatorRoominfo::setHuangshiMjTextGlod()
{
    Node* p = at(mjPage, "huangshi_layout");
    // The test for a hidden panel lets tabCosts call all cost methods of a page without one game
    // overwriting the price of another.
    if (!shown(p)) return;
    Node* tail = at(p, "Panel_tail");
    // Works from the boxes, since switching games does not run the radio handlers that normally
    // keep playerCount and roundsUnit up to date.
    playerCount = on(tail, "CheckBox_1") ? 4 : on(tail, "CheckBox_2") ? 3 : 2;
    Node* f = at(p, "Panel_facai");
    roundsUnit = shown(f) ? (on(f, "CheckBox_jushu_8") ? 1 : 2) : (on(at(p, "Panel_hongzhong"), "CheckBox_ju8") ? 1 : 2);
    RefreshGlodText();
}

// --- Daye mahjong --------------------------------------------------------------------------------

void ClubCreatorRoominfo::initDaye(Node* p)
{
    Node* kk = at(p, "Panel_kaikou");
    Node* hh = at(p, "Panel_huanghuang");
    Node* top = at(p, "Panel_top");
    // The boxes are grouped under Panel_top where that exists and directly under the panel
    // otherwise. The calls on p below reach them in both cases, as the lookup goes through
    // descendants.
    radio(top ? top : p, {"CheckBox_kaikou", "CheckBox_huanghuang"}, [kk, hh](int i) {
        show(kk, i == 0);
        show(hh, i == 1);
    });
    select(p, "CheckBox_kaikou", true);
    select(p, "CheckBox_huanghuang", false);
    show(kk, true);
    show(hh, false);
    wiring_.wireButton(at(p, "Button_guize"), [this, p] { ShowGameGuize(on(p, "CheckBox_kaikou") ? 31 : 32); });
    for (Node* sub : {kk, hh}) rounds(sub, kRounds3, {1, 2, 2});
    radio(kk, kDifen123);
    // The names CheckBox_wanfa1 and CheckBox_wanfa2 are used in both panels with different
    // behaviour: here one excludes the other, while in the second panel they are separate options.
    radio(kk, {"CheckBox_wanfa1", "CheckBox_wanfa2"});
    option(kk, "CheckBox_ip");
    radio(hh, {"CheckBox_hu16", "CheckBox_hu20"});
    radio(hh, kDayeCaps);
    radio(hh, {"CheckBox_difen1", "CheckBox_difen2"});
    for (const char* o : {"CheckBox_wanfa1", "CheckBox_wanfa2", "CheckBox_ip"}) option(hh, o);
}

uint32_t ClubCreatorRoominfo::GetDayeMj(Node* p)
{
    Node* kk = at(p, "Panel_kaikou");
    Node* hh = at(p, "Panel_huanghuang");
    // Both panels share names for rounds and the limit, so these are read from whichever panel is
    // shown.
    Node* sub = shown(kk) ? kk : hh;
    for (int k = 0; k < 3; ++k)
        if (on(sub, kRounds3[std::size_t(k)])) {
            roundsIndex = k + 1;
            break;
        }
    uint32_t word = 0x4;
    if (shown(kk)) {
        // The constant sets bits 2, 3, 20 and 21 for this variant whatever is selected. Bit 3 is
        // its mark. With the second base and the first option the word is 0x0030000C with 0x200
        // and 0x00400000 added, which makes 0x0070020C.
        word = 0x0030000C | first(kk, {{"CheckBox_difen1", 0x100}, {"CheckBox_difen2", 0x200}, {"CheckBox_difen3", 0x400}});
        word |= bits(kk, {{"CheckBox_wanfa1", 0x00400000}, {"CheckBox_wanfa2", 0x00800000}});
    }
    if (shown(hh)) {
        // Bits 4 and 2; bit 4 marks this variant. With CheckBox_hu16, cap 50 and the low base the
        // word becomes 0x14 with 0x20000 and 0x2080 added, which makes 0x22094.
        uint32_t h = 0x14;
        h |= first(hh, {{"CheckBox_hu16", 0x00020000}, {"CheckBox_hu20", 0x00040000}});
        const bool low = on(hh, "CheckBox_difen1");
        if (on(hh, "CheckBox_jinding100")) h |= low ? 0x1100 : 0x1200;
        else if (on(hh, "CheckBox_jinding50")) h |= low ? 0x2080 : 0x2100;
        else if (on(hh, "CheckBox_jinding25")) h |= (1u << club::kDayeCap25Bit) | (low ? 0x40u : 0x80u);
        h |= bits(hh, {{"CheckBox_wanfa1", 0x00100000}, {"CheckBox_wanfa2", 0x00200000}});
        word |= h;
    }
    ipLimit = on(sub, "CheckBox_ip") ? 1 : 0;
    return word;
}

void ClubCreatorRoominfo::showDayeMjRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* p = at(mjPage, "daye_layout");
    Node* kk = at(p, "Panel_kaikou");
    Node* hh = at(p, "Panel_huanghuang");
    const uint32_t w = r.dwRuleWord;
    const int round = int(r.cbRoundIndex) - 1;
    // Bit 2 is set in both variants and cannot tell them apart, so bits 3 and 4 decide. A word
    // with neither leaves the panel as it was.
    if (has(w, 3)) {
        select(p, "CheckBox_kaikou", true);
        select(p, "CheckBox_huanghuang", false);
        show(kk, true);
        show(hh, false);
        selectOne(kk, kRounds3, round);
        selectOne(kk, kDifen123, firstBit(w, {8, 9, 10}));
        // Bits 22 and 23 carry the choice here, because bits 20 and 21 are set in each word of
        // this variant.
        selectOne(kk, {"CheckBox_wanfa1", "CheckBox_wanfa2"}, firstBit(w, {22, 23}));
        select(kk, "CheckBox_ip", r.cbIPLimit != 0);
    } else if (has(w, 4)) {
        select(p, "CheckBox_kaikou", false);
        select(p, "CheckBox_huanghuang", true);
        show(kk, false);
        show(hh, true);
        selectOne(hh, kRounds3, round);
        selectOne(hh, {"CheckBox_hu16", "CheckBox_hu20"}, firstBit(w, {17, 18}));
        const int cap = firstBit(w, {12, 13, club::kDayeCap25Bit});
        selectOne(hh, kDayeCaps, cap);
        if (cap >= 0) {
            // The caps run 100, 50, 25 in this list, so the low base bits run 8, 7, 6, the reverse
            // of the order in showHuangshiMjRule.
            const unsigned lowBit = cap == 0 ? 8 : cap == 1 ? 7 : 6;
            selectOne(hh, {"CheckBox_difen1", "CheckBox_difen2"}, has(w, lowBit) ? 0 : 1);
            baseLabels(hh, cap == 0 ? 100 : cap == 1 ? 50 : 25, true);
        }
        select(hh, "CheckBox_wanfa1", has(w, 20));
        select(hh, "CheckBox_wanfa2", has(w, 21));
        select(hh, "CheckBox_ip", r.cbIPLimit != 0);
    }
}

void ClubCreatorRoominfo::setDayeMjTextGlod()
{
    Node* p = at(mjPage, "daye_layout");
    if (!shown(p)) return;
    // This game has no choice of player count, so the price is always worked out for four.
    playerCount = 4;
    Node* kk = at(p, "Panel_kaikou");
    roundsUnit = on(shown(kk) ? kk : at(p, "Panel_huanghuang"), "CheckBox_jushu8") ? 1 : 2;
    RefreshGlodText();
}

// --- Yangxin mahjong -----------------------------------------------------------------------------

void ClubCreatorRoominfo::initYangxin(Node* p)
{
    Node* s258 = at(p, "Panel_258");
    Node* luan = at(p, "Panel_luanjiang");
    radio(p, {"CheckBox_258", "CheckBox_luan"}, [s258, luan](int i) {
        show(s258, i == 0);
        show(luan, i == 1);
    }, {"Text_258", "Text_luanjiang"});
    // The form starts on the second variant. The boxes and the panels are set together, because
    // GetYangxinMj goes by the visible panel while the help button goes by the box.
    select(p, "CheckBox_258", false);
    select(p, "CheckBox_luan", true);
    show(s258, false);
    show(luan, true);
    wiring_.wireButton(at(p, "Button_guize"), [this, p] { ShowGameGuize(on(p, "CheckBox_258") ? 51 : 52); });
    radio(at(p, "Panel_tail"), {"CheckBox_4ren", "CheckBox_3ren", "CheckBox_2ren"}, [this, s258, luan](int i) {
        playerCount = i == 0 ? 4 : i == 1 ? 3 : 2;
        // Both panels are updated, not just the visible one, so the three-player option is right
        // when the user changes the variant afterwards.
        for (Node* sub : {s258, luan}) {
            show(at(sub, "Text_quemen"), i == 1);
            show(at(sub, "CheckBox_quemen"), i == 1);
        }
        RefreshGlodText();
    });
    for (Node* sub : {s258, luan}) {
        rounds(sub, kRounds3, {1, 2, 2});
        radio(sub, kDifen123);
        option(sub, "CheckBox_quemen");
        option(sub, "CheckBox_ip");
    }
    radio(s258, {"CheckBox_fending30", "CheckBox_fending50", "CheckBox_fending100", "CheckBox_fending0"});
    for (const char* o : {"CheckBox_qiuren", "CheckBox_gangkai", "CheckBox_pengpenghu", "CheckBox_haohuaqidui",
                          "CheckBox_fanglaizi", "CheckBox_liangpai"})
        option(s258, o);
    // The label of this box does not follow the naming pattern, so it is named here.
    option(s258, "CheckBox_sankou", "Text_dianpaopaopei");
}

uint32_t ClubCreatorRoominfo::GetYangxinMj(Node* p)
{
    const bool three = on(at(p, "Panel_tail"), "CheckBox_3ren");
    Node* s258 = at(p, "Panel_258");
    Node* luan = at(p, "Panel_luanjiang");
    uint32_t word = 0;
    for (Node* sub : {s258, luan}) {
        // Both panels have boxes with the same names, and the hidden one keeps its old choices, so
        // it must be skipped.
        if (!shown(sub)) continue;
        for (int k = 0; k < 3; ++k)
            if (on(sub, kRounds3[std::size_t(k)])) {
                roundsIndex = k + 1;
                break;
            }
        word |= first(sub, {{"CheckBox_difen1", 0x100}, {"CheckBox_difen2", 0x200}, {"CheckBox_difen3", 0x400}});
        if (three && on(sub, "CheckBox_quemen")) word |= 0x10;
        ipLimit = on(sub, "CheckBox_ip") ? 1 : 0;
    }
    if (shown(s258)) {
        // Bit 1 marks this variant and bit 24 goes with it. With three players, CheckBox_quemen,
        // the first base and cap 50 the word is 0x01002112.
        word |= 0x01000002;
        // Without one of the three caps bit 11 is written, so the fourth box, CheckBox_fending0,
        // needs no entry of its own.
        word |= first(s258, {{"CheckBox_fending30", 0x4000}, {"CheckBox_fending50", 0x2000}, {"CheckBox_fending100", 0x1000}}, 0x0800);
        word |= bits(s258, {{"CheckBox_qiuren", 0x00200000}, {"CheckBox_gangkai", 0x00100000}, {"CheckBox_pengpenghu", 0x08000000},
                            {"CheckBox_haohuaqidui", 0x10000000}, {"CheckBox_fanglaizi", 0x20000000},
                            {"CheckBox_liangpai", 0x04000000}, {"CheckBox_sankou", 0x40000000}});
    }
    if (shown(luan)) word |= 0x4;
    return word;
}

void ClubCreatorRoominfo::showYangxinMjRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* p = at(mjPage, "yangxin_layout");
    Node* s258 = at(p, "Panel_258");
    Node* luan = at(p, "Panel_luanjiang");
    const uint32_t w = r.dwRuleWord;
    Node* sub = nullptr;
    // Bit 1 stands for the first panel and bit 2 for the second. If neither is set, sub stays null
    // and the variant boxes and panels are left alone.
    if (has(w, 1)) sub = s258;
    else if (has(w, 2)) sub = luan;
    if (sub) {
        select(p, "CheckBox_258", sub == s258);
        select(p, "CheckBox_luan", sub == luan);
        show(s258, sub == s258);
        show(luan, sub == luan);
        selectOne(sub, kRounds3, int(r.cbRoundIndex) - 1);
        selectOne(sub, kDifen123, firstBit(w, {8, 9, 10}));
        select(sub, "CheckBox_quemen", has(w, 4));
        select(sub, "CheckBox_ip", r.cbIPLimit != 0);
    }
    if (sub == s258) {
        const int cap = firstBit(w, {14, 13, 12});
        // Bits 14, 13 and 12 are tested, and when none is set the fourth box is selected. That
        // covers words with bit 11, which the reader writes for no cap.
        selectOne(s258, {"CheckBox_fending30", "CheckBox_fending50", "CheckBox_fending100", "CheckBox_fending0"}, cap < 0 ? 3 : cap);
        const std::pair<const char*, unsigned> opts[] = {{"CheckBox_qiuren", 21},     {"CheckBox_gangkai", 20},
                                                         {"CheckBox_pengpenghu", 27}, {"CheckBox_haohuaqidui", 28},
                                                         {"CheckBox_fanglaizi", 29},  {"CheckBox_liangpai", 26},
                                                         {"CheckBox_sankou", 30}};
        // Each option is written in both directions, so a bit that is clear also removes a
        // selection left from the rule shown before.
        for (const auto& [name, bit] : opts) select(s258, name, has(w, bit));
    }
    selectOne(at(p, "Panel_tail"), {"CheckBox_4ren", "CheckBox_3ren", "CheckBox_2ren"},
              r.dwKindID == 362 ? 0 : r.dwKindID == 367 ? 1 : r.dwKindID == 366 ? 2 : -1);
}

void ClubCreatorRoominfo::setYangXinMjTextGlod()
{
    Node* p = at(mjPage, "yangxin_layout");
    if (!shown(p)) return;
    Node* tail = at(p, "Panel_tail");
    playerCount = on(tail, "CheckBox_4ren") ? 4 : on(tail, "CheckBox_3ren") ? 3 : 2;
    Node* s258 = at(p, "Panel_258");
    // The round box has the same name in both panels, so the visible one has to be picked first.
    roundsUnit = on(shown(s258) ? s258 : at(p, "Panel_luanjiang"), "CheckBox_jushu8") ? 1 : 2;
    RefreshGlodText();
}

// --- 510K ------------------------------------------------------------------------------------------

void ClubCreatorRoominfo::initPuke510(Node* p)
{
    Node* in = at(p, "Panel_layout");
    radio(in, {"CheckBox_guizedy", "CheckBox_guizehs"}, [in](int i) {
        // These nodes apply to the first rule set alone and are hidden for the second. GetPuke510K
        // also ignores the box then, since hiding it does not clear it.
        for (const char* n : {"Text_wanfa", "Text_laizi", "CheckBox_laizi"}) show(at(in, n), i == 0);
    }, {"Text_guizedaye", "Text_guizehs"});
    rounds(in, kRounds4812, {1, 2, 3});
    radio(in, kDifen51020);
    radio(in, {"CheckBox_jipaino", "CheckBox_jipaiyes"});
    for (const char* o : {"CheckBox_gaoji1", "CheckBox_gaoji2", "CheckBox_laizi"}) option(in, o);
    wiring_.wireButton(at(in, "Button_guizi"), [this] { ShowGameGuize(110); });
}

uint32_t ClubCreatorRoominfo::GetPuke510K(Node* p)
{
    Node* in = at(p, "Panel_layout");
    for (int k = 0; k < 3; ++k)
        if (on(in, kRounds4812[std::size_t(k)])) {
            // Saved from 0, unlike the mahjong games: the second box gives 1 here and would give 2
            // there.
            roundsIndex = k;
            break;
        }
    const bool huangshi = on(in, "CheckBox_guizehs");
    // The second rule box sets bit 6 and the first leaves it clear. The first rule set with
    // CheckBox_difen10, CheckBox_jipaino and CheckBox_laizi gives 0x4, 0x10 and 0x100, so the word
    // is 0x114.
    uint32_t word = huangshi ? 0x40 : 0;
    word |= first(in, {{"CheckBox_difen5", 0x2}, {"CheckBox_difen10", 0x4}, {"CheckBox_difen20", 0x8}});
    word |= on(in, "CheckBox_jipaino") ? 0x10 : 0x20;
    if (on(in, "CheckBox_gaoji2")) word |= 0x80;
    if (!huangshi && on(in, "CheckBox_laizi")) word |= 0x100;
    // CheckBox_gaoji1 is the limit option under another name: it goes to ipLimit and not into the
    // word, and showPuke510KRule takes it from cbIPLimit.
    ipLimit = on(in, "CheckBox_gaoji1") ? 1 : 0;
    return word;
}

void ClubCreatorRoominfo::showPuke510KRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* in = at(at(pukePage, "layout_510K"), "Panel_layout");
    const uint32_t w = r.dwRuleWord;
    selectOne(in, {"CheckBox_guizedy", "CheckBox_guizehs"}, has(w, 6) ? 1 : 0);
    // Used as it is, without subtracting 1, because the reader counts from 0.
    selectOne(in, kRounds4812, int(r.cbRoundIndex));
    selectOne(in, kDifen51020, firstBit(w, {1, 2, 3}));
    selectOne(in, {"CheckBox_jipaino", "CheckBox_jipaiyes"}, has(w, 4) ? 0 : 1);
    select(in, "CheckBox_gaoji1", r.cbIPLimit != 0);
    select(in, "CheckBox_gaoji2", has(w, 7));
    select(in, "CheckBox_laizi", has(w, 8));
}

void ClubCreatorRoominfo::set510KPukeTextGlod()
{
    Node* p = at(pukePage, "layout_510K");
    if (!shown(p)) return;
    Node* in = at(p, "Panel_layout");
    playerCount = 4;
    // The price rises with each step: 1, 2 and 3 units. For four players with 12 rounds the full
    // price is 12.
    roundsUnit = on(in, "CheckBox_jushu4") ? 1 : on(in, "CheckBox_jushu8") ? 2 : 3;
    RefreshGlodText();
}

// --- dagong ----------------------------------------------------------------------------------------

void ClubCreatorRoominfo::initPukeDG(Node* p)
{
    Node* in = at(p, "Panel_all");
    radio(in, {"CheckBox_wanfa1", "CheckBox_wanfa2"});
    rounds(in, kRounds4812, {1, 2, 3});
    radio(in, kDifen51020);
    radio(in, {"CheckBox_jipaiNo", "CheckBox_jipaiYes"});
    for (const char* o : {"CheckBox_gaoji1", "CheckBox_gaoji2", "CheckBox_gaoji3"}) option(in, o);
    radio(at(in, "Panel_tail"), {"CheckBox_4ren", "CheckBox_3ren"}, [in](int i) {
        // The third option applies to three players, so it appears with that choice and goes away
        // with four.
        show(at(in, "Text_gaoji3"), i == 1);
        show(at(in, "CheckBox_gaoji3"), i == 1);
    });
    wiring_.wireButton(at(in, "Button_guizi"), [this, in] { ShowGameGuize(on(at(in, "Panel_tail"), "CheckBox_4ren") ? 111 : 115); });
}

uint32_t ClubCreatorRoominfo::GetPukeDg(Node* p)
{
    Node* in = at(p, "Panel_all");
    for (int k = 0; k < 3; ++k)
        if (on(in, kRounds4812[std::size_t(k)])) {
            roundsIndex = k;
            break;
        }
    // Here it is the first box that sets bit 6, the opposite of 510K, so the two show methods turn
    // this bit into positions the other way round.
    uint32_t word = on(in, "CheckBox_wanfa1") ? 0x40 : 0;
    word |= first(in, {{"CheckBox_difen5", 0x2}, {"CheckBox_difen10", 0x4}, {"CheckBox_difen20", 0x8}});
    word |= first(in, {{"CheckBox_jipaiNo", 0x10}, {"CheckBox_jipaiYes", 0x20}});
    if (on(in, "CheckBox_gaoji2")) word |= 0x80;
    // The box can stay selected while it is hidden for four players, so the count is checked
    // before the bit is set.
    if (on(at(in, "Panel_tail"), "CheckBox_3ren") && on(in, "CheckBox_gaoji3")) word |= 0x100;
    ipLimit = on(in, "CheckBox_gaoji1") ? 1 : 0;
    return word;
}

void ClubCreatorRoominfo::showPukeDGRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* in = at(at(pukePage, "layout_dg"), "Panel_all");
    const uint32_t w = r.dwRuleWord;
    selectOne(in, {"CheckBox_wanfa1", "CheckBox_wanfa2"}, has(w, 6) ? 0 : 1);
    selectOne(in, kRounds4812, int(r.cbRoundIndex));
    selectOne(in, kDifen51020, firstBit(w, {1, 2, 3}));
    // The reader writes no bit when neither box is selected, so both bits are tested and such a
    // word selects neither.
    selectOne(in, {"CheckBox_jipaiNo", "CheckBox_jipaiYes"}, firstBit(w, {4, 5}));
    select(in, "CheckBox_gaoji1", r.cbIPLimit != 0);
    select(in, "CheckBox_gaoji2", has(w, 7));
    select(in, "CheckBox_gaoji3", has(w, 8));
    // The player count is not in the word; kind 251 selects four and 253 selects three.
    selectOne(at(in, "Panel_tail"), {"CheckBox_4ren", "CheckBox_3ren"}, r.dwKindID == 251 ? 0 : r.dwKindID == 253 ? 1 : -1);
}

void ClubCreatorRoominfo::setDgPukeTextGlod()
{
    Node* p = at(pukePage, "layout_dg");
    if (!shown(p)) return;
    Node* in = at(p, "Panel_all");
    playerCount = 4;
    roundsUnit = on(in, "CheckBox_jushu4") ? 1 : on(in, "CheckBox_jushu8") ? 2 : 3;
    RefreshGlodText();
}

// --- gandengyan ----------------------------------------------------------------------------------

void ClubCreatorRoominfo::initPukeGDY(Node* p)
{
    Node* in = at(p, "Panel_all");
    rounds(in, {"CheckBox_jushu8", "CheckBox_jushu16"}, {1, 2});
    radio(in, {"CheckBox_fending25", "CheckBox_fending40", "CheckBox_fending80"});
    option(in, "CheckBox_ip");
    option(in, "CheckBox_gaoji");
    wiring_.wireButton(at(in, "Button_guizi"), [this] { ShowGameGuize(112); });
}

uint32_t ClubCreatorRoominfo::GetPukeGDY(Node* p)
{
    Node* in = at(p, "Panel_all");
    if (on(in, "CheckBox_jushu8")) roundsIndex = 0;
    else if (on(in, "CheckBox_jushu16")) roundsIndex = 1;
    // CheckBox_fending25, 40 and 80 map to bits 1, 2 and 3, and CheckBox_gaoji to bit 6. The
    // middle cap with that option gives 0x44.
    uint32_t word = first(in, {{"CheckBox_fending25", 0x2}, {"CheckBox_fending40", 0x4}, {"CheckBox_fending80", 0x8}});
    if (on(in, "CheckBox_gaoji")) word |= 0x40;
    ipLimit = on(in, "CheckBox_ip") ? 1 : 0;
    return word;
}

void ClubCreatorRoominfo::showPukeGDYRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* in = at(at(pukePage, "layout_gdy"), "Panel_all");
    const uint32_t w = r.dwRuleWord;
    // The reader saves 0 or 1, and any other stored value selects the second box.
    selectOne(in, {"CheckBox_jushu8", "CheckBox_jushu16"}, r.cbRoundIndex == 0 ? 0 : 1);
    selectOne(in, {"CheckBox_fending25", "CheckBox_fending40", "CheckBox_fending80"}, firstBit(w, {1, 2, 3}));
    select(in, "CheckBox_ip", r.cbIPLimit != 0);
    select(in, "CheckBox_gaoji", has(w, 6));
}

void ClubCreatorRoominfo::setGDYPukeTextGlod()
{
    Node* p = at(pukePage, "layout_gdy");
    if (!shown(p)) return;
    // The full price is worked out for five players, so 16 rounds at 2 units come to 10.
    playerCount = 5;
    roundsUnit = on(at(p, "Panel_all"), "CheckBox_jushu8") ? 1 : 2;
    RefreshGlodText();
}

// --- doudizhu --------------------------------------------------------------------------------------

void ClubCreatorRoominfo::initPukeDDZ(Node* p)
{
    Node* in = at(p, "Panel_all");
    rounds(in, {"CheckBox_jushu6", "CheckBox_jushu12"}, {1, 2});
    radio(in, {"CheckBox_fending3", "CheckBox_fending4", "CheckBox_fending5"});
    radio(in, {"CheckBox_jipaino", "CheckBox_jipaiyes"});
    for (const char* o : {"CheckBox_wanfa1", "CheckBox_wanfa2", "CheckBox_talk", "CheckBox_ip"}) option(in, o);
    wiring_.wireButton(at(in, "Button_guizi"), [this] { ShowGameGuize(113); });
}

uint32_t ClubCreatorRoominfo::GetPukeDDZ(Node* p)
{
    Node* in = at(p, "Panel_all");
    if (on(in, "CheckBox_jushu6")) roundsIndex = 0;
    else if (on(in, "CheckBox_jushu12")) roundsIndex = 2;
    uint32_t word = first(in, {{"CheckBox_fending3", 0x20}, {"CheckBox_fending4", 0x40}, {"CheckBox_fending5", 0x80}});
    word |= first(in, {{"CheckBox_jipaino", 0x00200000}, {"CheckBox_jipaiyes", 0x00100000}});
    word |= bits(in, {{"CheckBox_wanfa1", 0x08}, {"CheckBox_wanfa2", 0x10}, {"CheckBox_talk", 0x00800000}});
    ipLimit = on(in, "CheckBox_ip") ? 1 : 0;
    return word;
}

// The inverse of the reader, as every other game has: an edited doudizhu template shows its own boxes.
void ClubCreatorRoominfo::showPukeDDZRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* in = at(at(pukePage, "layout_ddz"), "Panel_all");
    const uint32_t w = r.dwRuleWord;
    // Tests for 0 rather than using the index as a position, since the second box is stored as 2,
    // which is past the end of this list.
    selectOne(in, {"CheckBox_jushu6", "CheckBox_jushu12"}, r.cbRoundIndex == 0 ? 0 : 1);
    selectOne(in, {"CheckBox_fending3", "CheckBox_fending4", "CheckBox_fending5"}, firstBit(w, {5, 6, 7}));
    // Bit 21 belongs to CheckBox_jipaino and bit 20 to CheckBox_jipaiyes, so the higher bit comes
    // first to match the names.
    selectOne(in, {"CheckBox_jipaino", "CheckBox_jipaiyes"}, firstBit(w, {21, 20}));
    select(in, "CheckBox_wanfa1", has(w, 3));
    select(in, "CheckBox_wanfa2", has(w, 4));
    select(in, "CheckBox_talk", has(w, 23));
    select(in, "CheckBox_ip", r.cbIPLimit != 0);
}

void ClubCreatorRoominfo::setDDZPukeTextGlod()
{
    Node* p = at(pukePage, "layout_ddz");
    if (!shown(p)) return;
    playerCount = 3;
    roundsUnit = on(at(p, "Panel_all"), "CheckBox_jushu6") ? 1 : 2;
    RefreshGlodText();
}

// --- paodekuai -------------------------------------------------------------------------------------

void ClubCreatorRoominfo::initPukePDK(Node* p)
{
    Node* in = at(p, "Panel_all");
    rounds(in, {"CheckBox_jushu8", "CheckBox_jushu16"}, {1, 2});
    radio(in, {"CheckBox_showpai", "CheckBox_hidepai"});
    radio(in, {"CheckBox_yapai1", "CheckBox_yapai2"});
    radio(in, {"CheckBox_pai15", "CheckBox_pai16"});
    radio(in, {"CheckBox_chupai1", "CheckBox_chupai2"});
    for (const char* o : {"CheckBox_teshu", "CheckBox_talk", "CheckBox_ip"}) option(in, o);
    wiring_.wireButton(at(in, "Button_guizi"), [this] { ShowGameGuize(114); });
}

uint32_t ClubCreatorRoominfo::GetPukePDK(Node* p)
{
    Node* in = at(p, "Panel_all");
    if (on(in, "CheckBox_jushu8")) roundsIndex = 0;
    else if (on(in, "CheckBox_jushu16")) roundsIndex = 1;
    uint32_t word = first(in, {{"CheckBox_showpai", 0x20}, {"CheckBox_hidepai", 0x40}});
    word |= first(in, {{"CheckBox_yapai1", 0x80}, {"CheckBox_yapai2", 0x100}});
    // The order of the bits is reversed against the boxes: CheckBox_pai15 sets bit 2 and
    // CheckBox_pai16 sets bit 1. The show method therefore tests 2 before 1.
    word |= first(in, {{"CheckBox_pai15", 0x4}, {"CheckBox_pai16", 0x2}});
    word |= first(in, {{"CheckBox_chupai1", 0x8}, {"CheckBox_chupai2", 0x10}});
    // These two are independent of each other and of the groups above. With the first box of all
    // four groups and CheckBox_teshu the word is 0x8AC.
    word |= bits(in, {{"CheckBox_teshu", 0x800}, {"CheckBox_talk", 0x00800000}});
    ipLimit = on(in, "CheckBox_ip") ? 1 : 0;
    return word;
}

void ClubCreatorRoominfo::showPukePDKRule(const CMD_GP_CCLUBGAMERULE& r)
{
    Node* in = at(at(pukePage, "layout_pdk"), "Panel_all");
    const uint32_t w = r.dwRuleWord;
    selectOne(in, {"CheckBox_jushu8", "CheckBox_jushu16"}, r.cbRoundIndex == 0 ? 0 : 1);
    selectOne(in, {"CheckBox_showpai", "CheckBox_hidepai"}, firstBit(w, {5, 6}));
    selectOne(in, {"CheckBox_yapai1", "CheckBox_yapai2"}, firstBit(w, {7, 8}));
    selectOne(in, {"CheckBox_pai15", "CheckBox_pai16"}, firstBit(w, {2, 1}));
    selectOne(in, {"CheckBox_chupai1", "CheckBox_chupai2"}, firstBit(w, {3, 4}));
    select(in, "CheckBox_teshu", has(w, 11));
    select(in, "CheckBox_talk", has(w, 23));
    select(in, "CheckBox_ip", r.cbIPLimit != 0);
}

void ClubCreatorRoominfo::setPDKPukeTextGlod()
{
    Node* p = at(pukePage, "layout_pdk");
    if (!shown(p)) return;
    playerCount = 3;
    roundsUnit = on(at(p, "Panel_all"), "CheckBox_jushu8") ? 1 : 2;
    RefreshGlodText();
}

// --- zipai ---------------------------------------------------------------------------------------

void ClubCreatorRoominfo::initZipai(Node* p, int helpId, void (ClubCreatorRoominfo::*)())
{
    Node* g = at(p, "Panel_guize");
    rounds(g, kRounds3, {1, 2, 2});
    radio(g, kDifen123);
    option(g, "CheckBox_ip");
    // The number is copied into the handler, so each of the two panels opens its own help page.
    wiring_.wireButton(at(g, "Button_guize"), [this, helpId] { ShowGameGuize(helpId); });
}

uint32_t ClubCreatorRoominfo::GetZipai(Node* p)
{
    Node* g = at(p, "Panel_guize");
    for (int k = 0; k < 3; ++k)
        if (on(g, kRounds3[std::size_t(k)])) {
            // Counts from 1 like the mahjong games, so showZipaiRule subtracts 1.
            roundsIndex = k + 1;
            break;
        }
    ipLimit = on(g, "CheckBox_ip") ? 1 : 0;
    // The base is all the word holds. It does not name the game, so the kind alone tells the two
    // zipai games apart.
    return first(g, {{"CheckBox_difen1", 0x2}, {"CheckBox_difen2", 0x4}, {"CheckBox_difen3", 0x8}});
}

void ClubCreatorRoominfo::showZipaiRule(Node* p, const CMD_GP_CCLUBGAMERULE& r)
{
    Node* g = at(p, "Panel_guize");
    selectOne(g, kRounds3, int(r.cbRoundIndex) - 1);
    selectOne(g, kDifen123, firstBit(r.dwRuleWord, {1, 2, 3}));
    select(g, "CheckBox_ip", r.cbIPLimit != 0);
}

void ClubCreatorRoominfo::setZiPaiTextGlod()
{
    Node* p = at(zipaiPage, "paohuzi_layout");
    if (!shown(p)) return;
    // Both zipai games are priced for three players: 8 rounds cost 3 in full, and 12 or 16 rounds
    // cost 6.
    playerCount = 3;
    roundsUnit = on(at(p, "Panel_guize"), "CheckBox_jushu8") ? 1 : 2;
    RefreshGlodText();
}

void ClubCreatorRoominfo::setDayezipaiTextGlod()
{
    Node* p = at(zipaiPage, "dayezipai_layout");
    // With both zipai cost methods called in turn, this test leaves the price to the panel on
    // display.
    if (!shown(p)) return;
    playerCount = 3;
    roundsUnit = on(at(p, "Panel_guize"), "CheckBox_jushu8") ? 1 : 2;
    RefreshGlodText();
}
