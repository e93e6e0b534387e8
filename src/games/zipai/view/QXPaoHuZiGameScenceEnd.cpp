// The zipai table's panels over the play: the round result, the room result, the dismiss vote, the
// private room's texts, and the replay of a recorded deal.

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/registry/GameRegistry.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "games/zipai/view/DayeZipaiGameScence.h"
#include "games/zipai/view/QXPaoHuZiGameScence.h"
#include "games/zipai/view/ZipaiRoundResult.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

namespace PaoHuZi {

using engine::Node;
using engine::RefPtr;
using engine::SceneLookups;
using engine::Vec2;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

// Looks the key up in the script strings on each call, so panel wording lives in the scripts and
// callers build numbered keys such as paohuzi_hu_type_3.
std::string scriptText(const std::string& key) { return utility::getScriptString(key); }

// Writes to a named text if the scene has one. A missing name, or a node that is not a Text, is
// passed over silently, so scene files may leave out optional texts.
void putText(Node* parent, const char* name, const std::string& value)
{
    if (auto* t = SceneLookups::descendant<Text>(parent, name)) t->setString(value);
}

// Sets visibility by name anywhere below the parent and does nothing when the name is absent,
// which lets one list of names serve scenes that lack some of them.
void show(Node* parent, const char* name, bool on)
{
    if (Node* n = SceneLookups::descendant(parent, name)) n->setVisible(on);
}

// Binds a handler to a named widget. Callers do this in the block that first loads a scene, since
// the loaded node is kept and shown again, and its bindings stay with it.
void onClick(Node* parent, const char* name, std::function<void()> fn)
{
    auto* b = SceneLookups::descendant<engine::ui::Widget>(parent, name);
    if (!b) return;
    // Touch is turned on here so that a widget the scene file left untouchable, such as a plain
    // image, can still be clicked.
    b->setTouchEnabled(true);
    b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// Swaps the texture of an image node. A node of another type, an empty name or a file that does
// not exist leaves the present picture in place; the last case is also logged.
void picture(Node* n, const std::string& name)
{
    auto* image = dynamic_cast<ImageView*>(n);
    if (!image || name.empty()) return;
    if (!engine::FileUtils::instance().isFileExist(name)) {
        engine::log("QXPaoHuZiGameScence: no picture %s", name.c_str());
        return;
    }
    image->loadTexture(name);
}

// Maps a weave's kind to its label picture. The null result for other kinds is a real answer:
// showResult hides the label when it gets it.
const char* weavePicture(uint8_t kind)
{
    switch (kind) {
    case 1: return "GamePaoHuZi/images/xianjieSuan/ll.png";
    case 2: return "GamePaoHuZi/images/xianjieSuan/pao.png";
    case 8: return "GamePaoHuZi/images/xianjieSuan/chi.png";
    case 32: return "GamePaoHuZi/images/xianjieSuan/peng.png";
    case 145: return "GamePaoHuZi/images/xianjieSuan/kan.png";
    default: return nullptr;
    }
}

// Up to four texts, spread over the panel's height by how many there are.
void placeHuTypes(Node* panel, const std::vector<std::string>& texts)
{
    if (!panel) return;
    const float h = panel->getContentSize().height;
    // Row n - 1 holds the heights for n texts, as fractions measured from the top. The fourth row
    // stays empty because four texts keep the positions they already have.
    static constexpr float kAt[4][4] = {{0.5f}, {0.333f, 0.666f}, {0.25f, 0.5f, 0.75f}, {}};
    const std::size_t n = std::min<std::size_t>(texts.size(), 4);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* t = SceneLookups::child<Text>(panel, "Text_hu_card_" + std::to_string(i + 1));
        if (!t) continue;
        t->setVisible(i < n);
        // Leaving here for unused slots also protects the table below: with no texts at all, n - 1
        // would not be a valid row.
        if (i >= n) continue;
        t->setString(texts[i]);
        // The fraction is turned over so the first text gets the largest y. With two texts on a
        // panel 300 high, they land at about 200 and 100.
        if (n < 4) t->setPositionY(h * (1.0f - kAt[n - 1][i]));
    }
}

}  // namespace

// --- the round result ---

void QXPaoHuZiGameScence::scheduleResult()
{
    // Raised before the delay starts, so a room end that arrives while the result is still waiting
    // knows to hold back its own panel.
    resultPending_ = true;
    show(top_, "Button_ready", false);
    scheduleOnce([this](float) { showResult(); }, "zipai result", kResultDelay);
}

// Covers both states of the result: one still waiting for its timer is cancelled, and one already
// on screen is hidden. The loaded node is kept for the next round.
void QXPaoHuZiGameScence::closeResult()
{
    unschedule("zipai result");
    resultPending_ = false;
    if (result_) result_->setVisible(false);
}

// Runs from the timer set by scheduleResult. It loads the panel on first use, has BuildRoundResult
// work out the weaves, hu types and totals, and then fills every slot anew, because the panel
// still holds the previous round's contents.
void QXPaoHuZiGameScence::showResult()
{
    resultPending_ = false;
    const auto& end = model_->lastGameEnd();
    if (!end) return;
    if (!result_) {
        result_ = engine::SceneReader::instance().load(kResultFile);
        result_->setName("xianjieSuan");
        // One layer below the room result, which is added at 2516 and so covers this panel when
        // both are visible.
        top_->addChild(result_.get(), 2515);
        onClick(result_.get(), "Button_again", [this] {
            SoundFun::Instance()->playButtonEffect();
            closeResult();
            // A stored room end is tested before lastRound_, so a room that ended early also leads
            // to the room result instead of sending ready for a round that will not come.
            if (roomEndInfo_) {
                showRoomEnd();
            } else if (!lastRound_) {
                // The model is cleared before ready is sent and the table redrawn, so that Refresh
                // draws the table without the finished round.
                model_->defaultState();
                sendReady();
                Refresh();
            }
            // After the room's last round the room end shows when it arrives.
        });
        onClick(result_.get(), "Button_share", [this] { openShare(); });
        // Turns from the result page to the other two hands. Button_show_view_0 appears with them
        // and is the way back, so the two handlers must switch the same set of names.
        onClick(result_.get(), "Button_show_view", [this] {
            show(result_.get(), "Panel_xianjieSuan", false);
            for (const char* n : {"Panel_eat_1", "Panel_eat_2", "Panel_bg_eat", "Button_show_view_0"}) show(result_.get(), n, true);
        });
        onClick(result_.get(), "Button_show_view_0", [this] {
            show(result_.get(), "Panel_xianjieSuan", true);
            for (const char* n : {"Panel_eat_1", "Panel_eat_2", "Panel_bg_eat", "Button_show_view_0"}) show(result_.get(), n, false);
        });
    }
    const GameEnd& e = *end;
    const uint16_t local = model_->localChair();
    // Seat 0 stands in for the weaves when the local chair is out of range, which keeps the lookup
    // valid. The chair itself is passed on unchanged.
    RoundResultInput in{&e, local, jiang(), model_->hand(), model_->seat(local < kChairs ? local : 0).weaves};
    const RoundResult r = BuildRoundResult(in);

    Node* page = SceneLookups::child(result_.get(), "Panel_xianjieSuan");
    // The last viewing may have ended on the other players' hands, so the panel is put back to its
    // main page each time.
    page->setVisible(true);
    for (const char* n : {"Panel_eat_1", "Panel_eat_2", "Panel_bg_eat", "Button_show_view_0"}) show(result_.get(), n, false);
    picture(SceneLookups::child(page, "title_xiaojiesuan"), look_.resultTitle);
    putText(page, "Text_date", UserInfo::Instance()->printTime());
    putText(page, "Text_room_num", std::to_string(room_.dwRoomNum));
    putText(page, "Text_jv_shu", std::to_string(room_.dwPlayCout) + "/" + std::to_string(room_.dwPlayTotal));
    if (auto* again = SceneLookups::descendant<engine::ui::Button>(page, "Button_again")) {
        // The same two conditions steer the button's handler, so its title tells where the press
        // will lead.
        const bool last = lastRound_ || roomEndInfo_.has_value();
        again->setTitleText(last ? "总结算" : "继续游戏");
    }
    if (Node* wl = SceneLookups::child(result_.get(), "Image_win_lose")) {
        // The round without a winner is tested first. Otherwise a local chair that is itself
        // kInvalidChair would compare equal and show the winning picture.
        const char* pic = e.winner == kInvalidChair ? "GamePaoHuZi/images/xianjieSuan/huangzhuang.png"
                          : e.winner == local      ? "GamePaoHuZi/images/xianjieSuan/win.png"
                                                   : "GamePaoHuZi/images/xianjieSuan/lose.png";
        picture(wl, pic);
    }
    Node* src = SceneLookups::child(page, "Panel_src");
    // Rows are not in view order: row 0 shows view 1, row 1 shows view 0, the local seat, and row
    // 2 shows view 2. This puts the local player between the other two.
    static constexpr int kRowView[kChairs] = {1, 0, 2};
    for (int row = 0; row < kChairs; ++row) {
        Node* line = SceneLookups::child(src, "Panel_player_" + std::to_string(row));
        if (!line) continue;
        const uint16_t chair = chairOfView(kRowView[row]);
        const GamePlayer* p = getPlayerByChairID(chair);
        putText(line, "Text_name", utility::TruncationName(p ? p->GetNickName() : std::string(), 7, 5));
        const int32_t s = static_cast<int32_t>(e.scores[chair]);
        if (auto* t = SceneLookups::child<Text>(line, "Text_feng")) {
            // Only gains need a sign added, as to_string already writes the minus: 5 becomes +5,
            // -3 stays -3. Zero is written plainly and takes the red colour with the losses.
            t->setString((s > 0 ? "+" : "") + std::to_string(s));
            t->setTextColor(s > 0 ? engine::Color4B{0, 255, 0, 255} : engine::Color4B{255, 0, 0, 255});
        }
        show(line, "zhuang", chair == model_->banker());
        show(line, "home", p && p->GetUserID() == room_.dwCreateUserID);
    }
    // The jiang, the hu types and the multiplier.
    if (Node* j = SceneLookups::child(src, "jiang_card")) {
        picture(SceneLookups::child(j, "Image_bg"), ZipaiCardRules::getsmallCardBgPath1(look_.skin()));
        if (jiang()) picture(SceneLookups::child(j, "Image_card_va"), ZipaiCardRules::getCardPath(look_.skin(), false, jiang()));
    }
    std::vector<std::string> types;
    for (int t : r.huTypes) types.push_back(scriptText("paohuzi_hu_type_" + std::to_string(t)));
    // A drawn round passes an empty list, which hides all four texts and clears what the round
    // before left there.
    placeHuTypes(SceneLookups::child(src, "Panel_hu_types"), r.drawn ? std::vector<std::string>{} : types);
    Node* data = SceneLookups::child(src, "Panel_data");
    // Bit 20 of huRight marks this kind of win. A drawn round is ruled out first, whatever its
    // bits say.
    bool zimo = !r.drawn && (e.huRight & (1u << 20)) != 0;
    std::string base;
    // The first matching bit in this order wins. Rule bits 0x14 contain both 0x4 and 0x10 and give
    // "2". With none of the four set, base stays empty and the scene's own text is kept.
    for (const auto& [bit, text] : {std::pair<uint32_t, const char*>{0x2, "1"}, {0x4, "2"}, {0x8, "3"}, {0x10, "5"}})
        if (room_.bGameRuleIdex & bit) {
            base = text;
            break;
        }
    show(data, "zimo", zimo);
    show(data, "zimo_text", zimo);
    if (zimo && !base.empty()) putText(data, "zimo_text", base);
    // The chair test comes before the scores are read, so an out-of-range local chair shows 0 and
    // does not index past the seats.
    putText(data, "Text_total", r.drawn || local >= kChairs ? "0" : std::to_string(e.scores[local]));
    putText(data, "Text_hu_va", std::to_string(r.huXiTotal));
    putText(data, "Text_bei", r.drawn ? std::string() : scriptText(r.multiplierKey));
    // The wall's leftovers.
    Node* low = SceneLookups::child(result_.get(), "Panel_low");
    int k = 0;
    for (int i = 0; i < 20; ++i) {
        Node* card = SceneLookups::child(low, "card_" + std::to_string(i));
        // A slot past the end of the list gets 0, the value for no card, and is hidden below like
        // an empty one.
        const uint8_t c = i < static_cast<int>(e.wallLeft.size()) ? e.wallLeft[static_cast<std::size_t>(i)] : 0;
        if (!card) continue;
        card->setVisible(c != 0);
        if (!c) continue;
        ++k;
        picture(SceneLookups::child(card, "Image_card_va"), ZipaiCardRules::getCardPath(look_.skin(), false, c));
        picture(SceneLookups::child(card, "Image_bg"), ZipaiCardRules::getsmallCardBgPath1(look_.skin()));
    }
    show(low, "Image_di", k > 0);
    // The backing is cut to the cards shown, 40 for each and 10 for the margin: five cards make it
    // 210 wide. Its height is left as the scene has it.
    if (Node* di = SceneLookups::child(low, "Image_di"); di && k > 0) di->setContentSize({40.0f * k + 10, di->getContentSize().height});
    // The shown player's weaves, the hu-xi of each and the card he won with.
    Node* eat = SceneLookups::child(src, "Panel_eat");
    for (int col = 0; col < 7; ++col) {
        Node* column = SceneLookups::child(eat, "Panel_card_" + std::to_string(col));
        if (!column) continue;
        // A null pointer stands for a column without a weave. The pointer reaches into r, which
        // outlives this loop.
        const ResultWeave* w = col < static_cast<int>(r.weaves.size()) ? &r.weaves[static_cast<std::size_t>(col)] : nullptr;
        column->setVisible(w != nullptr);
        if (!w) continue;
        if (auto* feng = SceneLookups::child<Text>(column, "Text_feng")) {
            feng->setVisible(w->huXi > 0);
            feng->setString(std::to_string(w->huXi));
        }
        Node* type = SceneLookups::child(column, "Image_card_type");
        const char* pic = weavePicture(w->weave.kind);
        // A weave of an unlisted kind hides the label, so the picture of an earlier round does not
        // stay on it.
        if (type) type->setVisible(pic != nullptr);
        if (pic) picture(type, pic);
        for (int j = 0; j < 4; ++j) {
            Node* card = SceneLookups::child(column, "card_" + std::to_string(j));
            if (!card) continue;
            // cardCount bounds the read, so entries of cardList past it count as empty even if
            // they hold values.
            const uint8_t c = j < w->weave.cardCount ? w->weave.cardList[j] : 0;
            card->setVisible(c != 0);
            if (!c) continue;
            picture(SceneLookups::child(card, "Image_bg"), ZipaiCardRules::getsmallCardBgPath1(look_.skin()));
            picture(SceneLookups::child(card, "Image_card_va"), ZipaiCardRules::getCardPath(look_.skin(), false, c));
            // Of a kWeaveTi weave the first three cards, j 0 to 2, show their backs and the fourth
            // shows its face.
            show(card, "Image_card_back", w->weave.kind == ZipaiCardRules::kWeaveTi && j < 3);
            show(card, "small_chick_bg", j == w->markAt);
            // Column and position must both match, so the mark lands on a single card of the whole
            // panel. It is set for every shown card, which also clears the previous round's mark.
            show(card, "Image_hu_mark", col == r.huColumn && j == r.huCard);
        }
    }
    // The other two players' hands, on their own page.
    for (int page2 = 1; page2 <= 2; ++page2) {
        Node* p = SceneLookups::child(result_.get(), "Panel_eat_" + std::to_string(page2));
        // Panel_eat_1 and Panel_eat_2 take views 1 and 2; view 0 is the local seat, whose weaves
        // are on the main page. Both are filled now though still hidden, so the view button only
        // has to switch visibility.
        const uint16_t chair = chairOfView(page2);
        const auto columns = HandColumns(e.hands[chair]);
        for (int col = 0; col < 7; ++col) {
            Node* column = SceneLookups::child(p, "Panel_card_" + std::to_string(col));
            if (!column) continue;
            column->setVisible(col < static_cast<int>(columns.size()));
            for (int j = 0; j < 4; ++j) {
                Node* card = SceneLookups::child(column, "card_" + std::to_string(j));
                // Reads positions 0 to 3 of each column, so HandColumns must supply four entries
                // for every column, with 0 for an empty place.
                const uint8_t c = col < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(col)][static_cast<std::size_t>(j)] : 0;
                if (!card) continue;
                card->setVisible(c != 0);
                if (c) picture(SceneLookups::child(card, "Image_card_va"), ZipaiCardRules::getCardPath(look_.skin(), false, c));
            }
        }
    }
    // Shown only after everything is filled in, and before Refresh, so the redraw already finds
    // the result visible.
    result_->setVisible(true);
    Refresh();
}

// --- the private room ---

void QXPaoHuZiGameScence::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // The whole record is copied because later panels read it: the round counts, the room number,
    // the creator's id and the seat list used for the dismiss vote and the room end.
    room_ = *info;
    haveRoom_ = true;
    const GamePlayer* me = getSelfGamePlayer();
    const bool owner = me && me->GetUserID() == info->dwCreateUserID;
    // The order of these tests matters. Non-owners get 3, and an owner gets 2 if the game has
    // started or no round was played yet. A started game then sets 4 over either. An owner between
    // rounds keeps the state he has.
    if (!owner) QX::GameScreens::get().setPlayerState(3);
    else if (info->bStartGame || info->dwPlayCout == 0) QX::GameScreens::get().setPlayerState(2);
    if (info->bStartGame) QX::GameScreens::get().setPlayerState(4);
    Refresh();
}

// Stores the room's totals and picks the moment to show them: at once, or after the round result
// if that is waiting or open, in which case its Button_again calls showRoomEnd.
void QXPaoHuZiGameScence::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    engine::log("------------OnSocketSubPrivateEnd-----------");
    roomEnded_ = true;
    roomEndInfo_ = *info;
    // The seats are fixed now, from the room's user ids, because the page may be opened much
    // later, when the player leaves the round result.
    roomEndSeats_ = seatsAtRoomEnd(kChairs, room_.kUserID);
    // The room is over: nothing to come back to.
    UserInfo::Instance()->setPrivateInGameServerID(0);
    // Votes and card choices mean nothing once the room is closed, so whatever still asks for one
    // is taken off the table first.
    if (dismiss_) dismiss_->setVisible(false);
    removeTouchNode();
    closeChi();
    show(root_.get(), "hu_chi_peng_guo", false);
    show(root_.get(), "send_or_not_send_card", false);
    // The last round's result comes first: its button leads to the room result.
    if (resultPending_ || (result_ && result_->isVisible())) {
        // An open result was titled before the room end was known, so its button is renamed here.
        // One still waiting needs no change: showResult finds roomEndInfo_ and picks the title
        // itself.
        if (result_)
            if (auto* again = SceneLookups::descendant<engine::ui::Button>(result_.get(), "Button_again")) again->setTitleText("总结算");
        return;
    }
    showRoomEnd();
}

// Fills the room result from the stored end. It does nothing until that has arrived, and can run
// again, as the node is loaded once and every block is rewritten.
void QXPaoHuZiGameScence::showRoomEnd()
{
    if (!roomEndInfo_) return;
    if (!roomEnd_) {
        roomEnd_ = engine::SceneReader::instance().load(kRoomEndFile);
        roomEnd_->setName("DaJieSuanNode");
        top_->addChild(roomEnd_.get(), 2516);
        onClick(roomEnd_.get(), "Button_share", [this] { openShare(); });
        onClick(roomEnd_.get(), "Button_backHome", [this] {
            SoundFun::Instance()->playButtonEffect();
            roomEnd_->setVisible(false);
            // Calls the base version by name, which skips the replay branch of this class's own
            // ExitGame.
            GameBase::ExitGame();
        });
    }
    show(top_, "Button_ready", false);
    roomEnd_->setVisible(true);
    Node* page = SceneLookups::child(roomEnd_.get(), "Panel_DaJieSuanNode");
    picture(SceneLookups::child(page, "title_dajiesuan"), look_.resultTitle);
    putText(page, "Text_date", UserInfo::Instance()->printTime());
    putText(page, "Text_room_num", std::to_string(room_.dwRoomNum));
    putText(page, "Text_jv_shu", std::to_string(room_.dwPlayCout) + "/" + std::to_string(room_.dwPlayTotal));
    // A list shorter than the three seats counts the missing totals and counters as 0.
    const auto& info = *roomEndInfo_;
    std::array<int32_t, kChairs> totals{};
    for (int c = 0; c < kChairs; ++c)
        totals[c] = c < static_cast<int>(info.lPlayerWinLose.size()) ? static_cast<int32_t>(info.lPlayerWinLose[c]) : 0;
    const auto marks = BigWinners(totals);
    // The same arrangement as the round result's rows, with the local seat in the middle block.
    static constexpr int kBlockView[kChairs] = {1, 0, 2};
    for (int b = 0; b < kChairs; ++b) {
        Node* block = SceneLookups::child(page, "Panel_player_" + std::to_string(b));
        if (!block) continue;
        const uint16_t c = chairOfView(kBlockView[b]);
        // A chair without a stored seat falls back to a default SeatAtRoomEnd, so its block is
        // still written and holds nobody's old name.
        const SeatAtRoomEnd who = c < roomEndSeats_.size() ? roomEndSeats_[c] : SeatAtRoomEnd{};
        Node* player = SceneLookups::child(block, "Panel_player");
        putText(player, "Text_name", utility::TruncationName(who.name, 7, 5));
        putText(player, "Text_id", std::to_string(who.userId));
        // The zero test keeps an empty seat from being marked as the creator when the room's
        // creator id is 0 as well.
        show(player, "home", who.userId != 0 && who.userId == room_.dwCreateUserID);
        // The counters lie in groups of eight for each chair, and the first two are shown: chair 2
        // reads entries 16 and 17. An index past the list reads as 0.
        auto flag = [&](std::size_t i) { return i < info.cbPlayerFlag.size() ? info.cbPlayerFlag[i] : 0; };
        putText(block, "Text_hu_count", "x" + std::to_string(flag(8u * c)));
        putText(block, "Text_mo_count", "x" + std::to_string(flag(8u * c + 1)));
        const int32_t t = totals[c];
        // Gains and the rest have separate texts, and exactly one is visible. A total of 0 goes to
        // the second, without a plus sign.
        show(block, "total_feng1", t > 0);
        show(block, "total_feng2", t <= 0);
        if (t > 0) putText(block, "total_feng1", "+" + std::to_string(t));
        else putText(block, "total_feng2", std::to_string(t));
        show(block, "Image_bigwin", marks[c]);
    }
}

void QXPaoHuZiGameScence::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    if (info) showDismiss(*info);
}

// Redraws the vote from each message, one row per chair: those who agreed, those who refused, then
// those still to answer. The message carries the full lists, so no votes are kept between calls.
void QXPaoHuZiGameScence::showDismiss(const CMD_GF_Private_Dismiss_Info& info)
{
    if (!dismiss_) {
        dismiss_ = engine::SceneReader::instance().load(kDismissFile);
        // Hidden on loading so that wasShown is false on the first display, which is what starts
        // the countdown.
        dismiss_->setVisible(false);
        root_->addChild(dismiss_.get(), 110);
        onClick(dismiss_.get(), "Button_DismissPrivate", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_SureeDismissPrivate();
        });
        onClick(dismiss_.get(), "Button_DismissPrivateNot", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_DismissPrivateNot();
        });
    }
    // The counts bound the lists the record has room for; chairs past the seats are no seat's.
    const uint32_t agree = std::min(info.dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    const uint32_t refuse = std::min(info.dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    // Who sits at the table: the room's seats as the room information lists them, else the players
    // the connection reported.
    int present = 0, listed = 0;
    // Either source may lag behind the other, so both are counted and the larger is taken. Two
    // reported players and three listed ids count as three present.
    for (uint16_t c = 0; c < kChairs; ++c) present += getPlayerByChairID(c) != nullptr;
    for (std::size_t c = 0; c < room_.kUserID.size() && c < static_cast<std::size_t>(kChairs); ++c) listed += room_.kUserID[c] != 0;
    present = std::max(present, listed);
    if (present < kChairs || agree == 0) {
        // With a seat empty or nobody agreeing there is no vote to show, so the panel goes away
        // after a moment. The named timer lets a new vote cancel this.
        scheduleOnce([this](float) { if (dismiss_) dismiss_->setVisible(false); }, "zipai dismiss", 1.5f);
        return;
    }
    // A vote that opens within the delay must not be hidden by the timer of the one before it.
    unschedule("zipai dismiss");
    if (gps_) gps_->setVisible(false);
    const bool wasShown = dismiss_->isVisible();
    dismiss_->setVisible(true);
    // Only the opening message starts the clock. Later votes redraw the rows and leave the running
    // countdown alone.
    if (!wasShown) {
        // The seconds left count down on the panel while it shows.
        auto left = std::make_shared<int>(static_cast<int>(std::min<uint32_t>(info.dwSecondsLeft, 3600)));
        putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(*left));
        dismiss_->schedule(
            [this, left](float) {
                // The counter is shared so that it lives as long as the scheduled function. The
                // clock stops at 0 or when the panel is hidden, and the next opening then starts
                // from its own message's seconds.
                if (*left > 0) --*left;
                putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(*left));
                if (*left == 0 || !dismiss_->isVisible()) dismiss_->unschedule("countdown");
            },
            "countdown", 1.0f);
    }
    // Gives each chair a single row: repeats in a list are skipped, and a chair in both lists
    // counts as agreeing since that list is read first. If chair 2 agrees and chair 0 refuses, the
    // rows are 2, 0, then 1 waiting.
    std::array<bool, kChairs> voted{};
    int row = 0;
    bool selfVoted = false;
    const uint16_t self = model_->localChair();
    auto put = [&](uint32_t chair, const std::string& state, engine::Color4B colour) {
        if (row >= kChairs) return;
        const GamePlayer* p = chair < kChairs ? getPlayerByChairID(static_cast<uint16_t>(chair)) : nullptr;
        // Row numbers follow the order of the calls and not the chairs. A chair without a known
        // player gets an empty name and keeps its vote text.
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(row)).c_str(),
                p ? utility::TruncationName(p->GetNickName(), 14, 8) : std::string());
        if (auto* t = SceneLookups::descendant<Text>(dismiss_.get(), "DissPrivateState" + std::to_string(row))) {
            t->setString(state);
            t->setTextColor(colour);
        }
        ++row;
    };
    for (uint32_t i = 0; i < agree; ++i) {
        const uint32_t c = info.dwAgreeChair[i];
        if (c >= kChairs || voted[c]) continue;
        voted[c] = true;
        selfVoted |= c == self;
        put(c, scriptText("yes_for_private_dismiss"), {9, 249, 9, 255});
    }
    for (uint32_t i = 0; i < refuse; ++i) {
        const uint32_t c = info.dwRefuseChair[i];
        if (c >= kChairs || voted[c]) continue;
        voted[c] = true;
        selfVoted |= c == self;
        put(c, scriptText("no_for_private_dismiss"), {255, 0, 0, 255});
    }
    for (uint32_t c = 0; c < kChairs; ++c)
        if (!voted[c]) put(c, scriptText("wait_for_private_dismiss"), {255, 255, 255, 255});
    // The vote buttons go once the local chair is found in either list.
    show(dismiss_.get(), "btn_panel", !selfVoted);
}

// --- the replay ---

bool QXPaoHuZiGameScence::StartRecord(datastream& stream)
{
    // The record is read into a local object first, so one that cannot be used returns false with
    // the table and any replay already running untouched.
    auto replay = std::make_unique<PaoHuZiReplay>();
    if (!replay->Start(stream)) {
        engine::log("%s::StartRecord: the record has no three players", look_.className);
        return false;
    }
    closeResult();
    if (roomEnd_) roomEnd_->setVisible(false);
    if (dismiss_) dismiss_->setVisible(false);
    removeTouchNode();
    closeChi();
    replay_ = std::move(replay);
    // The player whose records are shown sits at the bottom; the first player when he is not there.
    const uint32_t viewer = QX::GameScreens::get().recordUserId();
    replayLocal_ = 0;
    for (int i = 0; i < kChairs; ++i)
        if (replay_->data().players[static_cast<std::size_t>(i)].userId == viewer) replayLocal_ = i;
    if (!record_) {
        record_ = engine::SceneReader::instance().load(kRecordFile);
        // Added to the table itself and not to top_, where the result panels go, and at a far
        // higher order.
        addChild(record_.get(), 5000);
        onClick(record_.get(), "Button_play_pause", [this] {
            SoundFun::Instance()->playButtonEffect();
            Button_GameRecordPlayPause();
        });
        // Despite their names these two change the speed; neither moves to another step.
        onClick(record_.get(), "Button_backward", [this] { Button_GameRecordLeft(); });
        onClick(record_.get(), "Button_forward", [this] { Button_GameRecordRight(); });
        onClick(record_.get(), "Button_replay", [this] { Button_GameRecordReplayPlayPause(); });
        onClick(record_.get(), "Button_exit", [this] { Button_GameRecordExit(); });
    }
    record_->setVisible(true);
    // A replay watched to its end has hidden these controls and shown the replay button and end
    // panel, so each new record sets them back.
    for (const char* n : {"Button_play_pause", "Button_forward", "Button_backward", "Text_1"}) show(record_.get(), n, true);
    show(record_.get(), "Button_replay", false);
    show(record_.get(), "Panel_end", false);
    putText(record_.get(), "Text_1", "0%");
    for (const char* n : {"Panel_control", "hu_chi_peng_guo", "chibi_node", "send_or_not_send_card"}) show(root_.get(), n, false);
    show(top_, "Button_share", false);
    show(top_, "Button_ready", false);
    setVisible(true);
    if (auto* title = SceneLookups::childByPath(root_.get(), "Panel_bg/bg_view/Image_title")) picture(title, look_.title);
    // Tag 0 means paused. The call at the end of this method toggles it and so starts the replay.
    if (Node* play = SceneLookups::descendant(record_.get(), "Button_play_pause")) play->setTag(0);
    Refresh();
    // The recorded players' heads come with their information from the login server.
    for (const auto& p : replay_->data().players)
        if (p.userId != 0) SendUserInfo(static_cast<int>(p.userId));
    Button_GameRecordPlayPause();
    return true;
}

// Arms one step only. Any waiting step is dropped first, so two presses cannot make the replay run
// doubly. An interval of 15 tenths waits 1.5 seconds.
void QXPaoHuZiGameScence::scheduleRecordStep()
{
    unschedule("zipai record");
    if (replay_) scheduleOnce([this](float) { NextRecordAction(); }, "zipai record", replay_->intervalTenths() / 10.0f);
}

// The button's tag holds the state: 1 while running, 0 while paused. Each call flips it and swaps
// the picture. NextRecordAction uses the same method to arm its next step.
void QXPaoHuZiGameScence::Button_GameRecordPlayPause()
{
    auto* play = SceneLookups::descendant<engine::ui::Button>(record_.get(), "Button_play_pause");
    if (!replay_ || !play) return;
    // With no step left nothing is scheduled, which is what ends the chain of timers.
    if (replay_->next() >= replay_->data().steps.size()) {
        play->setTag(1);
        play->loadTextures("ScenceGameRecord/hist_rec_pause.png", "ScenceGameRecord/hist_rec_pause.png");
        return;
    }
    if (play->getTag() == 1) {
        play->setTag(0);
        play->loadTextures("ScenceGameRecord/hist_rec_play.png", "ScenceGameRecord/hist_rec_play.png");
        unschedule("zipai record");
    } else {
        play->setTag(1);
        play->loadTextures("ScenceGameRecord/hist_rec_pause.png", "ScenceGameRecord/hist_rec_pause.png");
        scheduleRecordStep();
    }
}

void QXPaoHuZiGameScence::Button_GameRecordLeft()
{
    SoundFun::Instance()->playButtonEffect();
    // The step already waiting keeps its time; the new interval is read when the next one is
    // armed.
    if (replay_) replay_->Slower();
}

void QXPaoHuZiGameScence::Button_GameRecordRight()
{
    SoundFun::Instance()->playButtonEffect();
    if (replay_) replay_->Faster();
}

// Plays one step and arms the next through the play button's method, so the replay moves along a
// chain of single timers that a pause can cut between any two steps.
void QXPaoHuZiGameScence::NextRecordAction()
{
    // Step comes last in the test, so a replay that is hidden does not move forward.
    if (!replay_ || !isVisible() || !replay_->Step()) {
        putText(record_.get(), "Text_1", "100%");
        return;
    }
    // After Step, next() already points at the following step, so the one just played is one
    // before it.
    const PaoHuZiRecordStep& s = replay_->data().steps[replay_->next() - 1];
    const int view = viewOfChair(s.chair);
    // What the seat was offered shows on it until the next step.
    for (int v = 0; v < kChairs; ++v) {
        QXPaoHuZiPlayer* seat = this->seat(v);
        if (!seat) continue;
        // Worked out for every seat on every step, so anything but an offer clears the marks of
        // the step before.
        const bool offered = s.kind == PaoHuZiRecordStep::Offer && v == view;
        seat->ShowActionChi(offered && (s.mask & kChiMask));
        seat->ShowActionPeng(offered && (s.mask & ACK_PENG));
        seat->ShowActionHu(offered && (s.mask & ACK_CHIHU));
    }
    // Remembers whether the centre card came from the wall or from a hand. Other kinds of step
    // leave it as it was, as the same card is still in question.
    if (s.kind == PaoHuZiRecordStep::WallCard) centreTurned_ = true;
    if (s.kind == PaoHuZiRecordStep::Played) centreTurned_ = false;
    if (s.kind == PaoHuZiRecordStep::Done) {
        if (s.mask & ACK_PENG) animate(view, 32);
        if (s.mask & ACK_TI) animate(view, 1);
        if (s.mask & ACK_PAO) animate(view, 2);
        if (s.mask & kChiMask) animate(view, s.biCount ? 144 : 8);
    } else if (s.kind == PaoHuZiRecordStep::End) {
        // An end without a seat gives a negative view. It plays animation 128 at view 0, while a
        // win plays 64 at the winner's seat.
        animate(view < 0 ? 0 : view, view < 0 ? 128 : 64);
        // The end panel has its own timer name, so replaying or leaving within the two seconds can
        // cancel it. showRecordEnd reads the first end, hence the check for an empty list.
        if (!replay_->data().ends.empty()) scheduleOnce([this](float) { showRecordEnd(); }, "zipai record end", 2.0f);
    }
    putText(record_.get(), "Text_1", std::to_string(replay_->progress()) + "%");
    Refresh();
    // The tag still says running, and a plain toggle would pause. Clearing it first makes the call
    // take the playing branch and arm the next step.
    if (Node* play = SceneLookups::descendant(record_.get(), "Button_play_pause")) play->setTag(0);
    Button_GameRecordPlayPause();
}

// Shows how the recorded round ended and trades the playing controls for the replay button. It
// takes the first of the recorded ends, so it needs at least one; NextRecordAction checks that
// before scheduling it.
void QXPaoHuZiGameScence::showRecordEnd()
{
    if (!replay_ || !record_) return;
    const PaoHuZiRecordEnd& e = replay_->data().ends.front();
    Node* end = SceneLookups::descendant(record_.get(), "Panel_end");
    end->setVisible(true);
    std::vector<std::string> texts;
    std::string key = "paohuzi_1";
    // A winner past the seats means nobody won. The hu types are then not worked out and the
    // multiplier stays blank.
    const bool won = e.winner < kChairs;
    if (won) {
        const auto types = HuTypes(e.huRight, e.paohuzi8);
        key = types.multiplierKey;
        for (int t : types.numbers) texts.push_back(scriptText("paohuzi_hu_type_" + std::to_string(t)));
    }
    // Reached by a round nobody won and by a win that yields no types, so the panel is not left
    // without a text.
    if (texts.empty()) texts.push_back(scriptText("record_null"));
    placeHuTypes(SceneLookups::child(end, "Panel_hu_types"), texts);
    show(end, "bei_7", won);
    putText(end, "Text_bei", won ? scriptText(key) : std::string());
    for (const char* n : {"Button_play_pause", "Button_forward", "Button_backward"}) show(record_.get(), n, false);
    putText(record_.get(), "Text_1", "");
    show(record_.get(), "Text_1", false);
    show(record_.get(), "Button_replay", true);
}

void QXPaoHuZiGameScence::Button_GameRecordReplayPlayPause()
{
    if (!replay_) return;
    SoundFun::Instance()->playButtonEffect();
    // The replay may be restarted before the end panel has appeared, and it must not open over the
    // new run.
    unschedule("zipai record end");
    show(record_.get(), "Button_replay", false);
    for (const char* n : {"Button_play_pause", "Button_forward", "Button_backward", "Text_1"}) show(record_.get(), n, true);
    putText(record_.get(), "Text_1", "0%");
    show(record_.get(), "Panel_end", false);
    replay_->Restart();
    // Marked as paused so that the toggle below starts it, as in StartRecord.
    if (Node* play = SceneLookups::descendant(record_.get(), "Button_play_pause")) play->setTag(0);
    Refresh();
    Button_GameRecordPlayPause();
}

// Leaves the replay in order: timers first, then the replay, the seats' recorded cards and marks,
// the controls and the model. Only then does it go back to the previous screen and open the list
// of deals on it.
void QXPaoHuZiGameScence::Button_GameRecordExit()
{
    SoundFun::Instance()->playButtonEffect();
    unschedule("zipai record");
    unschedule("zipai record end");
    UserInfo::Instance()->setPrivateInGameServerID(0);
    // From here on replay_ is null, which the other record methods take as the sign that no replay
    // is running.
    replay_.reset();
    for (QXPaoHuZiPlayer* s : seats_)
        if (s) {
            s->removeRcordCard();
            s->HideAllAction();
        }
    if (record_) record_->setVisible(false);
    model_->defaultState();
    setVisible(false);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().showRecordDeals();
}

// Sends both kinds of leaving through one call: a replay goes back to the list of deals, a live
// game takes the base class's way out.
void QXPaoHuZiGameScence::ExitGame()
{
    if (replay_) {
        Button_GameRecordExit();
        return;
    }
    GameBase::ExitGame();
}

// The other two hands face up in a replay, grouped as the local hand is.
void QXPaoHuZiGameScence::drawReplayHands()
{
    // Starts at view 1 because view 0 is the viewer's own hand. replay_ is used unchecked below,
    // so this may be called only while a replay is loaded.
    for (int v = 1; v < kChairs; ++v) {
        QXPaoHuZiPlayer* s = seat(v);
        if (!s) continue;
        const CardCounts hand = replay_->hand(chairOfView(v));
        std::map<uint8_t, int> counts;
        // Turns the twenty counts by index into counts by card value. Cards the seat does not hold
        // are entered too, with 0.
        for (uint8_t i = 0; i < 20; ++i) counts[ZipaiCardRules::SwitchToCardData(i)] = hand[i];
        s->setHandCard(counts);
    }
}

// --- registration ---

namespace {

// Builds the registry entry for either table class. The registry deals in plain nodes, so each
// function casts back to Table, and most answer a node of another type with nothing, false or
// null.
template <class Table>
QX::GameEntry zipaiEntry(const char* name, uint16_t kind)
{
    QX::GameEntry e;
    e.name = name;
    e.kinds = {kind};
    // Taken from QXPaoHuZiGameScence whatever Table is, so both games share one sound family.
    e.soundFamily = static_cast<int>(QXPaoHuZiGameScence::kSoundFamily);
    e.create = [] { return engine::RefPtr<engine::Node>(engine::make<Table>()); };
    e.kernel = [](engine::Node* n) -> IClientKernelSink* { return dynamic_cast<Table*>(n); };
    e.enterLive = [](engine::Node* n) {
        if (auto* t = dynamic_cast<Table*>(n)) t->EnterScence();
    };
    // Only makes the node visible: the live entry's EnterScence is not run for a replay, whose
    // setup is done by StartRecord.
    e.enterReplay = [](engine::Node* n) { n->setVisible(true); };
    e.startReplay = [](engine::Node* n, datastream& s) {
        auto* t = dynamic_cast<Table*>(n);
        return t && t->StartRecord(s);
    };
    e.roomEndShown = [](engine::Node* n) {
        auto* t = dynamic_cast<Table*>(n);
        return t && t->roomEndShown();
    };
    e.nextPress = [](engine::Node* n) -> engine::Node* {
        auto* t = dynamic_cast<Table*>(n);
        return t ? t->NextPressNode() : nullptr;
    };
    e.nextDrag = [](engine::Node* n, Vec2& from, Vec2& to) {
        auto* t = dynamic_cast<Table*>(n);
        return t && t->NextDrag(from, to);
    };
    e.hideAll = [](engine::Node* n) {
        if (auto* t = dynamic_cast<Table*>(n)) t->HideAll();
    };
    return e;
}

}  // namespace

// Returns what the registry's add reports, so the caller can tell whether kind 415 was taken in.
bool RegisterPaoHuZiTable()
{
    return QX::GameRegistry::instance().add(zipaiEntry<QXPaoHuZiGameScence>("Paohuzi", 415));
}

}  // namespace PaoHuZi

namespace DayeZipai {

// Reuses the template from the unnamed namespace inside PaoHuZi, which can be reached only within
// this source file, so this registration has to stay here with it.
bool RegisterDayeZipaiTable()
{
    return QX::GameRegistry::instance().add(PaoHuZi::zipaiEntry<DayeZipaiGameScence>("dayezipai", 417));
}

}  // namespace DayeZipai
