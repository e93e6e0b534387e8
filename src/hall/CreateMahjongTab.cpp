/*
 * Turns the ticked boxes of three mahjong layouts into a cost label and a rule word. build() looks
 * up the nodes once and wires handlers to them; a handler adjusts what is visible and then
 * recomputes the cost, which reaches the label only when its game is the one shown. game_ names
 * the shown layout and typeIndex_ the variant and seat count that read() dispatches on. The three
 * games share typeIndex_, so switching games derives it again from the boxes. The ticks stay in
 * the nodes and are read from the panels whenever a cost or rule is needed.
 */
#include "hall/CreateMahjongTab.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "hall/HallLinks.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace hall {

void CreateMahjongTab::build(Node* tab)
{
    // A null tab returns before built_ is set, so a later call with a real tab can still build.
    if (built_ || !tab) return;
    built_ = true;
    Node* list = at<Node>(tab, "Panel_1/Panel_4/ListView_item");
    if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) {
        lv->setScrollBarEnabled(false);
        engine::Size s = lv->getInnerContainerSize();
        // Adds 100 to the scrollable height and leaves the width alone.
        lv->setInnerContainerSize(engine::Size(s.width, s.height + 100));
    }
    show(at<Node>(tab, "Panel_1/Panel_4/Image_2"), false);
    for (int i = 0; i < 3; ++i) {
        buttons_[size_t(i)] = list ? SceneLookups::descendant<Button>(list, "Button_" + std::to_string(i + 1)) : nullptr;
        // The tag is the game number that OnBtnMajiangItems reads back from the pressed button.
        if (buttons_[size_t(i)]) buttons_[size_t(i)]->setTag(i);
        Button* b = buttons_[size_t(i)];
        w_.wireButton(b, [this, b] { OnBtnMajiangItems(b); });
    }
    // The order must match the button tags, because OnBtnMajiangItems uses one index for both
    // arrays.
    layouts_ = {at<Node>(tab, "Panel_1/huangshi_layout"), at<Node>(tab, "Panel_1/yangxin_layout"),
                  at<Node>(tab, "Panel_1/daye_layout")};
    // game_ starts at 0, so handlers that fire while the Daye and Yangxin layouts are wired do not
    // touch the cost label.
    initHuangshi();
    initDaye();
    initYangxin();
    // Opens Huangshi through the same path as a press, which sets button states, layouts, game
    // type and cost together.
    OnBtnMajiangItems(buttons_[0]);
}

void CreateMahjongTab::OnBtnMajiangItems(Node* sender)
{
    // A null sender counts as game 0, so build() still opens Huangshi when the first button was
    // not found.
    const int tag = sender ? sender->getTag() : 0;
    if (tag < 0 || tag > 2) return;
    game_ = tag;
    for (int i = 0; i < 3; ++i) {
        // The shown game's button is the disabled one; the other two stay open for switching.
        enable(buttons_[size_t(i)], i != tag);
        show(layouts_[size_t(i)], i == tag);
    }
    if (tag == 1) {
        show(yx258_, !yxLuan_on_);
        show(yxLuan_, yxLuan_on_);
        setYangxinCost();
    }
    setMajiangGuize(tag);
}

// Derives typeIndex_ again from the ticked player box, since another game may have overwritten it.
// It changes neither game_ nor the layouts, so the cost helpers still write only for the game
// already shown.
void CreateMahjongTab::setMajiangGuize(int tag)
{
    if (tag == 0) {
        int players = 0;
        // Box numbers start at 1 and player choices at 0: with box 2 ticked, k is 2 and players
        // becomes 1. With no box ticked players stays 0, the first choice.
        for (int k = 1; k <= 3; ++k)
            if (size_t(k) < hsTail_.box.size() && hsTail_.box[size_t(k)] && hsTail_.box[size_t(k)]->isSelected()) players = k - 1;
        typeIndex_ = huangshiTypeIndex(players);
        checkHuangshiCost();
    } else if (tag == 1) {
        int players = 0;
        for (int k = 1; k <= 3; ++k)
            if (auto* b = at<CheckBox>(yxTail_, "Node_checkbox/CheckBox_" + std::to_string(k)); b && b->isSelected())
                players = k - 1;
        typeIndex_ = yangxinTypeIndex(players);
        setYangxinCost();
    } else if (tag == 2) {
        // Daye has a single type index for both rule sets; dyType_ tells them apart when the rule
        // is read.
        typeIndex_ = kDaye;
        checkDayeCost();
    }
}

// --- Huangshi ---

void CreateMahjongTab::initHuangshi()
{
    // Options are addressed by box number, and the numbers of one radio group need not be
    // adjacent: 7, 8, 13 and 14 exclude each other.
    Node* hs = layouts_[0];
    hsTop_ = CreateWiring::numbered(at<Node>(hs, "Panel_top"), 2);
    hsFacai_ = CreateWiring::numbered(at<Node>(hs, "Panel_1"), 14);
    hsHongzhong_ = CreateWiring::numbered(at<Node>(hs, "Panel_2"), 16);
    hsTail_ = CreateWiring::numbered(at<Node>(hs, "Panel_tail"), 3);
    w_.wireButton(at<Button>(hs, "Panel_top/Button_issues"), [] {
        if (auto& f = hallLinks().showHelp) f(10);
    });

    // The handler ignores which box was pressed, because the cost is worked out from the whole
    // panel.
    auto cost = [this](int) { checkHuangshiCost(); };
    Numbered* fc = &hsFacai_;
    Numbered* hz = &hsHongzhong_;
    w_.radio(CreateWiring::pick(*fc, {1, 2, 3}), CreateWiring::pickText(*fc, {1, 2, 3}), cost);
    w_.radio(CreateWiring::pick(*fc, {4, 5, 6}), CreateWiring::pickText(*fc, {4, 5, 6}));
    w_.radio(CreateWiring::pick(*fc, {7, 8, 13, 14}), CreateWiring::pickText(*fc, {7, 8, 13, 14}));
    for (int k : {9, 10, 11, 12}) w_.toggle(fc->box[size_t(k)], fc->text[size_t(k)]);

    w_.radio(CreateWiring::pick(*hz, {1, 2, 3}), CreateWiring::pickText(*hz, {1, 2, 3}), cost);
    // The handler gets the box number less one, so box 5 arrives as 4 and tag + 1 restores the 5
    // that setHongzhongPointTexts expects.
    w_.radio(CreateWiring::pick(*hz, {4, 5, 6}), CreateWiring::pickText(*hz, {4, 5, 6}), [this](int tag) { setHongzhongPointTexts(tag + 1); });
    w_.radio(CreateWiring::pick(*hz, {11, 12}), CreateWiring::pickText(*hz, {11, 12}));
    w_.radio(CreateWiring::pick(*hz, {7, 8, 15, 16}), CreateWiring::pickText(*hz, {7, 8, 15, 16}));
    for (int k : {9, 10, 13, 14}) w_.toggle(hz->box[size_t(k)], hz->text[size_t(k)]);

    // Variant and players: the handlers run once here for the boxes the file selects, so the
    // defaults are set by hand first.
    for (int k = 1; k <= 2; ++k)
        if (hsTop_.box[size_t(k)]) hsTop_.box[size_t(k)]->setSelected(k == 1);
    for (int k = 1; k <= 3; ++k)
        if (hsTail_.box[size_t(k)]) hsTail_.box[size_t(k)]->setSelected(k == 1);
    // Puts the hidden options in their off state before the player handler is wired, so both
    // groups start on box 7.
    showEightOrZeroCanHu(false);
    w_.radio(CreateWiring::pick(hsTop_, {1, 2}), CreateWiring::pickText(hsTop_, {1, 2}), [this](int tag) { chooseHuangshiVariant(tag); });
    w_.radio(CreateWiring::pick(hsTail_, {1, 2, 3}), CreateWiring::pickText(hsTail_, {1, 2, 3}), [this](int tag) { chooseHuangshiPlayers(tag); });
}

void CreateMahjongTab::chooseHuangshiVariant(int variant)
{
    // Values other than 1 fall back to facai, which keeps hsVariant_ at 0 or 1 for the two-way
    // choices made from it elsewhere.
    hsVariant_ = variant == 1 ? 1 : 0;
    show(hsFacai_.panel, hsVariant_ == 0);
    show(hsHongzhong_.panel, hsVariant_ == 1);
    Numbered& n = hsVariant_ == 0 ? hsFacai_ : hsHongzhong_;
    // Takes boxes 1 to 9 of the variant now shown: index 0 is skipped and the end, 10, is
    // exclusive. The text range below must stay the same so that each box keeps its own label.
    std::vector<CheckBox*> b(n.box.begin() + 1, n.box.begin() + std::min<size_t>(10, n.box.size()));
    std::vector<Text*> t(n.text.begin() + 1, n.text.begin() + std::min<size_t>(10, n.text.size()));
    CreateWiring::colourTexts(b, t);
    showThreeSeatBox();
    checkHuangshiCost();
}

void CreateMahjongTab::chooseHuangshiPlayers(int tag)
{
    // typeIndex_ has to be set first, because the three calls below all depend on it.
    typeIndex_ = huangshiTypeIndex(tag);
    showEightOrZeroCanHu(typeIndex_ != kHuangshi4);
    showThreeSeatBox();
    checkHuangshiCost();
}

void CreateMahjongTab::showThreeSeatBox()
{
    // The three-seat box belongs to the chosen variant.
    const bool three = typeIndex_ == kHuangshi3;
    // Both variants are written on each call, so changing variant hides the other panel's box as
    // well. Facai keeps it at 12, hongzhong at 14.
    show(hsFacai_.box[12], three && hsVariant_ == 0);
    show(hsFacai_.text[12], three && hsVariant_ == 0);
    show(hsHongzhong_.box[14], three && hsVariant_ == 1);
    show(hsHongzhong_.text[14], three && hsVariant_ == 1);
}

// Shows or hides the last two options of the 7-8 radio group in both variants. Turning them off
// also resets the group in both panels, so the panel not on view holds no hidden choice either.
void CreateMahjongTab::showEightOrZeroCanHu(bool on)
{
    for (int k : {13, 14}) {
        show(hsFacai_.box[size_t(k)], on);
        show(hsFacai_.text[size_t(k)], on);
    }
    for (int k : {15, 16}) {
        show(hsHongzhong_.box[size_t(k)], on);
        show(hsHongzhong_.text[size_t(k)], on);
    }
    if (on) return;
    // Hidden options must not stay chosen: fall back to box 7 of each group.
    auto set = [](CheckBox* b, bool v) {
        if (b) b->setSelected(v);
    };
    set(hsFacai_.box[7], true);
    // Box 8 stays visible but is cleared too, since box 7 has just been ticked and a radio group
    // may hold only one choice.
    for (int k : {8, 13, 14}) set(hsFacai_.box[size_t(k)], false);
    set(hsHongzhong_.box[7], true);
    for (int k : {8, 15, 16}) set(hsHongzhong_.box[size_t(k)], false);
    // The ticks above were set directly and not by a press, so the label colours are brought into
    // line here.
    CreateWiring::colourTexts(CreateWiring::pick(hsFacai_, {7, 8, 13, 14}), CreateWiring::pickText(hsFacai_, {7, 8, 13, 14}));
    CreateWiring::colourTexts(CreateWiring::pick(hsHongzhong_, {7, 8, 15, 16}), CreateWiring::pickText(hsHongzhong_, {7, 8, 15, 16}));
}

void CreateMahjongTab::checkHuangshiCost()
{
    if (game_ != 0) return;  // the label belongs to the shown game
    const Numbered& n = hsVariant_ == 0 ? hsFacai_ : hsHongzhong_;
    // The unit comes from the ticked boxes of the current variant and the seats from typeIndex_,
    // so a caller changing the player count must update typeIndex_ first.
    setCost_(numberedCostUnit(CreateWiring::selectionOf(n.panel)), mahjongSeats(typeIndex_));
}

// Relabels options 11 and 12 to fit the choice among boxes 4 to 6. Box 5 selects row 5 - 4 = 1, so
// text 11 reads 0.5分 and text 12 reads 1分. Other box numbers leave the labels alone.
void CreateMahjongTab::setHongzhongPointTexts(int box)
{
    static const char* const kTexts[][2] = {{"0.25分", "0.5分"}, {"0.5分", "1分"}, {"1分", "2分"}};
    if (box < 4 || box > 6) return;
    for (int i = 0; i < 2; ++i)
        if (auto* t = hsHongzhong_.text[size_t(11 + i)]) t->setString(kTexts[box - 4][i]);
}

// Only the current variant's panel is read; ticks in the other one have no effect on the rule.
RuleRead CreateMahjongTab::readHuangshi(int roundIndex) const
{
    if (hsVariant_ == 0) return readFacai(CreateWiring::selectionOf(hsFacai_.panel), typeIndex_, roundIndex);
    return readHongzhong(CreateWiring::selectionOf(hsHongzhong_.panel), typeIndex_, roundIndex);
}

// --- Daye ---

void CreateMahjongTab::initDaye()
{
    Node* dy = layouts_[2];
    Node* top = at<Node>(dy, "top_bg");
    dyPanels_[0] = CreateWiring::numbered(at<Node>(dy, "Panel_1"), 10);
    dyPanels_[1] = CreateWiring::numbered(at<Node>(dy, "Panel_2"), 14);
    w_.wireButton(at<Button>(top, "Button_7"), [] {
        if (auto& f = hallLinks().showHelp) f(30);
    });
    auto cost = [this](int) { checkDayeCost(); };
    for (int p = 0; p < 2; ++p) {
        Numbered& n = dyPanels_[p];
        // Both rule sets have their own group 1 to 3, and either one may drive the cost;
        // checkDayeCost reads the panel that dyType_ selects.
        w_.radio(CreateWiring::pick(n, {1, 2, 3}), CreateWiring::pickText(n, {1, 2, 3}), cost);
    }
    Numbered& d0 = dyPanels_[0];
    w_.radio(CreateWiring::pick(d0, {4, 5}), CreateWiring::pickText(d0, {4, 5}));
    w_.radio(CreateWiring::pick(d0, {6, 7, 8}), CreateWiring::pickText(d0, {6, 7, 8}));
    w_.toggle(d0.box[9], d0.text[9]);
    w_.toggle(d0.box[10], d0.text[10]);
    Numbered& d1 = dyPanels_[1];
    w_.radio(CreateWiring::pick(d1, {4, 5}), CreateWiring::pickText(d1, {4, 5}));
    w_.radio(CreateWiring::pick(d1, {6, 7, 8}), CreateWiring::pickText(d1, {6, 7, 8}), [this](int tag) { setDayePointTexts(tag + 1); });
    w_.radio(CreateWiring::pick(d1, {9, 10}), CreateWiring::pickText(d1, {9, 10}));
    for (int k : {11, 12, 13, 14}) w_.toggle(d1.box[size_t(k)], d1.text[size_t(k)]);

    std::vector<CheckBox*> types = {at<CheckBox>(top, "CheckBox_0"), at<CheckBox>(top, "CheckBox_1")};
    std::vector<Text*> typeTexts = {at<Text>(top, "Text_1"), at<Text>(top, "Text_2")};
    // Rule set 1 is taken only when its box alone is ticked; both ticked, or neither, gives 0. The
    // loop below then leaves exactly the chosen one ticked.
    dyType_ = types[1] && types[1]->isSelected() && !(types[0] && types[0]->isSelected()) ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        if (types[size_t(i)]) {
            // The tag is what the radio handler below receives, so it must equal the rule set's
            // index in dyPanels_.
            types[size_t(i)]->setTag(i);
            types[size_t(i)]->setSelected(i == dyType_);
        }
    }
    show(dyPanels_[0].panel, dyType_ == 0);
    show(dyPanels_[1].panel, dyType_ == 1);
    w_.radio(types, typeTexts, [this](int tag) {
        dyType_ = tag == 1 ? 1 : 0;
        show(dyPanels_[0].panel, dyType_ == 0);
        show(dyPanels_[1].panel, dyType_ == 1);
        checkDayeCost();
    });
}

void CreateMahjongTab::checkDayeCost()
{
    // Handlers can fire during build() while Huangshi is shown, and must not overwrite its cost.
    if (game_ != 2) return;
    setCost_(numberedCostUnit(CreateWiring::selectionOf(dyPanels_[dyType_].panel)), mahjongSeats(kDaye));
}

// Relabels options 9 and 10 of the second rule set. The rows fall from box 6 to box 8, the reverse
// of the hongzhong table: box 8 selects row 2, giving 0.25分 and 0.5分.
void CreateMahjongTab::setDayePointTexts(int box)
{
    static const char* const kTexts[][2] = {{"1分", "2分"}, {"0.5分", "1分"}, {"0.25分", "0.5分"}};
    if (box < 6 || box > 8) return;
    for (int i = 0; i < 2; ++i)
        if (auto* t = dyPanels_[1].text[size_t(9 + i)]) t->setString(kTexts[box - 6][i]);
}

RuleRead CreateMahjongTab::readDaye(int roundIndex) const
{
    if (dyType_ == 0) return readDaye0(CreateWiring::selectionOf(dyPanels_[0].panel), roundIndex);
    return readDaye1(CreateWiring::selectionOf(dyPanels_[1].panel), roundIndex);
}

// --- Yangxin ---

void CreateMahjongTab::initYangxin()
{
    // This layout names its boxes instead of numbering them, so boxes and labels are paired by
    // their position in two parallel name lists.
    Node* yx = layouts_[1];
    yx258_ = at<Node>(yx, "Panel_258");
    yxLuan_ = at<Node>(yx, "Panel_luan");
    yxTail_ = at<Node>(yx, "Panel_tail");
    w_.wireButton(at<Button>(yx, "Button_guizi"), [] {
        if (auto& f = hallLinks().showHelp) f(50);
    });

    auto boxesOf = [](Node* p, std::initializer_list<const char*> names) {
        std::vector<CheckBox*> out;
        for (const char* n : names) out.push_back(at<CheckBox>(p, std::string("Node_checkbox/") + n));
        return out;
    };
    auto textsOf = [](Node* p, std::initializer_list<const char*> names) {
        std::vector<Text*> out;
        for (const char* n : names) out.push_back(at<Text>(p, std::string("Node_text/") + n));
        return out;
    };
    // Wires a rounds group whose boxes get the tags 1, 2, 2: the first box takes unit 1 and each
    // later one 2. The handler ignores the tag and has the cost worked out again from the panel.
    auto rounds = [this](Node* p, std::initializer_list<const char*> names, std::initializer_list<const char*> texts) {
        auto b = std::vector<CheckBox*>();
        for (const char* n : names) b.push_back(at<CheckBox>(p, std::string("Node_checkbox/") + n));
        int unit = 1;
        for (auto* x : b) {
            if (x) x->setTag(unit);
            unit = 2;
        }
        std::vector<Text*> t;
        for (const char* n : texts) t.push_back(at<Text>(p, std::string("Node_text/") + n));
        w_.radio(b, t, [this](int) { setYangxinCost(); });
    };
    // Box and label names are passed separately because they do not always match, as with
    // CheckBox_peng and Text_pengpeng.
    auto single = [this, boxesOf, textsOf](Node* p, const char* box, const char* text) {
        w_.toggle(boxesOf(p, {box})[0], textsOf(p, {text})[0]);
    };

    rounds(yx258_, {"CheckBox_jushu8", "CheckBox_jushu12", "CheckBox_jushu16"}, {"Text_jushu8", "Text_jushu12", "Text_jushu16"});
    w_.radio(boxesOf(yx258_, {"CheckBox_ding1", "CheckBox_ding2", "CheckBox_ding3", "CheckBox_dingno"}),
          textsOf(yx258_, {"Text_ding1", "Text_ding2", "Text_ding3", "Text_dingno"}));
    w_.radio(boxesOf(yx258_, {"CheckBox_fen1", "CheckBox_fen2", "CheckBox_fen3"}), textsOf(yx258_, {"Text_fen1", "Text_fen2", "Text_fen3"}));
    single(yx258_, "CheckBox_qiuren", "Text_qiuren");
    single(yx258_, "CheckBox_gangkai", "Text_gangkai");
    single(yx258_, "CheckBox_peng", "Text_pengpeng");
    single(yx258_, "CheckBox_qidui", "Text_qidui");
    single(yx258_, "CheckBox_liangfang", "Text_liang");
    single(yx258_, "CheckBox_liangno", "Text_liangno");
    single(yx258_, "CheckBox_baopei", "Text_baopei");
    rounds(yxLuan_, {"CheckBox_ju8", "CheckBox_ju12", "CheckBox_ju16"}, {"Text_ju8", "Text_ju12", "Text_ju16"});
    w_.radio(boxesOf(yxLuan_, {"CheckBox_difen1", "CheckBox_difen2", "CheckBox_difen3"}),
          textsOf(yxLuan_, {"Text_difen1", "Text_difen2", "Text_difen3"}));
    // These two options carry the same node names in both variant panels, so one loop wires them.
    for (Node* p : {yx258_, yxLuan_}) {
        single(p, "CheckBox_ip", "Text_ip");
        single(p, "CheckBox_quemen", "Text_quemen");
    }
    single(yxTail_, "CheckBox_shaoren", "Text_4");
    single(yxTail_, "CheckBox_zhongtu", "Text_5");

    std::vector<CheckBox*> variants = boxesOf(yx, {"CheckBox_1", "CheckBox_2"});
    for (int i = 0; i < 2; ++i)
        if (variants[size_t(i)]) {
            variants[size_t(i)]->setTag(i);
            variants[size_t(i)]->setSelected(i == 0);
        }
    // Flag, ticks and visible panel are all set to the 258 variant before the radio is wired, so
    // they agree from the start.
    yxLuan_on_ = false;
    show(yx258_, true);
    show(yxLuan_, false);
    w_.radio(variants, textsOf(yx, {"Text_1", "Text_2"}), [this](int tag) {
        yxLuan_on_ = tag == 1;
        show(yx258_, !yxLuan_on_);
        show(yxLuan_, yxLuan_on_);
        setYangxinCost();
    });

    std::vector<CheckBox*> players = boxesOf(yxTail_, {"CheckBox_1", "CheckBox_2", "CheckBox_3"});
    for (int i = 0; i < 3; ++i)
        if (players[size_t(i)]) {
            players[size_t(i)]->setTag(i);
            players[size_t(i)]->setSelected(i == 0);
        }
    // Hidden until the player handler below finds the three-player type.
    setYangxinQueMen(false);
    w_.radio(players, textsOf(yxTail_, {"Text_1", "Text_2", "Text_3"}), [this](int tag) {
        // typeIndex_ belongs to the shown game. Without this test, a handler run during build()
        // would replace Huangshi's index with a Yangxin one.
        if (game_ == 1) typeIndex_ = yangxinTypeIndex(tag);
        setYangxinQueMen(yangxinTypeIndex(tag) == kYangxin3);
        setYangxinCost();
    });
}

void CreateMahjongTab::setYangxinQueMen(bool on)
{
    // Both variants are updated, so switching between them later needs no further call.
    for (Node* p : {yx258_, yxLuan_}) {
        show(at<Node>(p, "Node_checkbox/CheckBox_quemen"), on);
        show(at<Node>(p, "Node_text/Text_quemen"), on);
    }
}

void CreateMahjongTab::setYangxinCost()
{
    // Players are read from the boxes and not from typeIndex_, which may hold another game's index
    // at this point.
    int players = 0;
    for (int k = 1; k <= 3; ++k)
        if (auto* b = at<CheckBox>(yxTail_, "Node_checkbox/CheckBox_" + std::to_string(k)); b && b->isSelected()) players = k - 1;
    const int unit = yangxinCostUnit(yxLuan_on_, CreateWiring::selectionOf(yxLuan_on_ ? yxLuan_ : yx258_));
    if (game_ == 1) setCost_(unit, mahjongSeats(yangxinTypeIndex(players)));
}

RuleRead CreateMahjongTab::readYangxin(int roundIndex) const
{
    // The hall:: prefix is needed: inside the class the plain name finds this member, which hides
    // the free function.
    return hall::readYangxin(yxLuan_on_, CreateWiring::selectionOf(yxLuan_on_ ? yxLuan_ : yx258_), CreateWiring::selectionOf(yxTail_), typeIndex_,
                             roundIndex);
}

// Picks the reader from typeIndex_ alone, not from game_, so the index must be current. known is
// written on each path and must not be null.
RuleRead CreateMahjongTab::read(int roundIndex, bool* known) const
{
    *known = true;
    // 0 to 2 are the Huangshi seat counts and 3 to 5 the Yangxin types.
    if (typeIndex_ >= 0 && typeIndex_ <= 2) return readHuangshi(roundIndex);
    if (typeIndex_ == kDaye) return readDaye(roundIndex);
    if (typeIndex_ >= 3 && typeIndex_ <= 5) return readYangxin(roundIndex);
    *known = false;
    // With no reader, the caller gets a zero rule and option and its own roundIndex back.
    return RuleRead{0, roundIndex, 0};
}

}  // namespace hall
