// The mahjong table's top bar (room number and its rule lines, rounds, clock and battery), the
// fewer-players agreement, the seats' offline, owner and kick marks, and the player card.

#include "games/mahjong/view/QXMJGameScence.h"

#include <cstdio>

#include "device/DeviceBridge.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/Log.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/game/GameScreens.h"
#include "framework/popup/PopPlayerCard.h"
#include "games/mahjong/model/QXMJRules.h"
#include "games/mahjong/protocol/QXMJProtocol.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/TimeText.h"

namespace QXMJ {

using engine::Node;
using engine::SceneLookups;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace {

// The 1 is unsigned so that the shift into the top bit of 32 is well defined.
constexpr uint32_t kFewerPlayersBit = 1u << 31;
constexpr const char* kShaorenFile = "GameQXMJ/Games/newimage/ShaorenQipaoNode.csb";

// Turns touch on, so that a text or a picture answers a tap like a button. The widget keeps fn, so
// whatever fn captures must live as long as the widget can be tapped.
void listen(Node* parent, const char* name, std::function<void()> fn)
{
    auto* w = SceneLookups::descendant<engine::ui::Widget>(parent, name);
    if (!w) return;
    w->setTouchEnabled(true);
    w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// The top bar's buttons click as they are tapped.
void listenBar(Node* parent, const char* name, std::function<void()> fn)
{
    listen(parent, name, [fn = std::move(fn)] {
        SoundFun::Instance()->playButtonEffect();
        fn();
    });
}

}  // namespace

// Wires the bar, the agreement panel and the seats' heads. It must run before setRoomTextInfo,
// which writes nothing until roomLine_ is set here.
void QXMJGameScence::initRoomBar()
{
    Node* root = root_.get();
    if (auto* lines = SceneLookups::child(root, "Image_roominfo")) {
        // The template is kept apart: the panel's children are its lines.
        if (auto* t = SceneLookups::child<Text>(lines, "Text_1")) {
            // Held in roomLine_ first and taken off the panel second: setRoomTextInfo empties the
            // panel, and a template left inside would go with the old lines.
            roomLine_ = t;
            t->removeFromParent();
        }
        listenBar(root, "Panel_FangHao", [lines] { lines->setVisible(!lines->isVisible()); });
    }
    // The drop-down opens from its button and closes on a tap anywhere on it.
    if (Node* menu = SceneLookups::child(root, "Image_array")) {
        listenBar(root, "Button_down", [menu] { menu->setVisible(true); });
        listenBar(root, "Image_array", [menu] { menu->setVisible(false); });
    }
    listenBar(root, "Button_reconnect", [this] { RefreshGame(); });
    listenBar(root, "Button_guize", [this] { openHelp(); });
    if (Node* panel = SceneLookups::child(root, "Image_renshuChoose")) {
        for (const char* box : {"CheckBox_2ren", "CheckBox_que"}) {
            auto* b = SceneLookups::child<CheckBox>(panel, box);
            if (!b) continue;
            const bool que = std::string(box) == "CheckBox_que";
            b->addEventListener([this, que](engine::Ref*, CheckBox::EventType) { agreeBoxChanged(que); });
        }
        // A tap on a label is a tap on its box: it flips it and sends as the box does.
        for (auto [label, box] : {std::pair{"Text_tips2", "CheckBox_2ren"}, std::pair{"Text_QueTips", "CheckBox_que"}}) {
            auto* b = SceneLookups::child<CheckBox>(panel, box);
            // The kind of box is settled now and captured as a bool. A hidden or absent box
            // ignores the tap on its label; otherwise the new tick is set before agreeBoxChanged,
            // which reads the boxes to build its record.
            listen(panel, label, [this, b, que = std::string(box) == "CheckBox_que"] {
                if (!b || !b->isVisible()) return;
                b->setSelected(!b->isSelected());
                agreeBoxChanged(que);
            });
        }
    }
    // The listeners keep the view, not the player. Who sits there is looked up at the tap, so one
    // listener serves everyone who takes the seat later, and an empty seat does nothing.
    for (int v = 0; v < kMaxChairs; ++v) {
        Node* head = seats_[v].head;
        listen(head, "ButtonPlayerHeadClick", [this, v] {
            if (GamePlayer* p = getPlayerByChairID(chairAt(v)); p && !replay_) ButtonPlayerHeadClick(p->GetUserID());
        });
        listen(head, "ButtonUserGetOut", [this, v] {
            if (GamePlayer* p = getPlayerByChairID(chairAt(v))) ButtonGetOutUser(p->GetUserID());
        });
    }
}

// Replaces all rule lines with clones of the template and fits the panel's height to their number.
// An empty list clears the panel and leaves its size alone.
void QXMJGameScence::setRoomTextInfo(const std::vector<std::string>& lines)
{
    auto* panel = SceneLookups::child<engine::ui::ImageView>(root_.get(), "Image_roominfo");
    if (!panel || !roomLine_) return;
    panel->removeAllChildren();
    if (lines.empty()) return;
    const float width = panel->getContentSize().width;
    const float height = static_cast<float>(lines.size()) * 25.0f + 20.0f;
    panel->setContentSize({width, height});
    // Three lines give a height of 3 * 25 + 20 = 95, so the first stands at 70 and the next at 45
    // and 20.
    const int y0 = static_cast<int>(height - 25.0f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto line = roomLine_->clone();
        auto* t = static_cast<Text*>(line.get());
        t->setString(lines[i]);
        t->setPosition(width / 2, static_cast<float>(y0) - 25.0f * static_cast<float>(i));
        panel->addChild(line.get());
    }
}

// Without a level, or with a negative one, the battery stays as it was last drawn.
void QXMJGameScence::ShowBattery()
{
    Node* battery = SceneLookups::descendant(root_.get(), "Image_dianchi");
    const std::optional<int> level = device::bridge().getBatteryLevel();
    if (!battery || !level || *level < 0) return;
    // Shown from the first level the phone tells.
    battery->setVisible(true);
    // Everything inside is hidden first, so that the bar of an earlier level does not stay beside
    // the new one.
    for (Node* c : battery->getChildren()) c->setVisible(false);
    // Image_3 from 41 up, Image_2 from 21 to 40, Image_1 for 20 and below.
    const char* name = *level > 40 ? "Image_3" : *level > 20 ? "Image_2" : "Image_1";
    if (Node* bar = SceneLookups::child(battery, name)) {
        // Each percent is 0.32 wide: 50 gives 16 and a full battery 32.
        bar->setContentSize({static_cast<float>(*level) * 0.32f, bar->getContentSize().height});
        // An empty battery has no bar (a framed picture keeps its corners at width 0).
        bar->setVisible(*level > 0);
    }
    if (auto* num = SceneLookups::child<Text>(battery, "Text_num")) {
        // Sixteen bytes hold the longest int with its percent sign and the closing zero.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d%%", *level);
        num->setString(buf);
        num->setVisible(true);
    }
}

void QXMJGameScence::ShowRoomInfo()
{
    ShowBattery();
    if (auto* t = SceneLookups::descendant<Text>(root_.get(), "Text_Time")) t->setString(utility::getCurrentTimeText());
}

int QXMJGameScence::helpId() const { return HelpIdOf({model_->kind(), model_->ruleWord()}); }

void QXMJGameScence::openHelp()
{
    // The child's name is the sign that the help is open: further taps do nothing until that node
    // has left the table.
    if (getChildByName("helpScene")) return;
    engine::RefPtr<Node> help = QX::GameScreens::get().createHelp(helpId());
    if (!help) return;
    help->setName("helpScene");
    addChild(help.get(), 100);
}

// --- the fewer-players agreement ---

Node* QXMJGameScence::shaorenPanel() const { return SceneLookups::child(root_.get(), "Image_renshuChoose"); }

// m is the number of players present. 2 offers the agreement alone, 3 adds the further option, and
// any other number hides the panel. Each call clears both ticks, so offerShaoren calls it only
// when the offer has to be drawn anew.
void QXMJGameScence::setShaorenModel(int m)
{
    engine::log("setShaorenModel = %d", m);
    auto* panel = static_cast<engine::ui::ImageView*>(shaorenPanel());
    if (!panel) return;
    panel->setVisible(true);
    for (const char* box : {"CheckBox_2ren", "CheckBox_que"})
        if (auto* b = SceneLookups::child<CheckBox>(panel, box)) b->setSelected(false);
    const float height = panel->getContentSize().height;
    if (m == 2) {
        if (auto* t = SceneLookups::child<Text>(panel, "Text_tips2")) t->setString("开启二人场模式");
        for (const char* n : {"CheckBox_que", "Text_QueTips"})
            if (Node* q = SceneLookups::child(panel, n)) q->setVisible(false);
        // Narrow for the one box that is left; with both boxes on show the panel is 550 wide.
        panel->setContentSize({282, height});
    } else if (m == 3) {
        if (auto* t = SceneLookups::child<Text>(panel, "Text_tips2")) t->setString("开启三人场模式");
        for (const char* n : {"CheckBox_que", "Text_QueTips"})
            if (Node* q = SceneLookups::child(panel, n)) q->setVisible(true);
        panel->setContentSize({550, height});
    } else {
        panel->setVisible(false);
    }
}

// Whoever sits here changed: a room of the fewer-players rule that waits for its first deal offers to
// start with the players present.
void QXMJGameScence::offerShaoren()
{
    if (replay_ || !roomInfo_ || !(model_->ruleWord() & kFewerPlayersBit)) return;
    // After the first round, during a game or once the room has ended there is nothing left to
    // agree on, so an open panel is put away.
    if (roomInfo_->dwPlayCout > 0 || IsInGame() || roomEndInfo_) {
        if (Node* p = shaorenPanel()) p->setVisible(false);
        return;
    }
    const int present = static_cast<int>(players().size());
    // A full table needs no agreement; 4 is neither 2 nor 3 and so takes the branch that hides the
    // panel.
    if (present >= model_->seats()) {
        setShaorenModel(4);
        return;
    }
    // The boxes keep their ticks while the same count is present.
    if (Node* p = shaorenPanel(); p && p->isVisible() && p->getTag() == present) return;
    // Reached when the count has changed or the panel is hidden. With 3 present, a fourth who
    // comes and goes again finds the tag still at 3, but the panel was hidden meanwhile, so it is
    // drawn again with clear boxes.
    setShaorenModel(present);
    if (Node* p = shaorenPanel()) p->setTag(present);
}

// Sends the state of both boxes as they stand after the change, whether the tap fell on a box or
// on its label. Both boxes must exist, or nothing is sent.
void QXMJGameScence::agreeBoxChanged(bool que)
{
    Node* panel = shaorenPanel();
    auto* two = panel ? SceneLookups::child<CheckBox>(panel, "CheckBox_2ren") : nullptr;
    auto* more = panel ? SceneLookups::child<CheckBox>(panel, "CheckBox_que") : nullptr;
    if (!two || !more) return;
    // The further option goes with the agreement: its tick ticks the first box too, by code, so one
    // record goes out for the one change.
    if (que && more->isSelected()) two->setSelected(true);
    // A hidden further option counts as not chosen, whatever its tick says.
    const bool extra = more->isVisible() && more->isSelected();
    // The record carries the number of players present at this moment, so it names the count the
    // agreement is for.
    const auto bytes = EncodeAgreeRuleStart(two->isSelected(), static_cast<uint8_t>(players().size()), extra);
    SendSocketData(SUB_C_AGREE_RULE_START, bytes.data(), static_cast<uint16_t>(bytes.size()));
}

// Shows one of the agreement bubbles at a seat; a negative type hides it. The bubble is loaded
// once for a seat and found again by its tag 1. A view out of range is ignored.
void QXMJGameScence::showQipiao(int view, int type)
{
    Node* holder = view >= 0 && view < kMaxChairs ? SceneLookups::child(seats_[view].head, "ShaoRenModalNode") : nullptr;
    if (!holder) return;
    Node* bubble = holder->getChildByTag(1);
    if (!bubble) {
        auto made = engine::SceneReader::instance().load(kShaorenFile);
        if (!made) return;
        made->setTag(1);
        holder->addChild(made.get());
        // The plain pointer stays valid after made is gone, because the holder now keeps the node.
        bubble = made.get();
    }
    if (type < 0) {
        bubble->setVisible(false);
        return;
    }
    // Any type other than 1 or 2 counts as 0. View 1 uses the right-hand nodes, three places on:
    // type 2 there gives kind 5, Node_shaorenRight2, while type 2 elsewhere gives Node_shaoren2.
    const int t = type == 1 || type == 2 ? type : 0;
    const int kind = view == 1 ? t + 3 : t;
    static const char* const kNodes[] = {"Node_shaoren1", "Node_shaoren1", "Node_shaoren2",
                                         "Node_shaorenRight1", "Node_shaorenRight1", "Node_shaorenRight2"};
    bubble->setVisible(true);
    // Kinds 0 and 1 share a node and differ only in its text, as do 3 and 4, so all four nodes are
    // hidden before one is shown and worded.
    for (const char* n : {"Node_shaoren1", "Node_shaoren2", "Node_shaorenRight1", "Node_shaorenRight2"})
        if (Node* c = SceneLookups::child(bubble, n)) c->setVisible(false);
    Node* shown = SceneLookups::child(bubble, kNodes[kind]);
    if (!shown) return;
    shown->setVisible(true);
    if (kind == 0 || kind == 3) {
        if (auto* text = SceneLookups::child<Text>(shown, "Text_1")) text->setString("已开启二人模式");
    } else if (kind == 1 || kind == 4) {
        if (auto* text = SceneLookups::child<Text>(shown, "Text_1")) text->setString("已开启三人模式");
    }
}

// --- owner, kick, offline and the player card ---

void QXMJGameScence::drawSeatMarks(int view)
{
    Node* head = seats_[view].head;
    if (!head) return;
    // In a replay p stays null, which hides all three marks below.
    GamePlayer* p = replay_ ? nullptr : getPlayerByChairID(chairAt(view));
    // A creator id of 0 means no owner is known and must match nobody.
    const bool owner = p && roomCreator_ != 0 && p->GetUserID() == roomCreator_;
    const GamePlayer* me = getSelfGamePlayer();
    const bool iAmOwner = me && roomCreator_ != 0 && me->GetUserID() == roomCreator_;
    const bool beforeFirstRound = roomInfo_ && roomInfo_->dwPlayCout == 0 && !IsInGame() && !roomEndInfo_;
    if (Node* n = SceneLookups::child(head, "FangZhu")) n->setVisible(owner);
    // The kick button appears only to the owner, on the seats of others, and only before the first
    // round; the offline mark below has no such limits.
    if (Node* n = SceneLookups::child(head, "ButtonUserGetOut")) n->setVisible(p && p != me && !owner && iAmOwner && beforeFirstRound);
    if (Node* n = SceneLookups::child(head, "Offline")) n->setVisible(p && p->GetUserStatus() == kit::US_OFFLINE);
}

void QXMJGameScence::setUserinfoFormPrivateRoom()
{
    for (int v = 0; v < kMaxChairs; ++v) drawSeatMarks(v);
}

void QXMJGameScence::ButtonGetOutUser(uint32_t userId)
{
    if (userId != 0) sendMessageToUserLeave(static_cast<int>(userId));
}

// Opens the card for a player who is still at the table and has user info; otherwise the tap does
// nothing.
void QXMJGameScence::ButtonPlayerHeadClick(uint32_t userId)
{
    GamePlayer* p = getPlayerByUserID(userId);
    if (!p || !p->GetUserInfo()) return;
    const GamePlayer* me = getSelfGamePlayer();
    const bool self = p == me;
    const bool offered = me && roomCreator_ != 0 && me->GetUserID() == roomCreator_ && !self && roomInfo_ &&
                         roomInfo_->dwPlayCout == 0 && !IsInGame();
    Node* headNode = nullptr;
    // Finds the head picture at the player's place for the card. It stays null when no view holds
    // this player.
    for (int v = 0; v < kMaxChairs; ++v)
        if (getPlayerByChairID(chairAt(v)) == p) headNode = SceneLookups::child(seats_[v].head, "HeadImagic");
    auto* card = QX::PopPlayerCard::Instance();
    // The card is one shared instance, so the table, the player and the kick button are set again
    // at each opening.
    card->setGameBasePoint(this);
    card->showIPInfo(self, p->GetNickName(), userId, static_cast<int32_t>(p->GetUserScore()), p->GetHeadHttp(), headNode);
    card->ShowOrHideBtnTiRen(offered);
    card->setOtherUserID(GetOtherUserID());
}

// Closes the player card when the player it shows is no longer at the table. A card of somebody
// still seated stays open.
void QXMJGameScence::UserLeaveRemovePopScene()
{
    if (!QX::PopPlayerCard::hasInstance()) return;
    auto* card = QX::PopPlayerCard::Instance();
    if (card->card() && card->shownUserId() != 0 && !getPlayerByUserID(card->shownUserId())) card->removePlayerInfoCab();
}

}  // namespace QXMJ
