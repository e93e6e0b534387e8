/*
 * Draws the mahjong table and turns touches into game commands. Server messages and presses go
 * into model_; afterModelChange then plays the cues the model collected, sets the timers and
 * redraws. Seats are addressed by view (0 bottom, 1 right, 2 top, 3 left) and players by chair,
 * and seatAt and chairAt translate between them from the live model or, while replay_ is set, from
 * the recorded deal. Tile rows are rebuilt only when the key of what they show has changed, so
 * code that alters their look in another way has to clear that key. The result, room-end, dismiss
 * and record panels are loaded at first use and afterwards only shown or hidden.
 */
#include "games/mahjong/view/QXMJGameScence.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "engine/scene/ActionTimeline.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/SceneUserInfo.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Sprite.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/ui/Text.h"
#include "framework/chat/ChatTools.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/popup/PopPlayerCard.h"
#include "framework/screen/PopScence.h"
#include "framework/screen/NoticeMsg.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "framework/room/QXPrivateScenceBase.h"
#include "games/mahjong/art/TileArt.h"
#include "games/mahjong/logic/CGameLogic.h"
#include "games/mahjong/model/QXMJAutoplay.h"
#include "games/mahjong/sound/QXMJSoundFun.h"
#include "kit/sound/SoundFun.h"
#include "engine/core/Engine.h"
#include "engine/core/EventDispatcher.h"
#include "kit/server/GV.h"
#include "kit/server/GameRecords.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

namespace QXMJ {

using engine::Node;
using engine::RefPtr;
using engine::SceneLookups;
using engine::Vec2;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::Text;

namespace {

// Counts requests, not names: a picture that is absent and asked for in ten redraws adds ten. Both
// picture() and tileOnButton() add to it, and it is shared by the whole process until
// resetMissingPictures is called.
int g_missingPictures = 0;

// The picture of a tile or mark; a name nobody drew is counted and logged, and the widget stays
// empty rather than showing somebody else's picture.
// Whether a picture exists, asked of the file layer once per name.
bool pictureExists(const std::string& name)
{
    // Answers are kept for the life of the process, the negative ones too. A file that turns up
    // later under a name already asked for therefore still counts as absent.
    static std::unordered_map<std::string, bool> known;
    auto it = known.find(name);
    if (it == known.end()) it = known.emplace(name, engine::FileUtils::instance().isFileExist(name)).first;
    return it->second;
}

RefPtr<ImageView> picture(const std::string& name)
{
    // The empty name is tested first, so it never reaches the cache or the file layer. Callers
    // anchor, size and attach the returned widget without a test, which is why a blank one comes
    // back instead of null.
    if (name.empty() || !pictureExists(name)) {
        ++g_missingPictures;
        engine::log("QXMJGameScence: no picture %s", name.c_str());
        return ImageView::create();
    }
    return ImageView::create(name);
}

std::string wholeTile(uint8_t tile)
{
    return CGameLogic::Instance()->GetCardImageStr(TileArt::kMingTiles, tile);
}

// A seat tile: the plate of its form and view, its engraving centred on the face.
RefPtr<ImageView> seatTile(TileArt::Form form, int view, uint8_t tile, int style)
{
    // The plate is made first because the engraving is placed from its size and becomes its child,
    // so both move, scale and sort as one tile.
    auto plate = picture(TileArt::plate(TileArt::facePrefix(false, form, view), style));
    // Tile 0 stands for an unknown or hidden tile and leaves the plate bare; forms without an
    // engraving ignore the tile value altogether.
    if (TileArt::hasEngraving(form) && tile != 0) {
        auto value = picture(CGameLogic::Instance()->GetCardImageStr(TileArt::valuePrefix(false, form, view), tile));
        const engine::Size s = plate->getContentSize();
        value->setAnchorPoint({0.5f, 0.5f});
        // The thickness of a lying or standing tile is at the bottom of its picture.
        value->setPosition(s.width / 2, s.height * (view == 1 || view == 3 ? 0.56f : 0.57f));
        plate->addChild(value);
    }
    // Rows place a tile by the middle of its lower edge. The left seat changes this afterwards
    // through hangDown, so a caller that uses hangDown must do it before working out the position.
    plate->setAnchorPoint({0.5f, 0.0f});
    return plate;
}

void addLaiziMark(Node* tile, bool laizi)
{
    // There is no unmarked outcome: false puts the pizi picture on the tile. A caller that wants
    // no mark must not call this.
    auto mark = picture(laizi ? "GameQXMJ/laizi.png" : "GameQXMJ/pizi.png");
    const engine::Size s = tile->getContentSize();
    mark->setScale(0.5f);
    mark->setPosition(s.width - 14, s.height - 14);
    tile->addChild(mark, 10);
}

// Steps along a seat's rows, by view: 0 bottom (left to right), 1 right (upwards), 2 top (left to
// right), 3 left (downwards).
Vec2 handStep(int view)
{
    static const Vec2 steps[4] = {{70, 0}, {0, 28}, {40, 0}, {0, -28}};
    // The mask keeps the index within the four entries for whatever view comes in; view 5, for
    // instance, reads entry 1.
    return steps[view & 3];
}
Vec2 weaveStep(int view)
{
    static const Vec2 steps[4] = {{56, 0}, {0, 36}, {40, 0}, {0, -36}};
    return steps[view & 3];
}
// Each step runs along one axis only, so the larger absolute part is the distance between two
// tiles: {0, -28} gives 28. Dividing the step by that length leaves the direction, here (0, -1),
// which the row drawing multiplies by its running position.
float stepLength(Vec2 s) { return std::max(std::abs(s.x), std::abs(s.y)); }
// The left seat's rows run downwards, towards the viewer: each tile hangs from its place, so a tall
// standing tile covers the one below it rather than the meld above. True when it was hung.
bool hangDown(Node* tile, int view)
{
    if (view != 3) return false;
    tile->setAnchorPoint({0.5f, 1.0f});
    return true;
}

// Tiles further from the viewer are drawn behind: upwards on the right seat, upwards on the left.
int zOf(int view, int index) { return view == 1 ? 100 - index : index; }

Vec2 pointOf(const Node* node, const char* key, Vec2 fallback)
{
    const auto* info = engine::SceneUserInfo::of(node);
    if (!info) return fallback;
    return info->point(key).value_or(fallback);
}

std::string scriptText(const std::string& key) { return utility::getScriptString(key); }

// The voice of an operation result, or none.
const char* OperationVoice(uint32_t code, uint8_t tile, uint8_t laizi)
{
    // The 0x800 branch always returns, so such a code never reaches the plain "gang" below. A tile
    // that is neither of the two named ones nor the laizi gives nullptr, and the caller then plays
    // nothing.
    if (code & 0x800) {
        if (tile == 0x35) return "hongzhonggang";
        if (tile == 0x36) return "facaigang";
        return tile == laizi ? "laizigang" : nullptr;
    }
    if (code & 0x7) return "chi";
    if (code & 0x8) return "peng";
    if (code & (0x10 | 0x100 | 0x200)) return "gang";
    if (code & 0x400) return "liangpai";
    return nullptr;
}

// The hu voice the first right found names.
const char* HuVoice(uint32_t rights)
{
    // The order of the table is the priority, not the size of the bits. Rights 0x6 hold both 0x2
    // and 0x4 and are spoken as "hu", because 0x2 stands first; 0x4 together with 0x20000 is
    // "qingyise", not "zimo". With none of the bits set the answer is "hu".
    static constexpr std::pair<uint32_t, const char*> kOrder[] = {
        {0x1, "pengpenghu"}, {0x2, "hu"}, {0x4, "qingyise"}, {0x20, "qidui"}, {0x40, "haohuaqidui"},
        {0x100, "gangshangkaihua"}, {0x200, "gangshangkaihua"}, {0x400, "hu"}, {0x800, "shuanghaohuaqidui"},
        {0x20000, "zimo"}};
    for (const auto& [bit, name] : kOrder)
        if (rights & bit) return name;
    return "hu";
}

// The room end's title picture of a kind.
const char* RoomEndTitle(uint16_t kind)
{
    // Kinds without a case, 360 among them, take the default picture. The paths differ from those
    // in kTitles, so a new kind needs an entry both here and in titleOf.
    switch (kind) {
    case 361: return "GameQXMJ/ScencePrivate/daye.png";
    case 362: return "GameQXMJ/ScencePrivate/yangxing.png";
    case 364: return "GameQXMJ/ScencePrivate/erhuangshi.png";
    case 365: return "GameQXMJ/Games/sanhuangshi.png";
    case 366: return "GameQXMJ/Games/yangxing2ren.png";
    case 367: return "GameQXMJ/Games/yangxing3ren.png";
    default: return "GameQXMJ/ScencePrivate/huangshi.png";
    }
}

// A label that is absent, or is not a Text, is passed over silently. show and onClick treat a
// missing node the same way, so one method can serve scene files that lack some of the nodes.
void putText(Node* parent, const char* name, const std::string& value)
{
    if (auto* t = SceneLookups::descendant<Text>(parent, name)) t->setString(value);
}

void show(Node* parent, const char* name, bool on)
{
    if (Node* n = SceneLookups::descendant(parent, name)) n->setVisible(on);
}

void onClick(Node* parent, const char* name, std::function<void()> fn)
{
    auto* b = SceneLookups::descendant<engine::ui::Widget>(parent, name);
    if (!b) return;
    // The lookup accepts any widget, not just a Button, so touch is switched on here rather than
    // relied on from the scene file.
    b->setTouchEnabled(true);
    b->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
}

// The top bar's buttons click as they are tapped.
void onBarClick(Node* parent, const char* name, std::function<void()> fn)
{
    onClick(parent, name, [fn = std::move(fn)] {
        SoundFun::Instance()->playButtonEffect();
        fn();
    });
}

// drawOffer pairs this list by index with its flags array and treats index 5 as the gang button.
// The shown buttons are also laid out in this order, so a change here must be made there too.
const char* const kOperationButtons[] = {
    "QXMJButton_GuoAction", "QXMJButton_liangAction", "QXMJButton_liangcancleAction", "QXMJButton_ChiAction",
    "QXMJButton_PengAction", "QXMJButton_GangAction", "QXMJButton_HuAction",
};

const char* const kTitles[] = {"GameQXMJ/Games/huangshi.png", "GameQXMJ/Games/daye.png", "GameQXMJ/Games/yangxing.png",
                               "GameQXMJ/Games/erhuangshi.png", "GameQXMJ/Games/sanhuangshi.png",
                               "GameQXMJ/Games/yangxing2ren.png", "GameQXMJ/Games/yangxing3ren.png"};

const char* titleOf(uint16_t kind)
{
    switch (kind) {
    case 361: return kTitles[1];
    case 362: return kTitles[2];
    case 364: return kTitles[3];
    case 365: return kTitles[4];
    case 366: return kTitles[5];
    case 367: return kTitles[6];
    default: return kTitles[0];
    }
}

}  // namespace

int QXMJGameScence::missingPictures() { return g_missingPictures; }
void QXMJGameScence::resetMissingPictures() { g_missingPictures = 0; }

QXMJGameScence::QXMJGameScence() : GameBase(kSoundFamily, kOptionWord)
{
    setName("QXMJGameScence");
    // The model sends its commands through this callback, which keeps the socket on the scene's
    // side. The length is narrowed to 16 bits, so one command has to stay below 65536 bytes.
    model_ = std::make_unique<QXMJTableModel>([this](uint16_t sub, const std::vector<uint8_t>& bytes) {
        SendSocketData(sub, bytes.data(), static_cast<uint16_t>(bytes.size()));
    });
    // Loaded before anything else is wired: the seat lookups below, the buttons and the first
    // HideAll search this tree.
    root_ = engine::SceneReader::instance().load(kTableFile);
    addChild(root_.get());
    for (int v = 0; v < kMaxChairs; ++v) {
        SeatNodes& s = seats_[v];
        s.root = SceneLookups::child(root_.get(), "Player" + std::to_string(v));
        // drawSeat returns at once on a null root, so a table file with fewer seats simply draws
        // fewer.
        if (!s.root) continue;
        s.hand = SceneLookups::child(s.root, "CardNode1");
        s.discards = SceneLookups::child(s.root, "CardNode2");
        s.gangRow = SceneLookups::child(s.root, "CardNode3");
        s.weaves = SceneLookups::child(s.root, "WeaveNode");
        s.hu = SceneLookups::child(s.root, "HuCard");
        s.head = SceneLookups::child(s.root, "Head");
        s.ready = SceneLookups::child(s.root, "ReadyState");
        if (s.head) {
            s.name = SceneLookups::child<Text>(s.head, "Name");
            s.score = SceneLookups::child<Text>(s.head, "GoldTxt");
            s.banker = SceneLookups::child(s.head, "Zhuang");
            s.trustee = SceneLookups::child(s.head, "TuoGuanImagic");
        }
    }
    buildWall();
    if (auto* e = engine::Engine::instance()) {
        // The settings panel tells of a new tile style or cloth.
        e->notifications().addObserver(this, "SET_MJBG", [this](engine::Ref*) { setMJStyle(); });
        e->notifications().addObserver(this, "SET_zhuobu", [this](engine::Ref*) { drawCloth(); });
    }
    initNet();
    initButton();
    initRoomBar();
    initTouch();
    // Comes last, so the finished table starts out hidden; EnterScence or StartRecord makes it
    // visible.
    HideAll();
}

QXMJGameScence::~QXMJGameScence()
{
    // The observers capture this, so they have to go before the object does; a later settings
    // change would otherwise call into a destroyed table.
    if (auto* e = engine::Engine::instance()) e->notifications().removeAllObservers(this);
}

// The tile style of the settings ("MJStyle", 1 to 3): every seat's tiles and the wall take it; a
// raised tile goes back down.
void QXMJGameScence::setMJStyle()
{
    // A stored value outside 1 to 3 leaves the style in use as it was.
    const int style = engine::SettingsStore::instance().getInt("MJStyle", 1);
    if (style >= 1 && style <= 3) style_ = style;
    raised_ = 0;
    raisedIndex_ = -1;
    // The style is not part of the key drawSeat compares, so without clearing it the Refresh below
    // would find nothing changed and keep the old pictures. The wall tiles are given their new
    // texture directly.
    for (SeatNodes& s : seats_) s.drawn.clear();
    for (int side = 0; side < QXMJWall::kSides; ++side)
        for (Node* t : wallTiles_[side])
            if (auto* sprite = dynamic_cast<engine::Sprite*>(t)) sprite->setTexture(TileArt::wallBack(side, style_));
    Refresh();
}

void QXMJGameScence::initNet()
{
    // Sub 120 (other chairs' hands) is left out on purpose: nobody's hidden tiles are kept here.
    static constexpr uint16_t kSubs[] = {
        SUB_S_GAME_START, SUB_S_OUT_CARD, SUB_S_SEND_CARD, SUB_S_OPERATE_NOTIFY, SUB_S_OPERATE_RESULT,
        SUB_S_GAME_END, SUB_S_TRUSTEE, SUB_S_CHI_HU, SUB_S_GANG_SCORE, SUB_S_XIAO_HU, SUB_S_LIANG_NOTIFY,
        SUB_S_HAIDI_NOTIFY, SUB_S_TING_TEST, SUB_S_TING_RESULT, SUB_S_GANG_NOTIFY, SUB_S_SET_CARD_RESULT,
        SUB_S_TIAN_HU, SUB_S_LAIZI_NOTIFY, SUB_S_TING_PAI_DATA, SUB_S_AGREE_START,
    };
    // One handler serves every sub-command. It is handed only the data and the size, so each
    // registration keeps its own copy of the number to pass on.
    for (uint16_t sub : kSubs)
        addNetCB(sub, this, [this, sub](void* data, int size) { onMessage(sub, data, size); },
                 "QXMJ sub " + std::to_string(sub));
}

void QXMJGameScence::initButton()
{
    // Each Press call returns an optional command. pressOperation takes it either way: with a
    // command it acts, without one it only closes the choice panels.
    Node* area = SceneLookups::child(root_.get(), "SelfActionNode");
    onClick(area, "QXMJButton_GuoAction", [this] { pressOperation(model_->offer().PressPass()); });
    onClick(area, "QXMJButton_PengAction", [this] { pressOperation(model_->offer().PressPeng()); });
    onClick(area, "QXMJButton_HuAction", [this] { pressOperation(model_->offer().PressHu()); });
    // With several possible runs the first press only opens the panel, and the command is sent
    // from the slot chosen there. With a single run this press sends it. The gang button works the
    // same way.
    onClick(area, "QXMJButton_ChiAction", [this] {
        if (model_->offer().ChiNeedsChoice()) openChiChoice();
        else pressOperation(model_->offer().PressChi());
    });
    onClick(area, "QXMJButton_GangAction", [this] {
        if (model_->offer().GangNeedsChoice()) openGangChoice();
        else pressOperation(model_->offer().PressGang());
    });
    onClick(area, "QXMJButton_liangAction", [this] { model_->Liang(true); afterModelChange(); });
    onClick(area, "QXMJButton_liangcancleAction", [this] { model_->Liang(false); afterModelChange(); });

    Node* chi = SceneLookups::child(root_.get(), "ChiCardBg");
    for (int slot = 1; slot <= 3; ++slot) {
        Node* temp = SceneLookups::child(chi, "Chi_Card_Temp" + std::to_string(slot));
        for (int k = 0; k < 3; ++k) {
            // The tag is read when the button is pressed, not now: openChiChoice writes the run's
            // kind into it for each offer. All three tiles of a slot therefore choose the same
            // run.
            onClick(temp, ("QXMJButton_ChiCard" + std::to_string(k)).c_str(), [this, temp] {
                pressOperation(model_->offer().ChooseChi(static_cast<uint32_t>(temp->getTag())));
            });
        }
    }
    Node* gang = SceneLookups::child(root_.get(), "GangCardBg");
    for (int slot = 1; slot <= 3; ++slot) {
        Node* temp = SceneLookups::child(gang, "Gang_Card_Temp" + std::to_string(slot));
        // Here the slot's tag holds the tile itself, written by openGangChoice, because the tile
        // is what ChooseGang is told.
        onClick(temp, "QXMJButton_GangCard", [this, temp] {
            pressOperation(model_->offer().ChooseGang(static_cast<uint8_t>(temp->getTag())));
        });
    }
    onClick(root_.get(), "QXMJButton_QuXiaoTuoGuan", [this] { model_->CancelTrustee(); afterModelChange(); });
    // The button goes away at once instead of waiting for the server to confirm. refreshReady sets
    // it again from the player's status when the next status arrives.
    onBarClick(root_.get(), "Button_ready", [this] {
        sendReady();
        show(root_.get(), "Button_ready", false);
    });
    onBarClick(root_.get(), "Button_set", [this] {
        // The settings take the chat's place.
        if (chat_) chat_->setVisible(false);
        QX::GameScreens::get().showSettings();
    });
    onBarClick(root_.get(), "Button_biaoqing", [this] { openChat(); });
    onClick(root_.get(), "Button_share", [this] { openShare(); });
    onBarClick(root_.get(), "Button_auto", [this] {
        model_->SetAutoPlay(true);
        afterModelChange();
    });
    onBarClick(root_.get(), "Button_autocancle", [this] {
        model_->SetAutoPlay(false);
        afterModelChange();
    });
    // Works as a switch: a second press closes the list. The waits are copied from the model at
    // the press, so the list shows the hand as it is then.
    onClick(root_.get(), "Button_chakanhupai", [this] {
        if (ting_ && ting_->isVisible()) {
            hideTingCard();
            return;
        }
        showTingCard(std::vector<uint8_t>(model_->waits().begin(), model_->waits().end()));
    });
    // Talking needs the phases of a touch, not just a finished click, so this button gets a touch
    // listener and passes each event type on.
    if (auto* talk = SceneLookups::child<engine::ui::Widget>(root_.get(), "Button_talk")) {
        talk->setTouchEnabled(true);
        talk->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType t) { QXMJButton_TalkAll(t); });
    }
    onBarClick(root_.get(), "Button_2dor3d", [this] { toggle3D(); });
    onBarClick(root_.get(), "Button_GPS", [this] {
        UpUserGPS();
        gps_->setVisible(!gps_->isVisible());
    });
}

// A touch on the table, below every widget, closes the popups of the bar and the winning-tile list,
// and in the gap under a raised hand tile plays that tile; it claims nothing, so what lies under it
// is unchanged.
void QXMJGameScence::initTouch()
{
    auto layer = engine::make<Node>();
    layer->setName("QXMJTouchScence");
    addChild(layer.get(), -1);
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this, l = layer.get()](engine::Touch* t, engine::Event*) {
        // Only the first finger counts; further fingers are ignored.
        if (!t || t->getId() != 0) return false;
        // One hidden node anywhere up the chain makes the touch be ignored. Without this a tap in
        // the hall could close popups or play a raised tile on the table hidden behind it.
        for (const Node* n = l; n; n = n->getParent())
            if (!n->isVisible()) return false;
        show(root_.get(), "Image_array", false);
        show(root_.get(), "Image_roominfo", false);
        if (ting_ && ting_->isVisible()) hideTingCard();
        tapBelowRaised(t->getLocation());
        return false;
    };
    engine::Engine::instance()->eventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer.get());
}

void QXMJGameScence::EnterScence()
{
    setVisible(true);
    // A table entered while a replay is loaded drops the replay first. Its timer is stopped before
    // replay_ is cleared, and from then on seatAt and chairAt read the live model again.
    if (replay_) {
        unschedule("QXMJ record");
        replay_.reset();
        if (record_) record_->setVisible(false);
    }
    const uint16_t kind = GV::GetGameKindID();
    // The room is set up only when the kind is known and differs from the model's. Coming back to
    // the same kind leaves the model alone, so the deal it holds is still there.
    if (SeatsOfKind(kind) > 0 && kind != model_->kind()) EnterRoom(kind, model_->ruleWord());
    setMJSound();
    setMJStyle();
    QXMJSoundFun::playBackMusic(QXMJSoundPaths::kTableMusic);
    // A new room: the last one's end no longer leads anywhere.
    roomEndInfo_.reset();
    if (roomEnd_) roomEnd_->setVisible(false);
    buildChat();
    drawCloth();
    ShowRoomInfo();
    // Shown once at once and then every 60 seconds. HideAll cancels this timer by its key.
    schedule([this](float) { ShowRoomInfo(); }, "dianchi", 60.0f);
    // setMJStyle above has already refreshed once, but possibly with roomEndInfo_ still set. This
    // second pass brings back the chat and talk buttons, which Refresh hides for a finished room.
    Refresh();
}

// Mandarin or the game's dialect, as the settings say ("MJSound" 1: Mandarin).
void QXMJGameScence::setMJSound()
{
    QXMJSoundFun::setPuTong(engine::SettingsStore::instance().getInt("MJSound", 1) == 1);
    // The kind picks the dialect folder. With kind 364 and Mandarin off, the voice "hu" for gender
    // 1 is GameQXMJ/sound/fangyan/huangshi/man/hu.mp3; with Mandarin on the kind plays no part in
    // the path.
    QXMJSoundFun::setGameKindID(GV::GetGameKindID());
}

void QXMJGameScence::EnterRoom(uint16_t kind, uint32_t ruleWord)
{
    // The model takes the kind and rules first, since the Refresh at the end draws from it. A
    // result still shown or scheduled belongs to the former room and is closed, and the raised
    // tile is forgotten because its index pointed into the old hand.
    model_->EnterRoom(kind, ruleWord);
    if (auto* title = SceneLookups::child<ImageView>(root_.get(), "Image_title")) title->loadTexture(titleOf(kind));
    setRoomTextInfo(RuleLines({kind, ruleWord}));
    closeResult();
    raised_ = 0;
    raisedIndex_ = -1;
    Refresh();
}

void QXMJGameScence::SetLocalChair(uint16_t chair)
{
    model_->SetLocalChair(chair);
    Refresh();
}

void QXMJGameScence::LocalPlayerEnter()
{
    SetLocalChair(getSelfChairID());
    refreshReady();
}

bool QXMJGameScence::BackKey()
{
    // False means the key was not used here, as on a hidden table or in a replay. On a live table
    // it opens the settings and does not leave the room.
    if (!isVisible() || replay_) return false;
    QX::GameScreens::get().showSettings();
    return true;
}

bool QXMJGameScence::IsInGame()
{
    return model_->gameState() == GameState::Playing || model_->gameState() == GameState::Dealt;
}

bool QXMJGameScence::roomEndShown() const { return roomEnd_ && roomEnd_->isVisible(); }

void QXMJGameScence::HideAll()
{
    // The table itself goes too: it stands above the home screen, whose buttons it would cover.
    setVisible(false);
    // The player card and the confirm box belong to the table that is left.
    if (QX::PopPlayerCard::hasInstance()) QX::PopPlayerCard::Instance()->HideAll();
    else if (QX::PopScence::hasInstance()) QX::PopScence::Instance()->HideAll();
    // Nothing of the table runs on behind the hall: the clock, the warnings, automatic play, the
    // result on its way, the dismiss count, a replay's steps.
    for (const char* key : {"dianchi", "QXMJ time up", "QXMJ auto", "QXMJ clock", "QXMJ result", "QXMJ record"})
        unschedule(key);
    // These values describe the timers just cancelled and have to be reset with them. A warnArmed_
    // left true would keep planTimeUp from arming the warning again, a resultPending_ left true
    // would hold back the ready button, and the invalid clockChair_ makes drawClock start a fresh
    // countdown on return.
    warnArmed_ = false;
    resultPending_ = false;
    clockChair_ = kInvalidChair;
    HideTishiImage();
    hintArmed_ = false;
    stopDismissCountdown();
    for (Node* panel : {gps_.get(), dismiss_.get(), record_.get(), ting_.get(), static_cast<Node*>(chat_.get()), share_.get(),
                        talkAnim_.get()})
        if (panel) panel->setVisible(false);
    if (Node* help = getChildByName("helpScene")) help->removeFromParent();
    for (const char* n : {"SelfActionNode", "ChiCardBg", "GangCardBg", "MJPoint", "TuoGuanStateNode", "BigOutNode",
                          "Image_roominfo", "Image_renshuChoose", "Image_array"})
        show(root_.get(), n, false);
}

Node* QXMJGameScence::seatNode(int view) const
{
    // A view out of range gives null, including the negative one for a chair without a seat, so
    // callers can pass a result of viewOfChair straight in.
    return view >= 0 && view < kMaxChairs ? seats_[view].root : nullptr;
}

std::vector<Node*> QXMJGameScence::handTiles() const
{
    std::vector<Node*> out;
    if (seats_[0].hand)
        for (Node* n : seats_[0].hand->getChildren()) out.push_back(n);
    return out;
}

Node* QXMJGameScence::visibleButton(const std::string& name) const
{
    Node* n = SceneLookups::descendant(root_.get(), name);
    if (!n) return nullptr;
    // A button counts as visible only if each of its parents is visible too, so the whole answer
    // is null while the table is hidden.
    for (const Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return nullptr;
    return n;
}

// --- messages ---

void QXMJGameScence::onMessage(uint16_t sub, const void* data, int size)
{
    // Tested before the cast: a size of -1 would turn into an enormous unsigned length.
    if (size < 0) return;
    model_->OnGameMessage(sub, data, static_cast<std::size_t>(size));
    afterModelChange();
}

bool QXMJGameScence::OnEventSceneMessage(void* data, int size)
{
    if (size < 0) return true;
    // The free snapshot and the play snapshot differ in size; the play one carries the deal.
    const uint8_t status = static_cast<std::size_t>(size) == sizeof(CMD_S_StatusFree) ? GS_MJ_FREE : GS_MJ_PLAY;
    model_->OnSceneMessage(status, data, static_cast<std::size_t>(size));
    // closeResult also cancels a result that is only scheduled. It must come before refreshReady,
    // which leaves the button alone while a result is pending or on show.
    closeResult();
    afterModelChange();
    refreshReady();
    if (status == GS_MJ_FREE) UpUserGPS();
    return true;
}

// The local player who is not ready sees the ready button, unless a deal's result is on its way or
// showing: its own button sends the ready then.
void QXMJGameScence::OnEventUserStatus(GamePlayer* player)
{
    if (player && player == getSelfGamePlayer()) refreshReady();
    // A player dropping off or coming back is told at the top, once a change.
    for (int v = 0; player && v < kMaxChairs; ++v) {
        if (replay_ || getPlayerByChairID(chairAt(v)) != player) continue;
        const Node* mark = SceneLookups::child(seats_[v].head, "Offline");
        // The mark still shows the state drawn last, so comparing it with the new status tells
        // whether something changed. That is why the marks are redrawn only after this loop;
        // redrawn earlier, the old state would be lost and no message would appear.
        const bool wasOffline = mark && mark->isVisible();
        const std::string name = player->GetNickName();
        if (player->GetUserStatus() == kit::US_OFFLINE && !wasOffline)
            QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserLeave", name);
        else if (player->GetUserStatus() != kit::US_OFFLINE && wasOffline && !name.empty())
            QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserComeBack", name);
    }
    // A player dropping off or coming back shows on his seat.
    for (int v = 0; v < kMaxChairs; ++v) drawSeatMarks(v);
}

void QXMJGameScence::refreshReady()
{
    const GamePlayer* me = getSelfGamePlayer();
    if (!me || replay_ || resultPending_ || (result_ && result_->isVisible())) return;
    // The statuses are compared by order: below US_READY the button shows, and from US_READY
    // upwards it is hidden.
    show(root_.get(), "Button_ready", me->GetUserStatus() < kit::US_READY);
    UpdateBtnReadyAndShare();
}

void QXMJGameScence::afterModelChange()
{
    // The order matters. Cues change what is drawn (raised tile, status pictures, result panel),
    // so they come before Refresh. The large tile comes last, when the discard rows it flies to
    // have been laid out anew.
    handleCues();
    planAuto();
    planTimeUp();
    planSendHint();
    Refresh();
    showBigOut();
}

// The tile just played, large in front of its seat, then down onto its place in the discards. A tile
// that left the row again (a special gang tile) only flashes.
void QXMJGameScence::showBigOut()
{
    if (!bigOut_) return;
    // Copied and cleared at once, so each played tile flies a single time however often the table
    // is refreshed. Two discards in one batch of cues leave only the later one to fly.
    const BigOut b = *bigOut_;
    bigOut_.reset();
    Node* big = SceneLookups::child(root_.get(), "BigOutNode");
    Node* seat = seatNode(b.view);
    if (!big || !seat || replay_) return;
    big->stopAllActions();
    big->removeAllChildren();
    big->addChild(seatTile(TileArt::Form::Hand, 0, b.tile, style_));
    Node* spot = SceneLookups::child(seat, "ReadyState");
    big->setPosition(spot ? spot->getPosition() : Vec2(640, 360));
    big->setScale(1.0f);
    big->setVisible(true);
    Node* row = seats_[b.view].discards;
    const QXMJSeatModel* model = model_->seatOfView(b.view);
    // The flight needs a place to land, so the newest discard must be this very tile. If the row
    // is empty or ends with another tile, the large one hides after a tenth of a second.
    if (!row || !model || model->discards().empty() || model->discards().back() != b.tile) {
        big->runAction(engine::Sequence::create({engine::DelayTime::create(0.1f), engine::Hide::create()}));
        return;
    }
    // The newest discard has index size - 1: with 13 discards that is 12, the third place of the
    // second row.
    const Vec2 place = discardPosition(b.view, model->discards().size() - 1);
    // The row hangs under its seat and the large tile under another parent, so the target goes
    // through world coordinates. Using the row's own coordinates directly would land the tile in
    // the wrong place.
    const Vec2 to = big->getParent()->convertToNodeSpace(row->convertToWorldSpace(place));
    big->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.5f),
         engine::Spawn::create({engine::MoveTo::create(0.2f, to), engine::ScaleTo::create(0.2f, 0.6f)}),
         engine::Hide::create()}));
}

// The local player's turn warns once, six seconds in; the turn passing on or the deal ending takes
// the warning back.
void QXMJGameScence::planTimeUp()
{
    const bool mine = !replay_ && model_->gameState() == GameState::Playing && model_->current() == model_->localChair();
    // This runs after each model change, and warnArmed_ remembers that the turn's warning is
    // already set. Without it every message during the turn would start the delay over.
    if (mine && !warnArmed_) scheduleOnce([](float) { QXMJSoundFun::TimeUp(); }, "QXMJ time up", kTimeUpSeconds);
    if (!mine) unschedule("QXMJ time up");
    warnArmed_ = mine;
}

void QXMJGameScence::handleCues()
{
    for (const TableCue& c : model_->TakeCues()) {
        switch (c.kind) {
        case TableCue::Kind::GameStarted:
            // The same value OnSocketSubPrivateRoomInfo passes for a started room, so the settings
            // panel follows the deal without waiting for the next room information.
            QX::GameScreens::get().setPlayerState(4);
            statusPicture_ = {};
            hideTingCard();
            wasReady_ = false;
            if (threeD()) playDice(model_->dice()[0], model_->dice()[1]);
            for (int v = 0; v < kMaxChairs; ++v)
                if (Node* a = SceneLookups::child(seatNode(v), "AnimateNode")) a->setVisible(false);
            if (Node* big = SceneLookups::child(root_.get(), "BigOutNode")) big->setVisible(false);
            closeResult();
            raised_ = 0;
            raisedIndex_ = -1;
            show(root_.get(), "Button_ready", false);
            show(root_.get(), "Image_renshuChoose", false);
            show(root_.get(), "Image_array", false);
            show(root_.get(), "Image_roominfo", false);
            for (int v = 0; v < kMaxChairs; ++v) showQipiao(v, -1);
            break;
        case TableCue::Kind::AgreeMark:
            // Code 0xFF becomes -1, the value the game start above passes for every seat to reset
            // the marks; other codes are handed on as they are.
            showQipiao(model_->viewOfChair(c.chair), c.code == 0xFF ? -1 : static_cast<int>(c.code));
            break;
        case TableCue::Kind::DealEnded: scheduleResult(); break;
        case TableCue::Kind::Discarded:
            voice(c);
            // Only noted here. showBigOut picks it up after Refresh, when the discard row already
            // holds the tile.
            bigOut_ = BigOut{model_->viewOfChair(c.chair), c.tile};
            break;
        case TableCue::Kind::Operated:
            voice(c);
            popCaption(c);
            break;
        case TableCue::Kind::LastTile: {
            // The last tiles of the wall: the notice fades away over six seconds.
            auto notice = engine::Sprite::create("GameQXMJ/haidi.png");
            notice->setPosition(640, 360);
            addChild(notice.get(), 55);
            // The notice removes itself when the fade is over, so no member has to remember it.
            notice->runAction(engine::Sequence::create({engine::FadeOut::create(6.0f), engine::RemoveSelf::create()}));
            break;
        }
        case TableCue::Kind::ReadyChanged:
            hideTingCard();
            if (model_->ready() && !wasReady_) {
                // Newly ready: the button grows in the middle and goes to its place.
                if (Node* b = SceneLookups::child(root_.get(), "Button_chakanhupai")) {
                    // The place from the layout is read before the button is moved to the middle,
                    // since the animation has to bring it back there.
                    const engine::Vec2 home = b->getPosition();
                    b->stopAllActions();
                    b->setPosition(640, 240);
                    b->setScale(0);
                    b->runAction(engine::Sequence::create(
                        {engine::ScaleTo::create(1.0f, 1.0f), engine::MoveTo::create(1.0f, home)}));
                }
            }
            // Remembered so that the button grows only on the step from not ready to ready.
            // Further changes while the hand stays ready do not repeat the animation.
            wasReady_ = model_->ready();
            break;
        case TableCue::Kind::Won:
            hideTingCard();
            wasReady_ = false;
            voice(c);
            // A self-drawn win has no provider, so -1 goes in and no seat gets the status_pao
            // picture.
            showWin(model_->viewOfChair(c.chair), c.selfDrawn ? -1 : model_->viewOfChair(c.provider), c.selfDrawn);
            break;
        default: break;
        }
    }
}

void QXMJGameScence::showWin(int winnerView, int providerView, bool selfDrawn)
{
    // The pictures are only stored here; drawSeat puts them on the seats. A caller therefore has
    // to Refresh afterwards, as both the cue handling and the replay do.
    if (winnerView >= 0)
        statusPicture_[winnerView] = selfDrawn ? "GameQXMJ/Games/status_zimo.png" : "GameQXMJ/Games/status_hu.png";
    if (providerView >= 0 && providerView != winnerView) statusPicture_[providerView] = "GameQXMJ/Games/status_pao.png";
    Node* place = winnerView >= 0 ? SceneLookups::child(seatNode(winnerView), "hupaiAnimateNode") : nullptr;
    if (!place) return;
    // Clears away an animation left from an earlier win, so two never play on top of each other.
    place->removeAllChildren();
    engine::RefPtr<Node> anim = engine::SceneReader::instance().load(kHuAnimationFile);
    engine::RefPtr<engine::ActionTimeline> timeline = engine::SceneReader::instance().loadTimeline(kHuAnimationFile);
    place->addChild(anim.get());
    if (!timeline) return;
    Node* a = anim.get();
    a->runAction(timeline);
    // The pointer is captured raw because the timeline runs on this very node; a counted pointer
    // in the callback could leave the two holding each other. The node goes when the frame event
    // "HupaiHaid" is reached, within the single run from frame 0 to 130.
    timeline->setFrameEventCallFunc([a](const engine::ActionTimeline::FrameEvent& e) {
        if (e.name == "HupaiHaid") a->removeFromParent();
    });
    timeline->gotoFrameAndPlay(0, 130, false);
}

// What a seat did, as a caption popping up at the seat: the voice comes first, then the picture.
void QXMJGameScence::popCaption(const TableCue& c)
{
    const char* picture = nullptr;
    if (c.kind == TableCue::Kind::Won) picture = c.selfDrawn ? "GameQXMJ/Animation/ZiMoAni.png" : "GameQXMJ/Animation/HuAni.png";
    else if (c.code & 0x7) picture = "GameQXMJ/Animation/ChiAni.png";
    else if (c.code & 0x8) picture = "GameQXMJ/Animation/PengAni.png";
    else if (c.code & (0x10 | 0x100 | 0x200 | 0x800)) picture = "GameQXMJ/Animation/GangAni.png";
    else if (c.code & 0x400) picture = "GameQXMJ/Animation/LiangAni.png";
    const int view = model_->viewOfChair(c.chair);
    // A code that matches no picture, or a chair without a view, ends up as null here, and no
    // caption appears.
    auto* node = picture && view >= 0 ? SceneLookups::child<engine::Sprite>(seatNode(view), "AnimateNode") : nullptr;
    if (!node) return;
    // A new caption may interrupt one that is half faded or half grown, so its actions are stopped
    // and opacity and scale are set afresh. A full run lasts 0.15 + 0.1 + 0.7 + 0.3 = 1.25
    // seconds.
    node->stopAllActions();
    node->setTexture(picture);
    node->setVisible(true);
    node->setOpacity(255);
    node->setScale(0.3f);
    node->runAction(engine::Sequence::create({engine::ScaleTo::create(0.15f, 1.15f), engine::ScaleTo::create(0.1f, 1.0f),
                                              engine::DelayTime::create(0.7f), engine::FadeOut::create(0.3f),
                                              engine::Hide::create()}));
}

// The voice of what a seat did, by that player's gender.
void QXMJGameScence::voice(const TableCue& c)
{
    if (replay_) return;
    const GamePlayer* p = getPlayerByChairID(c.chair);
    // A chair without a player is given gender 0, which the sound paths map to the "woman/"
    // folder.
    const int gender = p ? p->GetGender() : 0;
    switch (c.kind) {
    case TableCue::Kind::Discarded: QXMJSoundFun::playCardByGenderMJ(gender, c.tile); return;
    case TableCue::Kind::Operated:
        if (const char* name = OperationVoice(c.code, c.tile, model_->laizi())) QXMJSoundFun::playEffectByKindMJ(gender, name);
        return;
    case TableCue::Kind::Won: {
        // The dialect of Yangxin's 258 rule names the kind of win; elsewhere a plain "hu" or "zimo".
        const Variant v{model_->kind(), model_->ruleWord()};
        const bool named = !QXMJSoundFun::IsPuTong() && v.yangXin258();
        // With named voices only the rights decide: code 0x4 says "qingyise" even when the tile
        // was self-drawn. Otherwise the rights are ignored and selfDrawn alone chooses between the
        // two words.
        QXMJSoundFun::playEffectByKindMJ(gender, named ? HuVoice(c.code) : c.selfDrawn ? "zimo" : "hu");
        return;
    }
    default: return;
    }
}

void QXMJGameScence::planAuto()
{
    const PendingAuto p = model_->pendingAuto();
    // Planned again after each model change, so an automatic step that no longer applies is taken
    // back here before it can run.
    if (p.action == AutoAction::None) {
        unschedule("QXMJ auto");
        return;
    }
    // The action is copied into the callback because p is gone by then. Running it ends in
    // afterModelChange, which plans the following step, so automatic play keeps itself going one
    // step at a time.
    scheduleOnce([this, a = p.action](float) {
        model_->RunAuto(a);
        afterModelChange();
    }, "QXMJ auto", static_cast<float>(p.delay));
}

// --- presses ---

void QXMJGameScence::pressOperation(const std::optional<OperateCommand>& command)
{
    // The panels close before the command is looked at, so a press that yields no command still
    // clears them away.
    show(root_.get(), "ChiCardBg", false);
    show(root_.get(), "GangCardBg", false);
    if (!command) return;
    // The player has answered, so the waiting automatic answer is dropped; otherwise the same
    // offer could be answered twice. afterModelChange plans whatever is due next.
    unschedule("QXMJ auto");
    model_->Operate(command);
    afterModelChange();
}

void QXMJGameScence::discardRaised()
{
    // The tile is copied and the raised state cleared before the model is told, so the redraw that
    // follows finds no raised tile. A value of 0 means nothing was raised: no discard is made, and
    // the table is just refreshed.
    const uint8_t tile = raised_;
    raised_ = 0;
    raisedIndex_ = -1;
    hideTingCard();
    if (tile != 0) model_->Discard(tile);
    afterModelChange();
}

void QXMJGameScence::onHandTile(uint8_t tile, int index)
{
    if (!model_->CanTouchHand()) return;
    // Both the tile and its place must match. With two equal tiles in the hand, tapping the second
    // while the first is raised moves the raise to the second instead of playing it.
    if (raised_ == tile && raisedIndex_ == index) {
        discardRaised();
        return;
    }
    // Taken before raised_ is overwritten. Going from one tile to its twin is not a new kind, so
    // the matching tiles on the table do not hop again.
    const bool newKind = raised_ != tile;
    raised_ = tile;
    raisedIndex_ = index;
    // A tile that would leave the hand ready shows what it would then wait on.
    if (const Tiles34* waits = model_->waitsAfterDiscarding(tile)) showTingCard(std::vector<uint8_t>(waits->begin(), waits->end()));
    else hideTingCard();
    Refresh();
    // Has to follow Refresh, which colours the matching tiles without a hop and may replace the
    // tile nodes; a hop started earlier could be lost with them.
    if (newKind) showSameCardColor(tile, true);
}

// A hand tile follows the finger once it has moved a little; let go well above the row it is
// played, anywhere lower it goes back down to its place. A touch that never moved is a tap.
void QXMJGameScence::onHandTouch(engine::ui::Widget* w, uint8_t tile, int index, engine::ui::Widget::TouchEventType type)
{
    using Type = engine::ui::Widget::TouchEventType;
    Node* row = w->getParent();
    if (!row) return;
    switch (type) {
    case Type::Began:
        dragging_ = false;
        dragFrom_ = w->getPosition();
        return;
    case Type::Moved: {
        if (!model_->CanTouchHand()) return;
        // Touch positions are in world coordinates and tile positions in the row's, so both points
        // are converted before they are subtracted.
        const Vec2 a = row->convertToNodeSpace(w->getTouchBeganPosition());
        const Vec2 b = row->convertToNodeSpace(w->getTouchMovePosition());
        const Vec2 d{b.x - a.x, b.y - a.y};
        // The threshold applies only until the drag has begun. After that the tile follows the
        // finger even when it comes back close to where it started.
        if (!dragging_ && std::abs(d.x) < kDragSlop && std::abs(d.y) < kDragSlop) return;
        // Done once, at the start of the drag, to lift the tile above its neighbours. Repeated on
        // each move, the order would keep climbing.
        if (!dragging_) w->setLocalZOrder(w->getLocalZOrder() + 200);
        dragging_ = true;
        // Placed from the starting point plus the whole distance, not moved on from its last
        // position, so small errors cannot add up.
        w->setPosition(dragFrom_.x + d.x, dragFrom_.y + d.y);
        return;
    }
    case Type::Ended:
    case Type::Canceled:
        if (!dragging_) {
            // A finished touch without a drag is a tap. A cancelled one without a drag changes
            // nothing.
            if (type == Type::Ended) onHandTile(tile, index);
            return;
        }
        dragging_ = false;
        // The turn may have passed while the finger was down, so the right to play is asked again.
        // Without it the tile drops back even if it was let go high enough.
        if (model_->CanTouchHand() && w->getPositionY() > kDragOut) {
            raised_ = tile;
            raisedIndex_ = index;
            discardRaised();
            return;
        }
        // Not far enough: down in its place, nothing chosen.
        raised_ = 0;
        raisedIndex_ = -1;
        hideTingCard();
        // If nothing was raised before the drag, the key is the same as before and drawSeat would
        // skip the row, leaving the tile where the finger dropped it. Clearing the key forces the
        // rebuild that puts it back.
        seats_[0].drawn.clear();
        Refresh();
        return;
    }
}

// A tap in the gap a raised tile left below itself plays it, as a second tap on the tile does; a
// tap anywhere else on the table floor puts it back down.
bool QXMJGameScence::tapBelowRaised(Vec2 world)
{
    Node* row = seats_[0].hand;
    if (!row || raised_ == 0 || !model_->CanTouchHand()) return false;
    // Found by the name drawHand gives each own tile, "Card" plus its index, so the two must keep
    // the same form.
    Node* tile = SceneLookups::child(row, "Card" + std::to_string(raisedIndex_));
    if (!tile) return false;
    const Vec2 p = row->convertToNodeSpace(world);
    // A point on any hand tile is left to that tile's own touch listener; handling it here as well
    // would act on one tap twice.
    for (Node* n : row->getChildren())
        if (n->getBoundingBox().containsPoint(p)) return false;
    const engine::Rect box = tile->getBoundingBox();
    // Only a point below the raised tile and between its left and right edges plays it. A tap
    // above it or to either side lowers the tile and does nothing more.
    if (p.y >= box.minY() || p.x < box.minX() || p.x > box.maxX()) {
        raised_ = 0;
        raisedIndex_ = -1;
        Refresh();
        return false;
    }
    discardRaised();
    return true;
}

namespace {

void tileOnButton(Button* b, uint8_t tile)
{
    if (!b) return;
    const std::string name = wholeTile(tile);
    if (!pictureExists(name)) ++g_missingPictures;
    b->loadTextures(name, name);
}

// A choice panel sized for its count, with one slot shown per choice; fill dresses slot i.
void openChoice(Node* root, const char* panelName, const char* slotPrefix, std::size_t count,
                const std::function<void(Node* slot, std::size_t i)>& fill)
{
    Node* panel = SceneLookups::child(root, panelName);
    if (!panel) return;
    const auto* info = engine::SceneUserInfo::of(panel);
    // Three or more choices ask for "ThreeSize", one or two for "TowSize". When the scene file
    // gives no such point, the panel keeps the size it has.
    const auto size = info ? info->point(count > 2 ? "ThreeSize" : "TowSize") : std::nullopt;
    if (size) panel->setContentSize({size->x, size->y});
    // Slots are numbered from 1 and choices from 0, so slot 2 is dressed with choice 1. Slots past
    // the count are hidden, since they may still show an earlier offer; a fourth choice has no
    // slot and is left off.
    for (std::size_t slot = 1; slot <= 3; ++slot) {
        Node* temp = SceneLookups::child(panel, slotPrefix + std::to_string(slot));
        if (!temp) continue;
        temp->setVisible(slot <= count);
        if (slot <= count) fill(temp, slot - 1);
    }
    panel->setVisible(true);
}

}  // namespace

void QXMJGameScence::openChiChoice()
{
    const auto& choices = model_->offer().chiChoices;
    openChoice(root_.get(), "ChiCardBg", "Chi_Card_Temp", choices.size(), [&](Node* slot, std::size_t i) {
        // The tag is the link back to the model: the slot's buttons read it when pressed, and
        // choiceSlot searches by it. It must be set each time the panel opens.
        slot->setTag(static_cast<int>(choices[i].kind));
        for (int k = 0; k < 3; ++k)
            tileOnButton(SceneLookups::child<Button>(slot, "QXMJButton_ChiCard" + std::to_string(k)), choices[i].tiles[k]);
    });
}

void QXMJGameScence::openGangChoice()
{
    // Three places on the panel; the model offers every candidate, the first three are laid out.
    const auto& choices = model_->offer().gangChoices;
    openChoice(root_.get(), "GangCardBg", "Gang_Card_Temp", choices.size(), [&](Node* slot, std::size_t i) {
        // A gang slot is identified by its tile, so the tile goes into the tag, where the button
        // handler and choiceSlot expect it.
        slot->setTag(choices[i]);
        tileOnButton(SceneLookups::child<Button>(slot, "QXMJButton_GangCard"), choices[i]);
    });
}

// --- drawing ---

void QXMJGameScence::Refresh()
{
    // The seats come before the colouring, because drawSeat may replace the very tiles that have
    // to be greyed.
    for (int v = 0; v < kMaxChairs; ++v) drawSeat(v);
    showSameCardColor(replay_ ? 0 : raised_, false);
    drawClock();
    drawLaizi();
    drawRoomInfo();
    drawOffer();
    drawPointer();
    if (Node* t = SceneLookups::child(root_.get(), "TuoGuanStateNode")) t->setVisible(model_->localTrustee());
    // Nobody to talk to in a replay or once the room is over.
    show(root_.get(), "Button_biaoqing", !replay_ && !roomEndInfo_);
    show(root_.get(), "Button_talk", !replay_ && !roomEndInfo_);
    const bool readyInDeal =
        !replay_ && model_->ready() && (model_->gameState() == GameState::Playing || model_->gameState() == GameState::Dealt);
    show(root_.get(), "Button_chakanhupai", readyInDeal);
    // Automatic play is offered to a ready hand; while it runs, its bar says so and cancels it.
    show(root_.get(), "Button_auto", readyInDeal && !model_->autoPlay());
    show(root_.get(), "Image_autobg", !replay_ && model_->autoPlay());
    // A special gang tile played waits for the server: the tip says so after a second.
    if (Node* tip = SceneLookups::child(root_.get(), "Sprite_sendTip")) {
        // While a discard is pending the tip is started only if it is neither visible nor already
        // waiting; otherwise each refresh during that second would add another delay. Once nothing
        // is pending, the waiting action is stopped too, so the tip cannot turn up late.
        if (!model_->discardPending()) {
            tip->stopAllActions();
            tip->setVisible(false);
        } else if (!tip->isVisible() && tip->getNumberOfRunningActions() == 0) {
            tip->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::Show::create()}));
        }
    }
    show(root_.get(), "Button_2dor3d", !replay_);
    show(root_.get(), "Button_GPS", !replay_);
    // A replay has no link to renew; its rules button stays.
    show(root_.get(), "Button_reconnect", !replay_);
    UpdateBtnReadyAndShare();
    drawWall();
}

void QXMJGameScence::drawSeat(int view)
{
    SeatNodes& s = seats_[view];
    if (!s.root) return;
    const QXMJSeatModel* seat = seatAt(view);
    // A view without a seat in the current game hides its whole node, so tables with fewer players
    // show no empty places.
    s.root->setVisible(seat != nullptr);
    if (!seat) return;
    const uint16_t chair = chairAt(view);
    if (s.head) {
        s.head->setVisible(true);
        GamePlayer* p = getPlayerByChairID(chair);
        if (s.name && replay_ && chair < replay_->data().players.size())
            s.name->setString(utility::a_u8(replay_->data().players[chair].nickname));
        else if (s.name)
            s.name->setString(p ? p->GetNickName() : std::string());
        // The test against kInvalidChair covers the time when no banker is set: two invalid chairs
        // would compare equal and mark an empty seat.
        if (s.banker) s.banker->setVisible(chair == model_->banker() && chair != kInvalidChair);
        if (s.trustee) s.trustee->setVisible(seat->trustee());
        drawSeatMarks(view);
    }
    if (auto* mark = dynamic_cast<engine::Sprite*>(s.ready)) {
        mark->setVisible(!statusPicture_[view].empty());
        if (!statusPicture_[view].empty()) mark->setTexture(statusPicture_[view]);
    }
    // Everything the tile rows are drawn from: a message that changes none of it (a trustee mark,
    // the clock) leaves the rows as they are.
    std::vector<uint8_t> key{seat->tilesKnown(), seat->getChiHuCard(), model_->laizi(), seat->handCount()};
    // The key lists what is drawn, value by value. Whatever newly affects the look of the rows
    // must be added to it, or the change will not appear until something else alters the key.
    key.insert(key.end(), seat->hand().begin(), seat->hand().end());
    for (const Weave& w : seat->weaves()) {
        // The key holds bytes, so the 32-bit kind goes in as four, lowest first: 0x800 becomes 00
        // 08 00 00. Keeping only the low byte would make it look like 0.
        for (int b = 0; b < 4; ++b) key.push_back(static_cast<uint8_t>(w.kind >> (8 * b)));
        key.push_back(w.centre);
        key.push_back(w.open);
    }
    // The separators keep a tile in one list apart from the same tile in the next. One discard of
    // 5 and an empty gang row give FF 05 FF, and the same tile moved to the gang row gives FF FF
    // 05.
    key.push_back(0xFF);
    key.insert(key.end(), seat->discards().begin(), seat->discards().end());
    key.push_back(0xFF);
    key.insert(key.end(), seat->gangRow().begin(), seat->gangRow().end());
    if (view == 0) {
        key.push_back(raised_);
        // No raised tile has index -1, which becomes 0 here, and index 0 becomes 1, so the two
        // stay distinct.
        key.push_back(static_cast<uint8_t>(raisedIndex_ + 1));
        for (uint8_t t : seat->hand()) key.push_back(model_->isReadyDiscard(t));
    }
    // Leaving the nodes in place spares their creation and also keeps running hops and a tile
    // being dragged alive while unrelated messages come in.
    if (key == s.drawn) return;
    s.drawn = std::move(key);
    // One running position for both rows: drawWeaves moves it past the melds and drawHand carries
    // on from there, so the order of the two calls is fixed.
    float pos = 0;
    drawWeaves(view, *seat, pos);
    drawHand(view, *seat, pos);
    drawDiscards(view, *seat);
    drawGangRow(view, *seat);
    if (s.hu) {
        s.hu->removeAllChildren();
        if (seat->getChiHuCard() != 0) s.hu->addChild(seatTile(TileArt::Form::Ming, view, seat->getChiHuCard(), style_));
    }
}

void QXMJGameScence::drawWeaves(int view, const QXMJSeatModel& seat, float& pos)
{
    Node* row = seats_[view].weaves;
    if (!row) return;
    row->removeAllChildren();
    const Vec2 step = weaveStep(view);
    const float len = stepLength(step);
    int index = 0;
    for (const Weave& w : seat.weaves()) {
        std::vector<uint8_t> tiles;
        if (w.kind & kChiMask) {
            // The run's lowest tile first, whichever tile was taken.
            const int low = (w.kind & WIK_LEFT) ? w.centre : (w.kind & WIK_CENTER) ? w.centre - 1 : w.centre - 2;
            // The centre holds the tile the kind refers to, so the start is worked out from the
            // kind. With WIK_CENTER and centre 0x13 the low tile is 0x12, and the run is 0x12,
            // 0x13, 0x14.
            for (int k = 0; k < 3; ++k) tiles.push_back(static_cast<uint8_t>(low + k));
        } else if (IsGangCode(w.kind)) {
            tiles.assign(4, w.centre);
        } else if (w.kind & WIK_SINGLE_GANG) {
            // Such a meld is a single tile. It is tested after the full gangs and before the last
            // branch, which would lay out three.
            tiles.assign(1, w.centre);
        } else {
            tiles.assign(3, w.centre);
        }
        for (std::size_t k = 0; k < tiles.size(); ++k) {
            // A concealed gang shows its backs, the last tile face up so the table knows what it is.
            const bool back = !w.open && k + 1 < tiles.size();
            auto t = seatTile(back ? TileArt::Form::Back : TileArt::Form::Ming, view, back ? 0 : tiles[k], style_);
            // A back is tagged 0 like an unknown tile, so showSameCardColor does not grey it and
            // thereby give away what lies underneath.
            t->setTag(back ? 0 : tiles[k]);
            // A tile anchored at its middle needs half a step added: at the bottom seat, with
            // steps of 56, the first two sit at 28 and 84. A hung tile is anchored at its top edge
            // and takes the running position itself.
            const float d = hangDown(t.get(), view) ? pos : pos + len / 2;
            t->setPosition(step.x / len * d, step.y / len * d);
            row->addChild(t, zOf(view, index++));
            pos += len;
        }
        // A small gap after each meld, so that neighbouring groups can be told apart.
        pos += 10;
    }
}

void QXMJGameScence::drawHand(int view, const QXMJSeatModel& seat, float& pos)
{
    Node* row = seats_[view].hand;
    if (!row) return;
    row->removeAllChildren();
    // Tiles shown face up on a side seat lie flat and need the room of a meld tile.
    const bool sideFaceUp = (view == 1 || view == 3) && seat.tilesKnown();
    const Vec2 step = sideFaceUp ? Vec2{0, view == 1 ? 32.0f : -32.0f} : handStep(view);
    const float len = stepLength(step);
    const auto hand = seat.hand();
    const bool own = view == 0 && seat.tilesKnown();
    // A hand of 3n + 2 holds a fresh draw: it stands apart at the end.
    const bool drawn = hand.size() % 3 == 2;
    // The gap between melds and hand is left out when there are no melds, so a full hand starts
    // right at the row's origin.
    if (pos > 0) pos += 6;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        // A hand of 14, 11, 8, 5 or 2 tiles leaves remainder 2, and its last tile is moved 16
        // units further. With 13 or 10 tiles the remainder is 1 and the row stays even.
        if (drawn && i + 1 == hand.size()) pos += 16;
        RefPtr<ImageView> t;
        if (seat.tilesKnown() && hand[i] != 0)
            t = seatTile(view == 0 ? TileArt::Form::Hand : TileArt::Form::Ming, view, hand[i], style_);
        else
            t = seatTile(TileArt::Form::Hide, view, 0, style_);
        const float d = hangDown(t.get(), view) ? pos : pos + len / 2;
        Vec2 p{step.x / len * d, step.y / len * d};
        // The raise, the touch listener and the ready mark are for the bottom seat with known
        // tiles only; no other hand reacts to touch.
        if (own) {
            const uint8_t tile = hand[i];
            if (tile == raised_ && static_cast<int>(i) == raisedIndex_) p.y += kRaise;
            if (tile == model_->laizi() && tile != 0) addLaiziMark(t.get(), true);
            const int index = static_cast<int>(i);
            t->setTouchEnabled(true);
            // The raw pointer, the tile and the index are all fixed at this moment. That holds
            // because a changed hand rebuilds the whole row, and each new widget comes with its
            // own values.
            t->addTouchEventListener([this, w = t.get(), tile, index](engine::Ref*, engine::ui::Widget::TouchEventType type) {
                onHandTouch(w, tile, index, type);
            });
            // A discard that would leave the hand ready is marked above the tile.
            if (model_->isReadyDiscard(tile)) {
                auto mark = engine::Sprite::create("GameQXMJ/hutips.png");
                mark->setName("spriteOutCard");
                const engine::Size s = t->getContentSize();
                mark->setPosition(s.width / 2, s.height + 20);
                t->addChild(mark.get(), 10);
            }
            // tapBelowRaised and NextPressNode look tiles up under this name.
            t->setName("Card" + std::to_string(i));
            t->setTag(tile);
        }
        t->setPosition(p);
        row->addChild(t, zOf(view, static_cast<int>(i)));
        pos += len;
    }
}

// Two rows of ten; every discard after the twentieth carries on the second row.
Vec2 QXMJGameScence::discardPosition(int view, std::size_t n) const
{
    Node* row = seats_[view].discards;
    const Vec2 step = pointOf(row, "OutAddPos", {40, 0});
    const Vec2 next = pointOf(row, "NextAddPos", {0, 52});
    const bool second = n >= 10;
    // The place within the row is counted afresh in the second one. With the fallback spacing, n =
    // 12 gives k = 2 and the point {80, 52}; n = 23 gives k = 13, further along that same second
    // row.
    const float k = static_cast<float>(second ? n - 10 : n);
    return {step.x * k + (second ? next.x : 0), step.y * k + (second ? next.y : 0)};
}

void QXMJGameScence::drawDiscards(int view, const QXMJSeatModel& seat)
{
    Node* row = seats_[view].discards;
    if (!row) return;
    row->removeAllChildren();
    const auto& tiles = seat.discards();
    for (std::size_t n = 0; n < tiles.size(); ++n) {
        const bool second = n >= 10;
        auto t = seatTile(TileArt::Form::Out, view, tiles[n], style_);
        // The tag is what showSameCardColor compares with the raised tile.
        t->setTag(tiles[n]);
        t->setPosition(discardPosition(view, n));
        t->setName("QXMJ_OUT_" + std::to_string(view));
        // The row nearer the seat is drawn in front of the one behind it.
        const int base = view == 0 ? (second ? 0 : 100) : view == 2 ? (second ? 100 : 0) : 0;
        // At the bottom seat the first row has base 100 and the second 0, so tile 3 gets order 103
        // and tile 12 gets order 12, behind it. At the top seat it is the other way round, and
        // tile 12 gets 112.
        row->addChild(t, base + zOf(view, static_cast<int>(n)));
    }
}

void QXMJGameScence::drawGangRow(int view, const QXMJSeatModel& seat)
{
    Node* row = seats_[view].gangRow;
    if (!row) return;
    row->removeAllChildren();
    // This row borrows the spacing of the seat's discards, so the two stay alike when the scene
    // file changes it.
    const Vec2 step = pointOf(seats_[view].discards, "OutAddPos", {40, 0});
    int i = 0;
    for (uint8_t tile : seat.gangRow()) {
        auto t = seatTile(TileArt::Form::Out, view, tile, style_);
        t->setTag(tile);
        t->setPosition(step.x * i, step.y * i);
        // Each tile in this row carries a mark: the laizi its own, any other tile the pizi one.
        addLaiziMark(t.get(), tile == model_->laizi());
        row->addChild(t, zOf(view, i));
        ++i;
    }
}

void QXMJGameScence::drawClock()
{
    Node* clock = SceneLookups::child(root_.get(), "TimeNode");
    if (!clock) return;
    const bool running = !replay_ && (model_->gameState() == GameState::Playing || model_->gameState() == GameState::Dealt);
    clock->setVisible(running);
    putText(clock, "Text_count", "剩余 " + std::to_string(model_->wallLeft()) + " 张");
    const uint16_t chair = model_->current();
    const int view = model_->viewOfChair(chair);
    Node* pointer = SceneLookups::child(clock, "TimePointNode");
    if (pointer) {
        pointer->setVisible(view >= 0);
        // The arrow points down at the own seat; the others are a quarter turn each, counter-clockwise.
        static const float kAngles[4] = {0, -90, 180, 90};
        if (view >= 0) pointer->setRotation(kAngles[view]);
    }
    // The countdown starts over only when another chair comes to act. Refreshes during a turn pass
    // by here and leave the remaining seconds alone.
    if (chair != clockChair_) {
        clockChair_ = chair;
        secondsLeft_ = kTurnSeconds;
        if (view >= 0) {
            // The seconds are counted on this device and stop at 0; reaching 0 triggers nothing
            // here. The label is looked up again on each tick, so no pointer has to be kept.
            schedule([this](float) {
                if (secondsLeft_ > 0) --secondsLeft_;
                if (Node* c = SceneLookups::child(root_.get(), "TimeNode"))
                    putText(c, "ActPlayerLastTime", std::to_string(secondsLeft_));
            }, "QXMJ clock", 1.0f);
        } else {
            unschedule("QXMJ clock");
        }
    }
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", secondsLeft_);
    putText(clock, "ActPlayerLastTime", view >= 0 ? buf : "");
}

void QXMJGameScence::drawRoomInfo()
{
    Node* info = SceneLookups::child(root_.get(), "Panel_Roominfo");
    if (!info) return;
    putText(info, "Text_fangNum", roomNumber_ ? "房号 " + std::to_string(roomNumber_) : std::string());
    const Variant v{model_->kind(), model_->ruleWord()};
    // The number is a cap in some variants and a base score in others, and the label is chosen to
    // match. When there is no number above 0 the line is emptied, so nothing from a former room
    // stays on show.
    const double base = RoomBaseScore(v);
    putText(info, "Text_difen", base > 0 ? scriptText(BaseScoreIsCap(v) ? "jiesuanFengDing" : "jiesuanDiFen") + isLastZeroStr(base)
                                         : std::string());
}

void QXMJGameScence::drawOffer()
{
    Node* area = SceneLookups::child(root_.get(), "SelfActionNode");
    if (!area) return;
    const QXMJOffer& o = model_->offer();
    area->setVisible(o.shown);
    // Same order as kOperationButtons; the loop below pairs the two by index.
    const bool flags[] = {o.pass, o.liang, o.liangCancel, o.chi, o.peng, o.gang, o.hu};
    Vec2 at = pointOf(area, "StartPos", {620, 215});
    const Vec2 add = pointOf(area, "AddPos", {105, 0});
    for (int i = 0; i < 7; ++i) {
        Node* b = SceneLookups::child(area, kOperationButtons[i]);
        if (!b) continue;
        const bool on = o.shown && flags[i];
        b->setVisible(on);
        if (!on) continue;
        // The position moves on before it is used, so the first shown button sits one step after
        // the start: with the fallback values at 620 + 105 = 725, and the second at 830. Hidden
        // buttons take no step, so no holes appear.
        at = {at.x + add.x, at.y + add.y};
        b->setPosition(at);
        if (i == 5) ShowGangTips(at);
        // The offered tile above the button, when the offer names one.
        if (Node* card = SceneLookups::child(b, std::string(kOperationButtons[i]) + "_Card"))
            card->setVisible(false);
    }
    if (auto* chi = SceneLookups::child<Button>(area, "QXMJButton_ChiAction")) {
        const auto* info = engine::SceneUserInfo::of(chi);
        // The names of both pictures come from the chi button's own data in the scene file; a
        // button without that data keeps the look it has.
        const std::string* look = info ? info->value(o.chiLaiziLook ? "LaiImage" : "NomalImage") : nullptr;
        if (look && o.chi) chi->loadTextures(*look, *look);
    }
    // When the offer is withdrawn, an open choice panel has nothing left to choose from and is
    // closed with it.
    if (!o.shown) {
        show(root_.get(), "ChiCardBg", false);
        show(root_.get(), "GangCardBg", false);
    }
    // The gang tip goes with the gang button.
    if (!(o.shown && o.gang))
        if (Node* tip = root_->getChildByName("GangName")) tip->removeFromParent();
}

// The first gang offer on a device points the gang button out; once shown it never comes back.
void QXMJGameScence::ShowGangTips(Vec2 at)
{
    engine::SettingsStore& store = engine::SettingsStore::instance();
    // Made at the first offer, so looked up without counting a miss.
    Node* tip = root_->getChildByName("GangName");
    if (store.getBool("GangTips", false)) {
        if (tip) tip->setVisible(false);
        return;
    }
    if (!tip) {
        auto made = engine::Sprite::create("GameQXMJ/GangTips.png");
        made->setScale(0.8f);
        made->setName("GangName");
        made->setPosition(at.x, at.y + 10);
        root_->addChild(made.get(), 32);
        tip = made.get();
    }
    tip->setVisible(true);
    // Stored and flushed as soon as the tip is up, so it is not shown again even if the app is
    // closed soon afterwards.
    store.setBool("GangTips", true);
    store.flush();
}

// The tiles on the table of the raised hand tile's kind, in every seat's discards, melds and gang
// row, are greyed while it stays raised; jump: they hop once as it is raised.
void QXMJGameScence::showSameCardColor(uint8_t tile, bool jump)
{
    for (const SeatNodes& s : seats_) {
        for (Node* row : {s.discards, s.weaves, s.gangRow}) {
            if (!row) continue;
            for (Node* t : row->getChildren()) {
                // Tile 0 means that nothing is raised. The test also keeps the backs of concealed
                // gangs, which are tagged 0, from matching.
                const bool same = tile != 0 && t->getTag() == tile;
                // Each tile is set either way, so a call with 0 is what takes an earlier grey
                // back.
                t->setColor(same ? engine::Color3B{127, 127, 127} : engine::Color3B{255, 255, 255});
                if (same && jump && t->getNumberOfRunningActions() == 0)
                    t->runAction(engine::JumpBy::create(1.0f, {0, 0}, 30, 1));
            }
        }
    }
}

void QXMJGameScence::drawPointer()
{
    Node* pointer = SceneLookups::child(root_.get(), "MJPoint");
    if (!pointer) return;
    // Hidden first, so the pointer stays away when no seat asks for it or the row it belongs to is
    // empty.
    pointer->setVisible(false);
    for (int v = 0; v < kMaxChairs; ++v) {
        const QXMJSeatModel* seat = seatAt(v);
        Node* row = seats_[v].discards;
        if (!seat || !row || !seat->pointerShown() || row->getChildren().empty()) continue;
        // The latest discard is the last one laid.
        Node* last = nullptr;
        for (Node* n : row->getChildren()) last = n;
        const Vec2 p = last->getPosition();
        const engine::Size s = last->getContentSize();
        // On the side of the tile where no discard of the seat lies yet: above on the own seat and
        // the right, below on the top seat, to the right of the left seat's column.
        Vec2 at{p.x, p.y + s.height + 14};
        float turn = 0;
        if (v == 2) at = {p.x, p.y - 14}, turn = 180;
        if (v == 3) at = {p.x + s.width / 2 + 16, p.y + s.height / 2}, turn = 90;
        pointer->setPosition(row->getPosition().x + at.x, row->getPosition().y + at.y);
        pointer->setRotation(turn);
        pointer->setVisible(true);
    }
}

// --- round result, room end, dismiss ---

void QXMJGameScence::scheduleResult()
{
    // Set now, not when the panel opens: during the delay refreshReady must not bring up the ready
    // button, and a room end that arrives has to wait for this result.
    resultPending_ = true;
    scheduleOnce([this](float) { showResult(); }, "QXMJ result", kResultDelay);
}

void QXMJGameScence::showResult()
{
    resultPending_ = false;
    const auto& end = model_->lastGameEnd();
    if (!end) return;
    // Loaded and wired a single time. Later deals fill the same panel again, so every field has to
    // be set or emptied on each showing.
    if (!result_) {
        result_ = engine::SceneReader::instance().load(kResultFile);
        addChild(result_.get(), 50);
        // The panel closes and the table is cleared before the ready goes out, so the next deal
        // meets an empty table.
        onClick(result_.get(), "QXMJButton_JieSuanStart", [this] {
            closeResult();
            model_->defaultState();
            sendReady();
            Refresh();
        });
        onClick(result_.get(), "Button_GameEnd", [this] {
            closeResult();
            showRoomEnd();
        });
        onClick(result_.get(), "QXMJButton_JieSuanShare", [this] { openShare(); });
    }
    ResultInput in;
    in.variant = {model_->kind(), model_->ruleWord()};
    in.end = &*end;
    in.localChair = model_->localChair();
    in.gangTiles = model_->gangTiles();
    in.laizi = model_->laizi();
    in.pizi = model_->pizi();
    in.baseScore = RoomBaseScore(in.variant);
    for (int v = 0; v < kMaxChairs; ++v) {
        in.chairByView[v] = model_->chairOfView(v);
        if (const QXMJSeatModel* s = model_->seatOfView(v)) in.holdsWinTile[v] = s->getChiHuCard() != 0;
    }
    // holdsWinTile is by chair.
    std::array<bool, kMaxChairs> byChair{};
    // The flags were collected by view, but BuildRoundResult reads them by chair. If view 0 is
    // chair 2, entry 0 moves to entry 2; views without a chair are dropped.
    for (int v = 0; v < kMaxChairs; ++v)
        if (in.chairByView[v] != kInvalidChair && in.chairByView[v] < kMaxChairs) byChair[in.chairByView[v]] = in.holdsWinTile[v];
    in.holdsWinTile = byChair;
    const RoundResult r = BuildRoundResult(in);

    // The clamp keeps the name between top_1.png and top_4.png, whatever banner the result
    // carries.
    if (auto* top = SceneLookups::descendant<ImageView>(result_.get(), "Image_top"))
        top->loadTexture("platform/ExitUi/image/GameEnd/top_" + std::to_string(std::clamp(r.banner, 1, 4)) + ".png");
    for (int row = 0; row < kMaxChairs; ++row) {
        Node* line = SceneLookups::descendant(result_.get(), "Player" + std::to_string(row));
        if (!line) continue;
        // The lines of the panel are views, so the local player is on the first one, while the
        // scores and tiles are looked up by chair.
        const uint16_t chair = model_->chairOfView(row);
        const bool used = chair != kInvalidChair && chair < kMaxChairs;
        line->setVisible(used);
        if (!used) continue;
        const ResultSeat& rs = r.seats[chair];
        GamePlayer* p = getPlayerByChairID(chair);
        putText(line, "Text_name", p ? p->GetNickName() : std::string());
        putText(line, "Text_fen", rs.score);
        putText(line, "Text_info", rs.info);
        if (auto* hu = SceneLookups::child<ImageView>(line, "Image_huType")) {
            hu->setVisible(!rs.huType.empty());
            if (!rs.huType.empty()) hu->loadTexture(rs.huType);
        }
        if (auto* mark = SceneLookups::child<ImageView>(line, "Image_jinding")) {
            mark->setVisible(!rs.jinding.empty());
            if (!rs.jinding.empty()) mark->loadTexture(rs.jinding);
        }
        if (Node* cards = SceneLookups::child(line, "CardNode")) {
            cards->removeAllChildren();
            const GameEndSeat& es = end->seats[chair];
            float x = 0;
            for (const Weave& w : es.weaves) {
                // The number of tiles depends on the meld: four for a full gang, one for a single
                // gang, three for a run or a triple. Concealed gangs are laid open here too, since
                // the deal is over.
                const int n = IsGangCode(w.kind) ? 4 : (w.kind & WIK_SINGLE_GANG) ? 1 : 3;
                const int low = (w.kind & WIK_LEFT) ? w.centre : (w.kind & WIK_CENTER) ? w.centre - 1
                              : (w.kind & WIK_RIGHT) ? w.centre - 2 : w.centre;
                for (int k = 0; k < n; ++k) {
                    const uint8_t tile = static_cast<uint8_t>((w.kind & kChiMask) ? low + k : w.centre);
                    auto t = picture(wholeTile(tile));
                    t->setAnchorPoint({0, 0});
                    t->setPosition(x, 0);
                    cards->addChild(t);
                    x += 48;
                }
                x += 10;
            }
            for (uint8_t tile : es.hand) {
                // A zero is an empty place in the hand and takes no room on the line.
                if (tile == 0) continue;
                auto t = picture(wholeTile(tile));
                t->setAnchorPoint({0, 0});
                t->setPosition(x, 0);
                cards->addChild(t);
                x += 48;
            }
        }
    }
    if (Node* gang = SceneLookups::descendant(result_.get(), "Node_gang")) {
        gang->removeAllChildren();
        float x = 0;
        for (const auto& place : r.gangPlaces) {
            auto t = picture(wholeTile(place.tile));
            t->setAnchorPoint({0, 0.5f});
            t->setScale(0.7f);
            t->setPosition(x, 0);
            addLaiziMark(t.get(), place.laizi);
            gang->addChild(t);
            x += 40;
        }
    }
    const Variant v{model_->kind(), model_->ruleWord()};
    putText(result_.get(), "Text_difen",
            in.baseScore > 0 ? scriptText(BaseScoreIsCap(v) ? "jiesuanFengDing" : "jiesuanDiFen") + isLastZeroStr(in.baseScore)
                             : std::string());
    // The room end may have come in while this result was still waiting. The panel then opens with
    // the button leading to the room end instead of the one for the next deal.
    const bool roomOver = roomEndInfo_.has_value();
    show(result_.get(), "QXMJButton_JieSuanStart", !roomOver);
    show(result_.get(), "Button_GameEnd", roomOver);
    result_->setVisible(true);
}

void QXMJGameScence::closeResult()
{
    // A result that is only scheduled is taken back as well; otherwise the old deal's panel could
    // open over a new deal or a newly entered room.
    unschedule("QXMJ result");
    resultPending_ = false;
    if (result_) result_->setVisible(false);
}

void QXMJGameScence::OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info)
{
    if (!info) return;
    // Copied, because the structure is only lent for the length of this call.
    roomInfo_ = *info;
    roomNumber_ = info->dwRoomNum;
    roomCreator_ = info->dwCreateUserID;
    UpUserGPS();
    roomUsers_ = info->kUserID;
    // EnterRoom closes the result and lowers the raised tile, so it is called only for new rules
    // or a kind not yet known. Room information that repeats the same rules leaves a running deal
    // undisturbed.
    if (info->bGameRuleIdex != model_->ruleWord() || model_->kind() == 0) {
        const uint16_t kind = model_->kind() ? model_->kind() : GV::GetGameKindID();
        if (SeatsOfKind(kind) > 0) EnterRoom(kind, info->bGameRuleIdex);
    }
    model_->SetRoomProgress(info->dwPlayCout, info->dwPlayTotal);
    // What the settings panel offers: the dismiss vote once a round runs, before that the creator's
    // dismiss or another player's leave.
    const GamePlayer* me = getSelfGamePlayer();
    const bool creator = me && me->GetUserID() == info->dwCreateUserID;
    QX::GameScreens::get().setPlayerState(info->bStartGame ? 4 : creator ? 2 : 3);
    for (int v = 0; v < kMaxChairs; ++v) {
        const uint16_t chair = model_->chairOfView(v);
        // The totals are listed by chair while the labels belong to views. A chair beyond the end
        // of the list keeps the text it had.
        if (seats_[v].score && chair < info->kTotalScore.size())
            seats_[v].score->setString(isLastZeroStr(info->kTotalScore[chair]));
    }
    if (Node* i = SceneLookups::descendant(root_.get(), "Panel_JuShu"))
        putText(i, "Text_playcount", PlayCountText(info->dwPlayCout, info->dwPlayTotal, IsInGame()));
    setRoomTextInfo(RuleLines({model_->kind(), info->bGameRuleIdex}));
    offerShaoren();
    Refresh();
}

void QXMJGameScence::OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info)
{
    if (!info) return;
    roomEndInfo_ = *info;
    if (chat_) chat_->setVisible(false);
    // Who sat where is settled now: the room end may open only after the last result is closed,
    // and players can have left by then.
    roomEndSeats_ = seatsAtRoomEnd(kMaxChairs, roomUsers_);
    // The last deal's result stays first: its button then leads to the room end.
    if (resultPending_ || (result_ && result_->isVisible())) {
        // The panel may not exist yet when its first showing is still pending. showResult then
        // chooses the buttons itself from roomEndInfo_.
        if (result_) {
            show(result_.get(), "QXMJButton_JieSuanStart", false);
            show(result_.get(), "Button_GameEnd", true);
        }
        return;
    }
    showRoomEnd();
}

void QXMJGameScence::showRoomEnd()
{
    if (!roomEndInfo_) return;
    if (!roomEnd_) {
        roomEnd_ = engine::SceneReader::instance().load(kRoomEndFile);
        addChild(roomEnd_.get(), 60);
        onClick(roomEnd_.get(), "QXMJButton_GameExit", [this] {
            roomEnd_->setVisible(false);
            ExitGame();
        });
        onClick(roomEnd_.get(), "QXMJButton_PrivateEndWeiXinShare", [this] { openShare(); });
        auto* list = SceneLookups::descendant<engine::ui::ListView>(roomEnd_.get(), "ListView_jiesuan");
        // The list's first item is the pattern for all rows. It is kept before removeAllItems
        // below empties the list, and it is cloned for each player on every later opening as well.
        if (list && list->getItemCount() > 0) roomEndRow_ = list->getItem(0);
    }
    roomEnd_->setVisible(true);
    putText(roomEnd_.get(), "Text_roomNum", std::to_string(roomNumber_));
    putText(roomEnd_.get(), "Text_date", UserInfo::Instance()->printTime());
    if (auto* title = SceneLookups::descendant<engine::ui::ImageView>(roomEnd_.get(), "imageTitle"))
        title->loadTexture(RoomEndTitle(model_->kind()));

    // The totals only when both vectors fit the kind's seats: a short or long record shows none.
    const auto& info = *roomEndInfo_;
    const int seats = model_->seats();
    auto* list = SceneLookups::descendant<engine::ui::ListView>(roomEnd_.get(), "ListView_jiesuan");
    // Expected are one score and eight flags per seat, so 3 and 24 for three players. The lengths
    // are checked before the loops below index into them.
    if (!list || !roomEndRow_ || info.kPlayerScore.size() != static_cast<std::size_t>(seats) ||
        info.cbPlayerFlag.size() != static_cast<std::size_t>(8 * seats))
        return;
    // The biggest winner: the first seat in view order with the highest total above 0.
    int bestView = -1;
    double best = 0;
    for (int v = 0; v < kMaxChairs; ++v) {
        const uint16_t c = model_->chairOfView(v);
        if (c < seats && info.kPlayerScore[c] > best) best = info.kPlayerScore[c], bestView = v;
    }
    list->removeAllItems();
    int rows = 0;
    for (int v = 0; v < kMaxChairs; ++v) {
        const uint16_t c = model_->chairOfView(v);
        if (c >= seats) continue;
        auto row = engine::RefPtr<engine::ui::Widget>(static_cast<engine::ui::Widget*>(roomEndRow_->clone().get()));
        const SeatAtRoomEnd who = c < roomEndSeats_.size() ? roomEndSeats_[c] : SeatAtRoomEnd{};
        putText(row.get(), "Name", utility::TruncationName(who.name, 8, 6));
        putText(row.get(), "ID", std::to_string(who.userId));
        // Each chair owns eight flags in a row and the first three are shown: chair 2 reads
        // entries 16, 17 and 18.
        for (int k = 0; k < 3; ++k)
            putText(row.get(), ("ActionTxt" + std::to_string(k)).c_str(),
                    "x" + std::to_string(info.cbPlayerFlag[static_cast<std::size_t>(8 * c + k)]));
        const double total = info.kPlayerScore[c];
        putText(row.get(), "TotalScore", (total > 0 ? "+" : "") + isLastZeroStr(total));
        // The test for 0 keeps a seat without a known player from matching a creator that is not
        // known either.
        const bool owner = who.userId != 0 && who.userId == roomCreator_;
        show(row.get(), "FangZhu", owner);
        if (bestView >= 0) show(row.get(), "DaYingJia", v == bestView);
        list->pushBackCustomItem(row.get());
        ++rows;
    }
    const engine::Size cell = roomEndRow_->getContentSize();
    // The list is made just as wide as its rows with 26 units between them: four rows take four
    // cell widths plus 78.
    list->setContentSize({rows * cell.width + 26 * static_cast<float>(rows - 1), cell.height});
    list->refreshView();
}

void QXMJGameScence::OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info)
{
    if (info) showDismiss(*info);
}

void QXMJGameScence::showDismiss(const CMD_GF_Private_Dismiss_Info& info)
{
    if (!dismiss_) {
        dismiss_ = engine::SceneReader::instance().load(kDismissFile);
        // Hidden straight after loading, because the visibility is what tells a new vote from a
        // running one further down. A panel left visible would never start its countdown.
        dismiss_->setVisible(false);
        addChild(dismiss_.get(), 55);
        onClick(dismiss_.get(), "Button_DismissPrivate", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_SureeDismissPrivate();
        });
        onClick(dismiss_.get(), "Button_DismissPrivateNot", [] {
            if (auto* room = QX::QXPrivateScenceBase::get()) room->Button_DismissPrivateNot();
        });
    }
    // The counts come with the message and the chairs sit in arrays of fixed size, so the counts
    // are cut down to those sizes before the loops use them.
    const uint32_t agree = std::min(info.dwAgreeCount, CMD_GF_Private_Dismiss_Info::kMaxAgree);
    const uint32_t refuse = std::min(info.dwRefuseCount, CMD_GF_Private_Dismiss_Info::kMaxRefuse);
    // Everybody refused or everybody answered ends the vote: the panel goes.
    if (agree == 0 && refuse == 0) {
        stopDismissCountdown();
        dismiss_->setVisible(false);
        // The rules panel opened during the vote goes with it.
        if (Node* help = getChildByName("helpScene")) help->removeFromParent();
        return;
    }
    const uint16_t self = model_->localChair();
    bool answered = false;
    for (int i = 0; i < kMaxChairs; ++i) {
        const bool used = i < model_->seats();
        show(dismiss_.get(), ("DissPrivateName" + std::to_string(i)).c_str(), used);
        show(dismiss_.get(), ("DissPrivateState" + std::to_string(i)).c_str(), used);
        if (!used) continue;
        // Everyone starts out as waiting. Refusals are looked through after agreements, so a chair
        // found in both lists is shown as having refused.
        std::string state = scriptText("wait_for_private_dismiss");
        for (uint32_t k = 0; k < agree; ++k)
            if (info.dwAgreeChair[k] == static_cast<uint32_t>(i)) state = scriptText("yes_for_private_dismiss");
        for (uint32_t k = 0; k < refuse; ++k)
            if (info.dwRefuseChair[k] == static_cast<uint32_t>(i)) state = scriptText("no_for_private_dismiss");
        if (i == self && state != scriptText("wait_for_private_dismiss")) answered = true;
        GamePlayer* p = getPlayerByChairID(static_cast<uint16_t>(i));
        putText(dismiss_.get(), ("DissPrivateName" + std::to_string(i)).c_str(),
                p ? p->GetNickName() : std::to_string(i + 1));
        putText(dismiss_.get(), ("DissPrivateState" + std::to_string(i)).c_str(), state);
    }
    // A vote already on show keeps its running countdown; only a new one starts from the record.
    if (!dismiss_->isVisible()) runDismissCountdown(static_cast<int>(std::min<uint32_t>(info.dwSecondsLeft, 3600)));
    // A player who has voted no longer sees the two buttons, but keeps the panel and the
    // countdown.
    show(dismiss_.get(), "Button_DismissPrivate", !answered);
    show(dismiss_.get(), "Button_DismissPrivateNot", !answered);
    dismiss_->setVisible(true);
}

void QXMJGameScence::runDismissCountdown(int seconds)
{
    stopDismissCountdown();
    // A negative time becomes 0, and 0 sets no timer at all.
    dismissLeft_ = std::max(seconds, 0);
    putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissLeft_));
    if (dismissLeft_ == 0) return;
    schedule([this](float) {
        if (dismissLeft_ > 0) --dismissLeft_;
        if (dismiss_) putText(dismiss_.get(), "DissPrivateStateWaiteTime", std::to_string(dismissLeft_));
        // The timer ends itself at zero. Nothing is decided here: the panel stays until a message
        // with no votes in it closes the vote or the table is hidden.
        if (dismissLeft_ == 0) unschedule("QXMJ dismiss");
    }, "QXMJ dismiss", 1.0f);
}

void QXMJGameScence::stopDismissCountdown()
{
    unschedule("QXMJ dismiss");
    dismissLeft_ = 0;
    // HideAll calls this even when no vote has ever been shown, so the panel may not exist yet.
    if (dismiss_) putText(dismiss_.get(), "DissPrivateStateWaiteTime", "0");
}

}  // namespace QXMJ

namespace QXMJ {

// --- replay ---

const QXMJSeatModel* QXMJGameScence::seatAt(int view) const
{
    // The seat drawing asks here instead of the model, which is how a replay and a live game share
    // the same code.
    return replay_ ? replay_->seatOfView(view) : model_->seatOfView(view);
}

uint16_t QXMJGameScence::chairAt(int view) const
{
    if (!replay_) return model_->chairOfView(view);
    // The replay can only say which view a chair has, so the reverse is found by trying the chairs
    // one by one. A view nobody holds gives kInvalidChair.
    for (uint16_t c = 0; c < kMaxChairs; ++c)
        if (replay_->viewOfChair(c) == view) return c;
    return kInvalidChair;
}

bool QXMJGameScence::StartRecord(datastream& stream)
{
    // Built in a local pointer first. If the record holds no deal, the method returns before
    // anything on the live table has been touched.
    auto replay = std::make_unique<QXMJReplay>();
    // The seat at the bottom is the player whose records are shown (another user's, looked up).
    const uint32_t viewer = QX::GameScreens::get().recordUserId();
    if (!replay->Start(stream, viewer)) {
        engine::log("QXMJGameScence::StartRecord: no deal in the record");
        return false;
    }
    const uint16_t kind = static_cast<uint16_t>(replay->data().kindId);
    // Whatever the live table had open or running goes first.
    HideAll();
    closeResult();
    if (roomEnd_) roomEnd_->setVisible(false);
    if (dismiss_) dismiss_->setVisible(false);
    // A kind without known seats falls back to the one the model already has, while the rules come
    // from the record.
    model_->EnterRoom(SeatsOfKind(kind) > 0 ? kind : model_->kind(), replay->data().ruleWord);
    if (auto* title = SceneLookups::child<ImageView>(root_.get(), "Image_title")) title->loadTexture(titleOf(kind));
    // From here on seatAt and chairAt answer from the record, so this must precede the caption and
    // the final Refresh.
    replay_ = std::move(replay);
    statusPicture_ = {};
    drawCloth();
    if (!record_) {
        record_ = engine::SceneReader::instance().load(kRecordFile);
        addChild(record_.get(), 45);
        onClick(record_.get(), "Button_GameRecordPlay", [this] { Button_GameRecordPlay(); });
        onClick(record_.get(), "Button_GameRecordPase", [this] { Button_GameRecordPase(); });
        onClick(record_.get(), "Button_GameRecordLeft", [this] { Button_GameRecordLeft(); });
        onClick(record_.get(), "Button_GameRecordRight", [this] { Button_GameRecordRight(); });
        onClick(record_.get(), "Button_GameRecordExit", [this] { Button_GameRecordExit(); });
    }
    record_->setVisible(true);
    show(record_.get(), "Button_GameRecordPlay", true);
    show(record_.get(), "Button_GameRecordPase", false);
    putText(record_.get(), "GameRecordPercentTxt", "0%");
    showRecordCaption(true);
    setVisible(true);
    // The default heads go in first so that nobody from the live table stays in a seat. The
    // recorded players' own pictures replace them in onGPAccountInfoHttpIP as the answers arrive.
    defaultHeads();
    // The recorded players' heads come with their information from the login server.
    for (const auto& p : replay_->data().players)
        if (p.userId != 0) SendUserInfo(static_cast<int>(p.userId));
    Refresh();
    // A replay plays as soon as it is entered; the pause button stops it.
    Button_GameRecordPlay();
    return true;
}

void QXMJGameScence::onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl)
{
    GameBase::onGPAccountInfoHttpIP(userId, ip, headUrl);
    if (headUrl.empty()) return;
    int view = -1;
    if (replay_) {
        if (!record_ || !record_->isVisible()) return;
        const auto& players = replay_->data().players;
        int chair = -1;
        // The record lists its players by chair, so the place in the list is the chair that is
        // turned into a view. A user who is not in the record gives -1, and nothing is loaded.
        for (std::size_t i = 0; i < players.size() && i < kMaxChairs; ++i)
            if (players[i].userId == userId) chair = static_cast<int>(i);
        view = chair < 0 ? -1 : replay_->viewOfChair(static_cast<uint16_t>(chair));
    } else if (const GamePlayer* p = getPlayerByUserID(userId)) {
        view = model_->viewOfChair(p->GetChairID());
    }
    Node* head = view >= 0 ? SceneLookups::child(seats_[view].head, "HeadImagic") : nullptr;
    if (!head) return;
    // The download ends later, perhaps after the seat is gone, so the callback holds its own
    // reference to the head node.
    RefPtr<Node> keep(head);
    // Remembers which mode asked. A picture requested for a replay is dropped once no replay is
    // loaded, and one requested for the live table is dropped while a replay is.
    const bool forReplay = replay_ != nullptr;
    QX::ImagicDownManager::GetInstance()->addHeadImage(
        headUrl, static_cast<int>(userId), QX::DownLoadHead,
        [this, keep, headUrl, userId, forReplay, view](int code) {
            // A picture that arrives late goes only where its player still sits.
            const bool still = forReplay ? replay_ != nullptr
                                         : !replay_ && getPlayerByChairID(chairAt(view)) &&
                                               getPlayerByChairID(chairAt(view))->GetUserID() == userId;
            if (still) utility::refreshPic(keep.get(), code, utility::getPicNameById(headUrl, userId));
        },
        true);
}

void QXMJGameScence::defaultHeads()
{
    for (const SeatNodes& s : seats_)
        if (auto* head = SceneLookups::child<ImageView>(s.head, "HeadImagic")) head->loadTexture("Head/Head0.png");
}

void QXMJGameScence::showRecordCaption(bool on)
{
    show(root_.get(), "Panel_Roominfo", !on);
    show(root_.get(), "Image_roominfo", false);
    auto* caption = SceneLookups::child<Text>(root_.get(), "Text_record");
    if (!caption) return;
    caption->setVisible(on);
    // The text is made from the record, so replay_ has to be set before the caption is switched
    // on. Switching it off needs no record.
    if (!on || !replay_) return;
    QX::GameScreens& screens = QX::GameScreens::get();
    std::string text = "房间号:" + std::to_string(screens.recordRoomNumber()) + "\n第" +
                       std::to_string(screens.recordDealNumber()) + "局";
    for (const std::string& line : RuleLines({model_->kind(), replay_->data().ruleWord})) text += "\n" + line;
    caption->setString(text);
}

void QXMJGameScence::Button_GameRecordPlay()
{
    if (!replay_) return;
    // Cancelled first, so pressing play while a step is waiting cannot set up a second one.
    // NextRecordAction also calls this method after each step, which is what keeps the replay
    // running.
    unschedule("QXMJ record");
    const bool more = !replay_->ended();
    show(record_.get(), "Button_GameRecordPlay", !more);
    show(record_.get(), "Button_GameRecordPase", more);
    if (more) scheduleOnce([this](float) { NextRecordAction(); }, "QXMJ record", static_cast<float>(replay_->delay()));
}

void QXMJGameScence::Button_GameRecordPase()
{
    unschedule("QXMJ record");
    show(record_.get(), "Button_GameRecordPlay", true);
    show(record_.get(), "Button_GameRecordPase", false);
}

void QXMJGameScence::Button_GameRecordLeft()
{
    // A new speed counts from the next step that is scheduled; the one already waiting keeps its
    // delay. The same goes for Faster.
    if (replay_) replay_->Slower();
}

void QXMJGameScence::Button_GameRecordRight()
{
    if (replay_) replay_->Faster();
}

void QXMJGameScence::NextRecordAction()
{
    // The replay stops by itself at the last step, and also when the table has been hidden.
    // Calling the pause method here brings the play button back.
    if (!replay_ || !isVisible() || !replay_->Next()) {
        Button_GameRecordPase();
        putText(record_.get(), "GameRecordPercentTxt", "100%");
        return;
    }
    putText(record_.get(), "GameRecordPercentTxt", std::to_string(replay_->percent()) + "%");
    if (const auto& step = replay_->lastStep(); step && step->kind == static_cast<uint8_t>(ReplayStep::Hu)) {
        // In a win step chairA is the winner and chairB the one who gave the tile; the same chair
        // in both means it was self-drawn.
        const bool selfDrawn = step->chairA == step->chairB;
        showWin(replay_->viewOfChair(step->chairA), selfDrawn ? -1 : replay_->viewOfChair(step->chairB), selfDrawn);
    }
    // After showWin, so that the status pictures it stored are drawn in this same step. The next
    // step is scheduled only then.
    Refresh();
    Button_GameRecordPlay();
}

void QXMJGameScence::Button_GameRecordExit()
{
    unschedule("QXMJ record");
    showRecordCaption(false);
    statusPicture_ = {};
    // The caption and timer are dealt with before the record is dropped. The heads and the cloth
    // follow it, so that they are set for a table without a replay.
    replay_.reset();
    defaultHeads();
    drawCloth();
    if (record_) record_->setVisible(false);
    model_->defaultState();
    setVisible(false);
    QX::GameScreens::get().GameBackScence();
    QX::GameScreens::get().showRecordDeals();
}

void QXMJGameScence::ExitGame()
{
    // A replay has no room to leave, so it goes back to the list of recorded deals instead of
    // through the base class.
    if (replay_) {
        Button_GameRecordExit();
        return;
    }
    GameBase::ExitGame();
}

}  // namespace QXMJ

namespace QXMJ {

namespace {

engine::Node* shown(engine::Node* parent, const std::string& name)
{
    engine::Node* n = parent ? SceneLookups::descendant(parent, name) : nullptr;
    // The same test as visibleButton, but it starts from any parent and accepts null, so it can
    // also search the result panel and the hand row.
    for (const engine::Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return nullptr;
    return n;
}

engine::Node* choiceSlot(engine::Node* root, const char* panel, const char* slotPrefix, int tag, const char* button)
{
    engine::Node* p = shown(root, panel);
    for (int i = 1; p && i <= 3; ++i) {
        engine::Node* slot = SceneLookups::child(p, slotPrefix + std::to_string(i));
        // A slot is matched by the tag given to it when the panel opened. Hidden slots are passed
        // over, because they may still carry the tag of an earlier offer.
        if (slot && slot->isVisible() && slot->getTag() == tag) return SceneLookups::child(slot, button);
    }
    return nullptr;
}

}  // namespace

// Names the widget a player would press next but does not press it. Open panels come before the
// model's advice: the result first, then the ready button, then whatever NextPress suggests. Null
// means there is nothing to press at the moment.
engine::Node* QXMJGameScence::NextPressNode()
{
    if (replay_ || roomEndShown() || resultPending_) return nullptr;
    if (result_ && result_->isVisible())
        return roomEndInfo_ ? shown(result_.get(), "Button_GameEnd") : shown(result_.get(), "QXMJButton_JieSuanStart");
    if (Node* ready = visibleButton("Button_ready")) return ready;
    const Press p = NextPress(*model_);
    switch (p.kind) {
    case Press::Kind::Hu: return visibleButton("QXMJButton_HuAction");
    case Press::Kind::Peng: return visibleButton("QXMJButton_PengAction");
    case Press::Kind::Pass: return visibleButton("QXMJButton_GuoAction");
    case Press::Kind::Liang: return visibleButton("QXMJButton_liangAction");
    case Press::Kind::Chi:
        // Choosing a run can take two presses. While the panel is open the answer is the slot with
        // the wanted kind; otherwise it is the action button, which opens the panel or acts at
        // once. Gangs follow the same pattern.
        if (Node* n = choiceSlot(root_.get(), "ChiCardBg", "Chi_Card_Temp", static_cast<int>(p.chiKind), "QXMJButton_ChiCard1"))
            return n;
        return visibleButton("QXMJButton_ChiAction");
    case Press::Kind::Gang:
        if (Node* n = choiceSlot(root_.get(), "GangCardBg", "Gang_Card_Temp", p.tile, "QXMJButton_GangCard")) return n;
        return visibleButton("QXMJButton_GangAction");
    case Press::Kind::Discard: {
        const QXMJSeatModel* seat = model_->seatOfView(0);
        if (!seat) return nullptr;
        // A copy that is already raised is preferred, since a second tap on that same place is
        // what plays it. Otherwise the first equal tile in the hand is taken, and the tap on it
        // raises it.
        int index = raised_ == p.tile ? raisedIndex_ : -1;
        const auto hand = seat->hand();
        for (int i = 0; index < 0 && i < static_cast<int>(hand.size()); ++i)
            if (hand[i] == p.tile) index = i;
        return index < 0 ? nullptr : shown(seats_[0].hand, "Card" + std::to_string(index));
    }
    case Press::Kind::None: break;
    }
    return nullptr;
}

}  // namespace QXMJ
