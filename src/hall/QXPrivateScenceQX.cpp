#include "hall/QXPrivateScenceQX.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameManagerBase.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/screen/HallNavigator.h"
#include "hall/HallLinks.h"
#include "hall/QXJoinRoom.h"
#include "kit/server/CServerItem.h"
#include "kit/ui/WidgetManager.h"

using engine::Node;
using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace {

constexpr engine::Color4B kSelectedText{255, 255, 0, 255};
constexpr engine::Color4B kUnselectedText{233, 222, 255, 255};

QX::GameScreens& screens() { return QX::GameScreens::get(); }

template <class T>
T* at(const Node* parent, const std::string& path)
{
    return parent ? SceneLookups::childByPath<T>(parent, path) : nullptr;
}

void show(Node* n, bool on)
{
    if (n) n->setVisible(on);
}

void enable(Button* b, bool on)
{
    if (b) b->setEnabled(on);
}

}  // namespace

QXPrivateScenceQX::QXPrivateScenceQX() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXPrivateScenceQX");
    buildFrame();
    setVisible(false);
}

namespace {
const char* const kNamedButtons[] = {"Button_JoinPublic", "Button_GameType0", "Button_GameType1", "Button_GameType2",
                                     "Button_DismissPrivate", "Button_DismissPrivateNot"};
}  // namespace

QXPrivateScenceQX::~QXPrivateScenceQX()
{
    if (WidgetManager::hasInstance())
        for (const char* n : kNamedButtons) WidgetManager::Instance()->removeButtonCallback(n);
    if (swallow_ && engine::Engine::instance()) engine::Engine::instance()->eventDispatcher().removeEventListener(swallow_.get());
}

// ---------------------------------------------------------------------------------------------
// wiring

void QXPrivateScenceQX::on(Node* widget, Handler h)
{
    if (!widget) return;
    handlers_[widget] = std::move(h);
    if (auto* box = dynamic_cast<CheckBox*>(widget)) {
        box->addEventListener([this, widget](engine::Ref*, CheckBox::EventType) {
            auto it = handlers_.find(widget);
            if (it != handlers_.end()) it->second();
        });
    } else if (auto* w = dynamic_cast<engine::ui::Widget*>(widget)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([this, widget](engine::Ref*) {
            auto it = handlers_.find(widget);
            if (it != handlers_.end()) it->second();
        });
    }
}

void QXPrivateScenceQX::touch(Node* widget)
{
    auto it = handlers_.find(widget);
    if (it == handlers_.end()) return;
    if (auto* box = dynamic_cast<CheckBox*>(widget)) box->setSelected(!box->isSelected());
    Handler h = it->second;  // the handler may rewire
    h();
}

void QXPrivateScenceQX::wireButton(Node* button, Handler h)
{
    on(button, [this, h = std::move(h)] {
        playButton();
        h();
    });
}

void QXPrivateScenceQX::playButton() { screens().playButtonSound(); }

void QXPrivateScenceQX::colourTexts(const std::vector<CheckBox*>& boxes, const std::vector<Text*>& texts)
{
    for (size_t i = 0; i < boxes.size() && i < texts.size(); ++i)
        if (texts[i]) texts[i]->setTextColor(boxes[i] && boxes[i]->isSelected() ? kSelectedText : kUnselectedText);
}

void QXPrivateScenceQX::radio(std::vector<CheckBox*> boxes, std::vector<Text*> texts, std::function<void(int)> chosen)
{
    texts.resize(boxes.size(), nullptr);
    auto choose = [this, boxes, texts, chosen](int i) {
        playButton();
        for (size_t k = 0; k < boxes.size(); ++k)
            if (boxes[k]) boxes[k]->setSelected(int(k) == i);
        colourTexts(boxes, texts);
        if (chosen && boxes[size_t(i)]) chosen(boxes[size_t(i)]->getTag());
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        on(boxes[i], [choose, i] { choose(int(i)); });
        on(texts[i], [choose, i] { choose(int(i)); });
    }
    colourTexts(boxes, texts);
    if (chosen)
        for (auto* b : boxes)
            if (b && b->isSelected()) chosen(b->getTag());
}

void QXPrivateScenceQX::toggle(CheckBox* box, Text* text, Handler changed)
{
    if (!box) return;
    auto colour = [box, text] {
        if (text) text->setTextColor(box->isSelected() ? kSelectedText : kUnselectedText);
    };
    on(box, [this, colour, changed] {
        playButton();
        colour();
        if (changed) changed();
    });
    on(text, [this, box, colour, changed] {
        playButton();
        box->setSelected(!box->isSelected());
        colour();
        if (changed) changed();
    });
    colour();
}

QXPrivateScenceQX::Numbered QXPrivateScenceQX::numbered(Node* panel, int count)
{
    Numbered n;
    n.panel = panel;
    n.box.assign(size_t(count) + 1, nullptr);
    n.text.assign(size_t(count) + 1, nullptr);
    for (int k = 1; k <= count && panel; ++k) {
        n.box[size_t(k)] = at<CheckBox>(panel, "Node_checkbox/CheckBox_" + std::to_string(k));
        n.text[size_t(k)] = at<Text>(panel, "Node_text/Text_" + std::to_string(k));
        if (n.box[size_t(k)]) n.box[size_t(k)]->setTag(k - 1);
        if (n.text[size_t(k)]) n.text[size_t(k)]->setTag(k - 1);
    }
    return n;
}

hall::Selection QXPrivateScenceQX::selectionOf(Node* panel) const
{
    return [panel](std::string_view name) {
        auto* b = panel ? SceneLookups::childByPath<CheckBox>(panel, "Node_checkbox/" + std::string(name)) : nullptr;
        return b && b->isSelected();
    };
}

std::vector<CheckBox*> QXPrivateScenceQX::pick(const Numbered& n, std::initializer_list<int> ks) const
{
    std::vector<CheckBox*> out;
    for (int k : ks) out.push_back(size_t(k) < n.box.size() ? n.box[size_t(k)] : nullptr);
    return out;
}

std::vector<Text*> QXPrivateScenceQX::pickText(const Numbered& n, std::initializer_list<int> ks) const
{
    std::vector<Text*> out;
    for (int k : ks) out.push_back(size_t(k) < n.text.size() ? n.text[size_t(k)] : nullptr);
    return out;
}

// ---------------------------------------------------------------------------------------------
// frame

void QXPrivateScenceQX::buildFrame()
{
    root_ = sceneRoot();
    Node* bg = at<Node>(root_, "Image_bg");
    wireButton(at<Button>(bg, "Button_exit"), [this] {
        hideAll();
        if (auto& f = hall::hallLinks().refreshHomeRoomList) f();
    });

    for (int t = 0; t < 4; ++t) {
        // Not every scene offers every pay type: look them up quietly.
        CheckBox* box = nullptr;
        for (const auto& c : root_->getChildren())
            if (c->getName() == "CheckBox_" + std::to_string(t)) box = dynamic_cast<CheckBox*>(c.get());
        payBoxes_[size_t(t)] = box;
        if (!box) continue;
        box->setTag(t);
        on(box, [this, t] { onPayBox(t); });
    }
    // The pay type in effect is 1: the box shown selected must say so, whatever the file selects.
    payType_ = 1;
    for (int t = 0; t < 4; ++t)
        if (payBoxes_[size_t(t)]) payBoxes_[size_t(t)]->setSelected(t == payType_);

    // Named callbacks the scene files of the tables may name.
    auto* wm = WidgetManager::Instance();
    // Named so that a scene file binding them finds a callback; the panel's own tabs do their work.
    for (int i = 0; i < 4; ++i) wm->addButtonCallback(kNamedButtons[i], [](engine::Ref*, const engine::SceneUserInfo*) {});
    wm->addButtonCallback("Button_DismissPrivate", [this](engine::Ref* s, const engine::SceneUserInfo*) { Button_DismissPrivate(s); });
    wm->addButtonCallback("Button_DismissPrivateNot",
                          [this](engine::Ref* s, const engine::SceneUserInfo*) { Button_DismissPrivateNot(s); });

    Button* create = at<Button>(root_, "Button_create");
    gold_ = at<Text>(create, "Text_gold");
    on(create, [this] { OnBtnCreateRoom(nullptr, payType_); });

    tabLayouts_ = {at<Node>(bg, "FileNode_1"), at<Node>(bg, "FileNode_2"), at<Node>(bg, "FileNode_3")};
    show(tabLayouts_[0], true);
    show(tabLayouts_[1], false);
    show(tabLayouts_[2], false);
    tabs_ = {at<Button>(root_, "Button_1"), at<Button>(root_, "Button_2"), at<Button>(root_, "Button_3")};
    enable(tabs_[0], false);
    wireButton(tabs_[0], [this] { showMaJiang(); });
    wireButton(tabs_[1], [this] { showPuke(); });
    wireButton(tabs_[2], [this] { showZiPai(); });
}

void QXPrivateScenceQX::onPayBox(int tag)
{
    playButton();
    CheckBox* box = payBoxes_[size_t(tag)];
    if (!box->isSelected()) {
        box->setSelected(true);  // a pay type cannot be cleared
        return;
    }
    payType_ = tag;
    for (int t = 0; t < 4; ++t)
        if (t != tag && payBoxes_[size_t(t)]) payBoxes_[size_t(t)]->setSelected(false);
    refreshCustGold();
}

void QXPrivateScenceQX::setCreateRoomText(int unit, int seats)
{
    costUnit_ = unit;
    costSeats_ = seats;
    refreshCustGold();
}

void QXPrivateScenceQX::refreshCustGold()
{
    if (gold_) gold_->setString(std::to_string(hall::costLabel(costUnit_, costSeats_, payType_)));
}

std::string QXPrivateScenceQX::costText() const { return gold_ ? gold_->getString() : std::string(); }

// ---------------------------------------------------------------------------------------------
// showing

void QXPrivateScenceQX::Button_Show_Create_Private()
{
    screens().resetTopMessages();
    if (!screens().isNetWorkVisible(true)) return;
    const int serverId = UserInfo::Instance()->getPrivateInGameServerID();
    if (serverId < 1) {
        showCreateView();
        return;
    }
    reopen_ = true;
    UserInfo::Instance()->checkInGameServerBySeverId(serverId);
}

void QXPrivateScenceQX::showCreateView()
{
    reopen_ = false;
    UserInfo::Instance()->setPrivateInGameServerID(0);
    if (auto& f = hall::hallLinks().setHomeButtons) f();
    if (!mjBuilt_) InitMaJiangLayout();
    setRootNode();
}

void QXPrivateScenceQX::setRootNode()
{
    setVisible(true);
    auto* e = engine::Engine::instance();
    if (!e || swallow_) return;
    swallow_ = engine::EventListenerTouchOneByOne::create();
    swallow_->setSwallowTouches(true);
    swallow_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    e->eventDispatcher().addEventListenerWithSceneGraphPriority(swallow_, this);
}

void QXPrivateScenceQX::hideAll()
{
    QX::ScenePanel::hideAll();
    if (swallow_ && engine::Engine::instance()) engine::Engine::instance()->eventDispatcher().removeEventListener(swallow_.get());
    swallow_.reset();
}

int QXPrivateScenceQX::showCreateJoinView()
{
    if (auto* gm = QX::GameManagerBase::get(); gm && gm->IsInGame()) return 0;
    if (reopen_) {
        UserInfo::Instance()->handleRoomLeave();
        showCreateView();
        return 1;
    }
    if (QXJoinRoom::hasInstance() && QXJoinRoom::Instance()->getisJoinChecking()) {
        UserInfo::Instance()->handleRoomLeave();
        QXJoinRoom::Instance()->showJoinView();
        return 2;
    }
    return 0;
}

void QXPrivateScenceQX::setCheckStateFalse()
{
    reopen_ = false;
    if (QXJoinRoom::hasInstance()) QXJoinRoom::Instance()->setisJoinChecking(false);
}

// ---------------------------------------------------------------------------------------------
// tabs

void QXPrivateScenceQX::showMaJiang()
{
    for (int i = 0; i < 3; ++i) {
        enable(tabs_[size_t(i)], i != 0);
        show(tabLayouts_[size_t(i)], i == 0);
    }
    if (!mjBuilt_) InitMaJiangLayout();
    setMajiangGuize(mjGame_);
}

void QXPrivateScenceQX::showPuke()
{
    for (int i = 0; i < 3; ++i) {
        enable(tabs_[size_t(i)], i != 1);
        show(tabLayouts_[size_t(i)], i == 1);
    }
    if (!pokerBuilt_) initPukeLayout();
    choosePoker(poker_);
}

void QXPrivateScenceQX::showZiPai()
{
    for (int i = 0; i < 3; ++i) {
        enable(tabs_[size_t(i)], i != 2);
        show(tabLayouts_[size_t(i)], i == 2);
    }
    if (!zipaiLayouts_[0] || !zipaiLayouts_[1]) initZipaiLayout();
    chooseZipai(zipaiDaye_);
}

void QXPrivateScenceQX::initPukeLayout()
{
    pokerBuilt_ = true;
    pokerAll_ = at<Node>(tabLayouts_[1], "Panel_All");
    auto* list = at<engine::ui::ListView>(pokerAll_, "Panel_4/ListView_item");
    if (list) list->setScrollBarEnabled(false);
    for (int i = 1; i <= 5; ++i) {
        pokerButtons_[size_t(i)] = list ? SceneLookups::descendant<Button>(list, "Button_" + std::to_string(i + 1)) : nullptr;
        pokerLayouts_[size_t(i)] = at<Node>(pokerAll_, "nn_layout_" + std::to_string(i));
        if (pokerButtons_[size_t(i)]) pokerButtons_[size_t(i)]->setTag(i);
        wireButton(pokerButtons_[size_t(i)], [this, i] { choosePoker(i); });
    }
}

void QXPrivateScenceQX::choosePoker(int index)
{
    poker_ = index;
    for (int i = 1; i <= 5; ++i) {
        enable(pokerButtons_[size_t(i)], i != index);
        show(pokerLayouts_[size_t(i)], i == index);
    }
    // Until the poker rule readers land, the cost is that of the shortest room.
    setCreateRoomText(1, pokerKind() == 226 ? 5 : (pokerKind() == 217 || pokerKind() == 251) ? 4 : 3);
}

int QXPrivateScenceQX::pokerKind() const
{
    switch (poker_) {
    case 1: return 217;
    case 2: return 251;
    case 3: return 226;
    case 4: return 211;
    case 5: return 28;
    default: return 0;
    }
}

void QXPrivateScenceQX::initZipaiLayout()
{
    Node* tab = tabLayouts_[2];
    zipaiLayouts_[0] = at<Node>(tab, "Panel_zipai/paohuzi_layout");
    zipaiLayouts_[1] = at<Node>(tab, "Panel_zipai/dayezipai_layout");
    auto* list = at<engine::ui::ListView>(tab, "Panel_zipai/Panel_zipai_btns/ListView_item");
    if (list) list->setScrollBarEnabled(false);
    zipaiButtons_[0] = list ? SceneLookups::descendant<Button>(list, "Button_paohuzi") : nullptr;
    zipaiButtons_[1] = list ? SceneLookups::descendant<Button>(list, "Button_dayezipai") : nullptr;
    wireButton(zipaiButtons_[0], [this] { chooseZipai(false); });
    wireButton(zipaiButtons_[1], [this] { chooseZipai(true); });
}

void QXPrivateScenceQX::chooseZipai(bool daye)
{
    zipaiDaye_ = daye;
    show(zipaiLayouts_[0], !daye);
    show(zipaiLayouts_[1], daye);
    enable(zipaiButtons_[0], daye);
    enable(zipaiButtons_[1], !daye);
    setCreateRoomText(1, 3);
}

// ---------------------------------------------------------------------------------------------
// mahjong tab

void QXPrivateScenceQX::InitMaJiangLayout()
{
    if (mjBuilt_) return;
    mjBuilt_ = true;
    Node* tab = tabLayouts_[0];
    Node* list = at<Node>(tab, "Panel_1/Panel_4/ListView_item");
    if (auto* lv = dynamic_cast<engine::ui::ListView*>(list)) {
        lv->setScrollBarEnabled(false);
        engine::Size s = lv->getInnerContainerSize();
        lv->setInnerContainerSize(engine::Size(s.width, s.height + 100));
    }
    show(at<Node>(tab, "Panel_1/Panel_4/Image_2"), false);
    for (int i = 0; i < 3; ++i) {
        mjButtons_[size_t(i)] = list ? SceneLookups::descendant<Button>(list, "Button_" + std::to_string(i + 1)) : nullptr;
        if (mjButtons_[size_t(i)]) mjButtons_[size_t(i)]->setTag(i);
        Button* b = mjButtons_[size_t(i)];
        wireButton(b, [this, b] { OnBtnMajiangItems(b); });
    }
    mjLayouts_ = {at<Node>(tab, "Panel_1/huangshi_layout"), at<Node>(tab, "Panel_1/yangxin_layout"),
                  at<Node>(tab, "Panel_1/daye_layout")};
    InitHuangShiCheck();
    initDaYeCheck();
    initYangxinCheck();
    OnBtnMajiangItems(mjButtons_[0]);
}

void QXPrivateScenceQX::OnBtnMajiangItems(Node* sender)
{
    const int tag = sender ? sender->getTag() : 0;
    if (tag < 0 || tag > 2) return;
    mjGame_ = tag;
    for (int i = 0; i < 3; ++i) {
        enable(mjButtons_[size_t(i)], i != tag);
        show(mjLayouts_[size_t(i)], i == tag);
    }
    if (tag == 1) {
        show(yx258_, !yxLuan_on_);
        show(yxLuan_, yxLuan_on_);
        setYangxinZuanshi();
    }
    setMajiangGuize(tag);
}

void QXPrivateScenceQX::setMajiangGuize(int tag)
{
    if (tag == 0) {
        int players = 0;
        for (int k = 1; k <= 3; ++k)
            if (size_t(k) < hsTail_.box.size() && hsTail_.box[size_t(k)] && hsTail_.box[size_t(k)]->isSelected()) players = k - 1;
        m_cbGameTypeIdex = hall::huangshiTypeIndex(players);
        checkHuangshiCost();
    } else if (tag == 1) {
        int players = 0;
        for (int k = 1; k <= 3; ++k)
            if (auto* b = at<CheckBox>(yxTail_, "Node_checkbox/CheckBox_" + std::to_string(k)); b && b->isSelected())
                players = k - 1;
        m_cbGameTypeIdex = hall::yangxinTypeIndex(players);
        setYangxinZuanshi();
    } else if (tag == 2) {
        m_cbGameTypeIdex = hall::kDaye;
        checkDaYeCheckBack();
    }
}

// --- Huangshi ---

void QXPrivateScenceQX::InitHuangShiCheck()
{
    Node* hs = mjLayouts_[0];
    hsTop_ = numbered(at<Node>(hs, "Panel_top"), 2);
    hsFacai_ = numbered(at<Node>(hs, "Panel_1"), 14);
    hsHongzhong_ = numbered(at<Node>(hs, "Panel_2"), 16);
    hsTail_ = numbered(at<Node>(hs, "Panel_tail"), 3);
    wireButton(at<Button>(hs, "Panel_top/Button_issues"), [] {
        if (auto& f = hall::hallLinks().showHelp) f(10);
    });

    auto cost = [this](int) { checkHuangshiCost(); };
    Numbered* fc = &hsFacai_;
    Numbered* hz = &hsHongzhong_;
    radio(pick(*fc, {1, 2, 3}), pickText(*fc, {1, 2, 3}), cost);
    radio(pick(*fc, {4, 5, 6}), pickText(*fc, {4, 5, 6}));
    radio(pick(*fc, {7, 8, 13, 14}), pickText(*fc, {7, 8, 13, 14}));
    for (int k : {9, 10, 11, 12}) toggle(fc->box[size_t(k)], fc->text[size_t(k)]);

    radio(pick(*hz, {1, 2, 3}), pickText(*hz, {1, 2, 3}), cost);
    radio(pick(*hz, {4, 5, 6}), pickText(*hz, {4, 5, 6}), [this](int tag) { setHongzhongPointTexts(tag + 1); });
    radio(pick(*hz, {11, 12}), pickText(*hz, {11, 12}));
    radio(pick(*hz, {7, 8, 15, 16}), pickText(*hz, {7, 8, 15, 16}));
    for (int k : {9, 10, 13, 14}) toggle(hz->box[size_t(k)], hz->text[size_t(k)]);

    // Variant and players: the handlers run once here for the boxes the file selects, so the
    // defaults are set by hand first.
    for (int k = 1; k <= 2; ++k)
        if (hsTop_.box[size_t(k)]) hsTop_.box[size_t(k)]->setSelected(k == 1);
    for (int k = 1; k <= 3; ++k)
        if (hsTail_.box[size_t(k)]) hsTail_.box[size_t(k)]->setSelected(k == 1);
    showEightOrZeroCanHu(false);
    radio(pick(hsTop_, {1, 2}), pickText(hsTop_, {1, 2}), [this](int tag) { chooseHuangshiVariant(tag); });
    radio(pick(hsTail_, {1, 2, 3}), pickText(hsTail_, {1, 2, 3}), [this](int tag) { chooseHuangshiPlayers(tag); });
}

void QXPrivateScenceQX::chooseHuangshiVariant(int variant)
{
    hsVariant_ = variant == 1 ? 1 : 0;
    show(hsFacai_.panel, hsVariant_ == 0);
    show(hsHongzhong_.panel, hsVariant_ == 1);
    Numbered& n = hsVariant_ == 0 ? hsFacai_ : hsHongzhong_;
    std::vector<CheckBox*> b(n.box.begin() + 1, n.box.begin() + std::min<size_t>(10, n.box.size()));
    std::vector<Text*> t(n.text.begin() + 1, n.text.begin() + std::min<size_t>(10, n.text.size()));
    colourTexts(b, t);
    // The three-seat box belongs to the chosen variant.
    const bool three = m_cbGameTypeIdex == hall::kHuangshi3;
    show(hsFacai_.box[12], three && hsVariant_ == 0);
    show(hsFacai_.text[12], three && hsVariant_ == 0);
    show(hsHongzhong_.box[14], three && hsVariant_ == 1);
    show(hsHongzhong_.text[14], three && hsVariant_ == 1);
    checkHuangshiCost();
}

void QXPrivateScenceQX::chooseHuangshiPlayers(int tag)
{
    m_cbGameTypeIdex = hall::huangshiTypeIndex(tag);
    const bool three = m_cbGameTypeIdex == hall::kHuangshi3;
    showEightOrZeroCanHu(m_cbGameTypeIdex != hall::kHuangshi4);
    show(hsFacai_.box[12], three && hsVariant_ == 0);
    show(hsFacai_.text[12], three && hsVariant_ == 0);
    show(hsHongzhong_.box[14], three && hsVariant_ == 1);
    show(hsHongzhong_.text[14], three && hsVariant_ == 1);
    checkHuangshiCost();
}

void QXPrivateScenceQX::showEightOrZeroCanHu(bool on)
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
    for (int k : {8, 13, 14}) set(hsFacai_.box[size_t(k)], false);
    set(hsHongzhong_.box[7], true);
    for (int k : {8, 15, 16}) set(hsHongzhong_.box[size_t(k)], false);
    colourTexts(pick(hsFacai_, {7, 8, 13, 14}), pickText(hsFacai_, {7, 8, 13, 14}));
    colourTexts(pick(hsHongzhong_, {7, 8, 15, 16}), pickText(hsHongzhong_, {7, 8, 15, 16}));
}

void QXPrivateScenceQX::checkHuangshiCost()
{
    if (mjGame_ != 0) return;  // the label belongs to the shown game
    const Numbered& n = hsVariant_ == 0 ? hsFacai_ : hsHongzhong_;
    setCreateRoomText(hall::numberedCostUnit(selectionOf(n.panel)), hall::mahjongSeats(m_cbGameTypeIdex));
}

void QXPrivateScenceQX::setHongzhongPointTexts(int box)
{
    static const char* const kTexts[][2] = {{"0.25分", "0.5分"}, {"0.5分", "1分"}, {"1分", "2分"}};
    if (box < 4 || box > 6) return;
    for (int i = 0; i < 2; ++i)
        if (auto* t = hsHongzhong_.text[size_t(11 + i)]) t->setString(kTexts[box - 4][i]);
}

hall::RuleRead QXPrivateScenceQX::readHuangshi() const
{
    if (hsVariant_ == 0) return hall::readFacai(selectionOf(hsFacai_.panel), m_cbGameTypeIdex, m_iPlayCoutIdex);
    return hall::readHongzhong(selectionOf(hsHongzhong_.panel), m_cbGameTypeIdex, m_iPlayCoutIdex);
}

// --- Daye ---

void QXPrivateScenceQX::initDaYeCheck()
{
    Node* dy = mjLayouts_[2];
    Node* top = at<Node>(dy, "top_bg");
    dyPanels_[0] = numbered(at<Node>(dy, "Panel_1"), 10);
    dyPanels_[1] = numbered(at<Node>(dy, "Panel_2"), 14);
    wireButton(at<Button>(top, "Button_7"), [] {
        if (auto& f = hall::hallLinks().showHelp) f(30);
    });
    auto cost = [this](int) { checkDaYeCheckBack(); };
    for (int p = 0; p < 2; ++p) {
        Numbered& n = dyPanels_[p];
        radio(pick(n, {1, 2, 3}), pickText(n, {1, 2, 3}), cost);
    }
    Numbered& d0 = dyPanels_[0];
    radio(pick(d0, {4, 5}), pickText(d0, {4, 5}));
    radio(pick(d0, {6, 7, 8}), pickText(d0, {6, 7, 8}));
    toggle(d0.box[9], d0.text[9]);
    toggle(d0.box[10], d0.text[10]);
    Numbered& d1 = dyPanels_[1];
    radio(pick(d1, {4, 5}), pickText(d1, {4, 5}));
    radio(pick(d1, {6, 7, 8}), pickText(d1, {6, 7, 8}), [this](int tag) { setDayePointTexts(tag + 1); });
    radio(pick(d1, {9, 10}), pickText(d1, {9, 10}));
    for (int k : {11, 12, 13, 14}) toggle(d1.box[size_t(k)], d1.text[size_t(k)]);

    std::vector<CheckBox*> types = {at<CheckBox>(top, "CheckBox_0"), at<CheckBox>(top, "CheckBox_1")};
    std::vector<Text*> typeTexts = {at<Text>(top, "Text_1"), at<Text>(top, "Text_2")};
    dyType_ = types[1] && types[1]->isSelected() && !(types[0] && types[0]->isSelected()) ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        if (types[size_t(i)]) {
            types[size_t(i)]->setTag(i);
            types[size_t(i)]->setSelected(i == dyType_);
        }
    }
    show(dyPanels_[0].panel, dyType_ == 0);
    show(dyPanels_[1].panel, dyType_ == 1);
    radio(types, typeTexts, [this](int tag) {
        dyType_ = tag == 1 ? 1 : 0;
        show(dyPanels_[0].panel, dyType_ == 0);
        show(dyPanels_[1].panel, dyType_ == 1);
        checkDaYeCheckBack();
    });
}

void QXPrivateScenceQX::checkDaYeCheckBack()
{
    if (mjGame_ != 2) return;
    setCreateRoomText(hall::numberedCostUnit(selectionOf(dyPanels_[dyType_].panel)), hall::mahjongSeats(hall::kDaye));
}

void QXPrivateScenceQX::setDayePointTexts(int box)
{
    static const char* const kTexts[][2] = {{"1分", "2分"}, {"0.5分", "1分"}, {"0.25分", "0.5分"}};
    if (box < 6 || box > 8) return;
    for (int i = 0; i < 2; ++i)
        if (auto* t = dyPanels_[1].text[size_t(9 + i)]) t->setString(kTexts[box - 6][i]);
}

hall::RuleRead QXPrivateScenceQX::readDaye() const
{
    if (dyType_ == 0) return hall::readDaye0(selectionOf(dyPanels_[0].panel), m_iPlayCoutIdex);
    return hall::readDaye1(selectionOf(dyPanels_[1].panel), m_iPlayCoutIdex);
}

// --- Yangxin ---

void QXPrivateScenceQX::initYangxinCheck()
{
    Node* yx = mjLayouts_[1];
    yx258_ = at<Node>(yx, "Panel_258");
    yxLuan_ = at<Node>(yx, "Panel_luan");
    yxTail_ = at<Node>(yx, "Panel_tail");
    wireButton(at<Button>(yx, "Button_guizi"), [] {
        if (auto& f = hall::hallLinks().showHelp) f(50);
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
        radio(b, t, [this](int) { setYangxinZuanshi(); });
    };
    auto single = [this, boxesOf, textsOf](Node* p, const char* box, const char* text) {
        toggle(boxesOf(p, {box})[0], textsOf(p, {text})[0]);
    };

    rounds(yx258_, {"CheckBox_jushu8", "CheckBox_jushu12", "CheckBox_jushu16"}, {"Text_jushu8", "Text_jushu12", "Text_jushu16"});
    radio(boxesOf(yx258_, {"CheckBox_ding1", "CheckBox_ding2", "CheckBox_ding3", "CheckBox_dingno"}),
          textsOf(yx258_, {"Text_ding1", "Text_ding2", "Text_ding3", "Text_dingno"}));
    radio(boxesOf(yx258_, {"CheckBox_fen1", "CheckBox_fen2", "CheckBox_fen3"}), textsOf(yx258_, {"Text_fen1", "Text_fen2", "Text_fen3"}));
    single(yx258_, "CheckBox_qiuren", "Text_qiuren");
    single(yx258_, "CheckBox_gangkai", "Text_gangkai");
    single(yx258_, "CheckBox_peng", "Text_pengpeng");
    single(yx258_, "CheckBox_qidui", "Text_qidui");
    single(yx258_, "CheckBox_liangfang", "Text_liang");
    single(yx258_, "CheckBox_liangno", "Text_liangno");
    single(yx258_, "CheckBox_baopei", "Text_baopei");
    rounds(yxLuan_, {"CheckBox_ju8", "CheckBox_ju12", "CheckBox_ju16"}, {"Text_ju8", "Text_ju12", "Text_ju16"});
    radio(boxesOf(yxLuan_, {"CheckBox_difen1", "CheckBox_difen2", "CheckBox_difen3"}),
          textsOf(yxLuan_, {"Text_difen1", "Text_difen2", "Text_difen3"}));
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
    yxLuan_on_ = false;
    show(yx258_, true);
    show(yxLuan_, false);
    radio(variants, textsOf(yx, {"Text_1", "Text_2"}), [this](int tag) {
        yxLuan_on_ = tag == 1;
        show(yx258_, !yxLuan_on_);
        show(yxLuan_, yxLuan_on_);
        setYangxinZuanshi();
    });

    std::vector<CheckBox*> players = boxesOf(yxTail_, {"CheckBox_1", "CheckBox_2", "CheckBox_3"});
    for (int i = 0; i < 3; ++i)
        if (players[size_t(i)]) {
            players[size_t(i)]->setTag(i);
            players[size_t(i)]->setSelected(i == 0);
        }
    setYangxinQueMen(false);
    radio(players, textsOf(yxTail_, {"Text_1", "Text_2", "Text_3"}), [this](int tag) {
        if (mjGame_ == 1) m_cbGameTypeIdex = hall::yangxinTypeIndex(tag);
        setYangxinQueMen(hall::yangxinTypeIndex(tag) == hall::kYangxin3);
        setYangxinZuanshi();
    });
}

void QXPrivateScenceQX::setYangxinQueMen(bool on)
{
    for (Node* p : {yx258_, yxLuan_}) {
        show(at<Node>(p, "Node_checkbox/CheckBox_quemen"), on);
        show(at<Node>(p, "Node_text/Text_quemen"), on);
    }
}

void QXPrivateScenceQX::setYangxinZuanshi()
{
    int players = 0;
    for (int k = 1; k <= 3; ++k)
        if (auto* b = at<CheckBox>(yxTail_, "Node_checkbox/CheckBox_" + std::to_string(k)); b && b->isSelected()) players = k - 1;
    const int unit = hall::yangxinCostUnit(yxLuan_on_, selectionOf(yxLuan_on_ ? yxLuan_ : yx258_));
    if (mjGame_ == 1) setCreateRoomText(unit, hall::mahjongSeats(hall::yangxinTypeIndex(players)));
}

hall::RuleRead QXPrivateScenceQX::readYangxin() const
{
    return hall::readYangxin(yxLuan_on_, selectionOf(yxLuan_on_ ? yxLuan_ : yx258_), selectionOf(yxTail_), m_cbGameTypeIdex,
                             m_iPlayCoutIdex);
}

// ---------------------------------------------------------------------------------------------
// create

bool QXPrivateScenceQX::connectionPending() const
{
    auto* gm = QX::GameManagerBase::get();
    if (!gm || !gm->connection()) return false;
    const int s = gm->connection()->GetServiceStatus();
    return s == CServerItem::SERVICE_STATUS_LINKING || s == CServerItem::SERVICE_STATUS_LOGON;
}

void QXPrivateScenceQX::OnBtnCreateRoom(engine::Ref*, int payType)
{
    if (payType == 2) {
        auto& may = hall::hallLinks().mayCreateForOthers;
        if (!may || !may()) {
            screens().topMessageScript("PrivateTxt2");
            return;
        }
    }
    playButton();
    // A second press while the first connection is still on its way would replace the pending
    // record under it and hide its loading view: it is ignored.
    if (connectionPending()) {
        QX::QXLog::logInfo("QXPrivateScenceQX::OnBtnCreateRoom ignored: a connection is pending");
        return;
    }
    screens().resetTopMessages();
    m_dwPlayRule = 0;

    int kind = 0;
    hall::RuleRead read{0, m_iPlayCoutIdex, option_};
    bool haveReader = true;
    if (tabLayouts_[0] && tabLayouts_[0]->isVisible()) {
        if (m_cbGameTypeIdex >= 0 && m_cbGameTypeIdex <= 2) {
            read = readHuangshi();
        } else if (m_cbGameTypeIdex == hall::kDaye) {
            read = readDaye();
        } else if (m_cbGameTypeIdex >= 3 && m_cbGameTypeIdex <= 5) {
            read = readYangxin();
        } else {
            haveReader = false;
        }
        kind = haveReader ? hall::mahjongKind(m_cbGameTypeIdex) : 0;
    } else if (tabLayouts_[1] && tabLayouts_[1]->isVisible()) {
        // Until the poker and zipai readers land, these tabs create their shortest room, the one
        // their cost label shows.
        read.option = 0;
        read.roundIndex = 0;
        kind = pokerKind();
    } else {
        read.roundIndex = 1;
        kind = zipaiDaye_ ? 417 : 415;
    }
    m_dwPlayRule = read.rule;
    m_iPlayCoutIdex = read.roundIndex;
    option_ = read.option;

    const CMD_GR_Create_Private record = hall::makeCreateRecord(m_iPlayCoutIdex, m_cbGameTypeIdex, payType, option_, m_dwPlayRule);
    const int64_t need = GetNeedZuan(kind, payType);
    if (need > UserInfo::Instance()->getUserInsure()) {
        if (auto& f = hall::hallLinks().showCannotCreate)
            f();
        else
            QX::HallNavigator::get().ShowPromptchuangjian();
        return;
    }
    auto logCreate = [&] {
        engine::log("igameID==%d~m_cbGameTypeIdex==%d~m_dwPlayRule==%d~m_iPlayCoutIdex==%d~byPayType==%d", kind,
                    m_cbGameTypeIdex, int(m_dwPlayRule), m_iPlayCoutIdex, payType);
    };
    if (screens().isNetWorkVisible(true)) {
        UserInfo::Instance()->printTime("QXPrivateScenceQX OnBtnCreateRoom");
        ++createsStarted_;
        CServerItem* linked = payType == 2 ? ConnectAndCreateDaiRenGVByKindID(kind, record)
                                           : ConnectAndCreatePrivateByKindID(kind, record);
        if (!linked) {
            logCreate();
            screens().hideLoadingView();
            screens().getServerRoomList(false);
        }
    }
    logCreate();
}
