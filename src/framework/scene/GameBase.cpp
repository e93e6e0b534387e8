/*
 * Runs what the game tables have in common: handing game messages to registered handlers, keeping
 * seats in step with the users the server reports, sending and receiving table talk, and leaving
 * the table. The seat objects are owned by seats_, players_ lists those in play, and localPlayer_
 * points at the local one, so a seat has to leave the list before it is destroyed. User events
 * look up their seat by user item and then update or remove it. Hooks, voice player and the time
 * of the last clip are shared by all tables.
 */
#include "framework/scene/GameBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/services/Log.h"
#include "engine/services/SettingsStore.h"
#include "engine/ui/Label.h"
#include "framework/account/UserInfo.h"
#include "framework/log/FileLogger.h"
#include "framework/notice/GameNotice.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/screen/PopScence.h"
#include "kit/net/DroppedRecords.h"
#include "kit/server/GV.h"
#include "kit/server/GameRecords.h"
#include "kit/sound/SoundFun.h"
#include "kit/ui/ScenceManagerBase.h"
#include "kit/util/GbkText.h"
#include "kit/util/ScriptData.h"

namespace {

constexpr uint16_t kMainFrame = 100;

// A hook left empty either has a fallback where it is called (log, account refresh, network test)
// or is skipped.
GameBaseHooks gHooks;
IGameVoice* gVoice = nullptr;
// Outlives the single table, so the hold in revVoice() also spans a change of table.
int64_t gLastVoiceStart = 0;

// Whole seconds of the engine's monotonic clock, so that setting the system time does not disturb
// the voice hold; 0 without an engine.
int64_t nowSeconds()
{
    engine::Engine* e = engine::Engine::instance();
    return e ? static_cast<int64_t>(std::floor(e->clock().monotonicSeconds())) : 0;
}

// Copies text into a fixed field, cut to leave room for the terminator.
template <std::size_t N>
void copyField(char (&field)[N], const std::string& text)
{
    // In a 16-byte field a 20-byte text is cut to 15 bytes, with the terminator in the last one.
    std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

}  // namespace

GameBase::GameBase(uint32_t soundFamily, uint32_t optionWord)
    : request_(std::make_unique<CGPReqPlayerInfoMission>()), soundFamily_(soundFamily), optionWord_(optionWord)
{
    request_->setMissionSink(this);
}

GameBase::~GameBase()
{
    // Every seat, listed or kept by the table, is in seats_ exactly once.
    localPlayer_ = nullptr;
    // The bare pointers go before the seats they point to.
    players_.clear();
    seats_.clear();
    handlers_.clear();
    request_.reset();
}

// Merges instead of replacing: an empty member of hooks leaves the earlier hook in place, so
// several callers can each set their own. Removing a hook takes resetHooks(), which drops all of
// them.
void GameBase::setHooks(GameBaseHooks hooks)
{
    auto take = [](auto& into, auto& from) {
        if (from) into = std::move(from);
    };
    take(gHooks.addLog, hooks.addLog);
    take(gHooks.refreshAccount, hooks.refreshAccount);
    take(gHooks.hideSettings, hooks.hideSettings);
    take(gHooks.isNetworkUp, hooks.isNetworkUp);
    take(gHooks.playTableMusic, hooks.playTableMusic);
    take(gHooks.refreshGame, hooks.refreshGame);
}

void GameBase::resetHooks() { gHooks = {}; }

void GameBase::playInGameMusic()
{
    if (gHooks.playTableMusic) gHooks.playTableMusic();
}
// Kept as a bare pointer; the owner has to set null here before the voice player goes away.
void GameBase::setVoice(IGameVoice* voice) { gVoice = voice; }
int64_t GameBase::lastVoiceStart() { return gLastVoiceStart; }
void GameBase::resetVoiceStart() { gLastVoiceStart = 0; }

void GameBase::addLog(const std::string& line)
{
    if (gHooks.addLog) {
        gHooks.addLog(line);
    } else {
        engine::log("%s", line.c_str());
    }
}

// --- game messages -------------------------------------------------------------------------------

void GameBase::addNetCB(int sub, engine::Ref* target, std::function<void(void*, int)> callback, std::string name)
{
    // No check for duplicates: two entries for the same sub both run, in the order they were
    // added.
    handlers_.push_back({sub, target, std::move(name), std::move(callback)});
}

bool GameBase::OnEventGameMessage(int sub, void* data, int size)
{
    // Trace lines only: a table gets many messages a second, each reaching many handlers.
    const bool trace = QX::FileLogger::instance().enabled(QX::FileLogger::Level::Trace);
    if (trace) QX_FILE_LOG(Trace, "GameMessage sub=%d size=%d", sub, size);
    // Only the entries present now: one registered while this message runs starts with the next.
    const std::size_t count = handlers_.size();
    bool handled = false;
    for (std::size_t i = 0; i < count; ++i) {
        NET_CBInfo& entry = handlers_[i];
        if (entry.sub != sub) continue;
        handled = true;
        if (trace) QX_FILE_LOG(Trace, "GameMessage sub=%d handler %s", sub, entry.name.c_str());
        if (entry.callback) entry.callback(data, size);
    }
    if (!handled)
        kit::DroppedRecords::note(kMainGame, uint16_t(sub), size > 0 ? std::size_t(size) : 0, "no handler at the table");
    // True whether or not a handler ran, so the caller cannot tell from the result; an unclaimed
    // message shows up in the dropped-record note.
    return true;
}

int GameBase::SendSocketData(uint16_t sub, const void* data, uint16_t size)
{
    int result = link().send(kMainGame, sub, data, size);
    engine::log("GameBase::SendSocketData send=%d", result);
    return result;
}

int GameBase::SendSocketData(uint16_t sub) { return SendSocketData(sub, nullptr, 0); }

// --- sends ---------------------------------------------------------------------------------------

void GameBase::sendReady()
{
    if (!notice_) {
        engine::log("GameBase::sendReady without a notice, nothing sent");
        return;
    }
    notice_->UpdateState();
    // While both tests hold, the prompt takes the place of the ready message and nothing goes to
    // the server.
    if (notice_->ComparativeTime() && notice_->IsEmergencyNotice()) {
        notice_->ShowPrompt();
        return;
    }
    link().sendReady();
}

void GameBase::sendUserUp() { link().standUp(); }

void GameBase::sendMessageToUserLeave(int userId)
{
    // The body is the id alone, four bytes in the machine's own byte order.
    uint32_t id = static_cast<uint32_t>(userId);
    link().send(kMainPrivate, kSubUserLeaveRoom, &id, sizeof id);
}

void GameBase::RefreshGame()
{
    if (gHooks.refreshGame) gHooks.refreshGame();
}

void GameBase::SendUserInfo(int userId)
{
    if (request_) request_->query(userId);
}

int GameBase::sendTalk(const CMD_GR_C_TableTalk& talk)
{
    auto bytes = records::EncodeTableTalk(talk);
    return link().send(kMainFrame, kSubTalk, bytes.data(), static_cast<int>(bytes.size()));
}

void GameBase::sendTalkFile(int chair, const std::string& clip)
{
    engine::log("GameBase::sendTalkFile file=%s", clip.c_str());
    // The clip reference travels as the talk's text; revVoice() at the receiving table parses
    // address and length out of it again.
    CMD_GR_C_TableTalk talk = records::MakeTableTalk(CMD_GR_C_TableTalk::kVoice, static_cast<uint8_t>(chair), clip);
    engine::log("GameBase::sendTalkFile memcpy after file=%s", records::TalkData(talk).c_str());
    sendTalk(talk);
}

void GameBase::sendTalkString(int chair, const std::string& text)
{
    engine::log("GameBase::sendTalkString");
    sendTalk(records::MakeTableTalk(CMD_GR_C_TableTalk::kText, static_cast<uint8_t>(chair), text));
}

void GameBase::sendTalkDefine(int chair, const std::string& text)
{
    engine::log("GameBase::sendTalkDefine begin");
    if (link().exists()) {
        sendTalk(records::MakeTableTalk(CMD_GR_C_TableTalk::kPhrase, static_cast<uint8_t>(chair), text));
        engine::log("GameBase::sendTalkDefine sent");
    } else {
        engine::log("GameBase::sendTalkDefine no connection, not sent");
    }
    engine::log("GameBase::sendTalkDefine end");
}

void GameBase::sendTalkBiaoQing(int chair, const std::string& text)
{
    int result = sendTalk(records::MakeTableTalk(CMD_GR_C_TableTalk::kEmoji, static_cast<uint8_t>(chair), text));
    engine::log("sendTalkBiaoQing =%d", result);
}

void GameBase::SendUserExpression(const CMD_SEND_GF_UserExpression& expression)
{
    auto bytes = records::EncodeUserExpression(expression);
    link().send(kMainFrame, kSubExpression, bytes.data(), static_cast<int>(bytes.size()));
}

void GameBase::SendGpsData(const CMD_GF_C_UserGPS& gps)
{
    auto bytes = records::EncodeUserGPS(gps);
    link().send(kMainFrame, kSubGps, bytes.data(), static_cast<int>(bytes.size()));
}

// --- seats ---------------------------------------------------------------------------------------

uint16_t GameBase::getSelfChairID() const { return localPlayer_ ? localPlayer_->GetChairID() : 0; }

// Looks through the listed players only: a seat that is owned but not yet added, or already
// removed, is not found.
GamePlayer* GameBase::getPlayerByChairID(uint16_t chair) const
{
    for (GamePlayer* p : players_)
        if (p->GetChairID() == chair) return p;
    return nullptr;
}

std::vector<GameBase::SeatAtRoomEnd> GameBase::seatsAtRoomEnd(int chairs, const std::vector<uint32_t>& roomUsers) const
{
    // One element per chair, none for a count of 0 or below. A listed player gives name and id; a
    // chair whose player is gone falls back on the id in roomUsers. With 4 chairs, players listed
    // at 0 to 2 and four ids, chair 3 gets roomUsers[3] and no name.
    std::vector<SeatAtRoomEnd> out(static_cast<std::size_t>(chairs > 0 ? chairs : 0));
    for (std::size_t c = 0; c < out.size(); ++c) {
        if (const GamePlayer* p = getPlayerByChairID(static_cast<uint16_t>(c)))
            out[c] = {p->GetNickName(), p->GetUserID()};
        else if (c < roomUsers.size())
            out[c].userId = roomUsers[c];
    }
    return out;
}

GamePlayer* GameBase::getPlayerByUserID(uint32_t userId) const
{
    for (GamePlayer* p : players_)
        if (p->GetUserID() == userId) return p;
    return nullptr;
}

GamePlayer* GameBase::getGamePlayerByUserItem(IUserItem* user) const
{
    if (!user) return nullptr;
    for (GamePlayer* p : players_)
        if (p->getUserItem() == user) return p;
    return nullptr;
}

std::vector<uint32_t> GameBase::GetOtherUserID() const
{
    std::vector<uint32_t> ids;
    for (GamePlayer* p : players_)
        if (p != localPlayer_) ids.push_back(p->GetUserID());
    return ids;
}

// Makes seats_ the single owner of a seat. The same pointer can come twice, first from seatFor()
// and again from addGamePlayerToList(), each time in a new unique_ptr; for a seat already held
// that second owner has to let go, or the seat would be deleted while in use.
GamePlayer* GameBase::adoptPlayer(std::unique_ptr<GamePlayer> player)
{
    GamePlayer* raw = player.get();
    if (!raw) return nullptr;
    for (const auto& owned : seats_)
        if (owned.get() == raw) {
            (void)player.release();  // already ours
            return raw;
        }
    seats_.push_back(std::move(player));
    return raw;
}

void GameBase::addGamePlayerToList(GamePlayer* player)
{
    engine::log("GameBase::addGamePlayerToList");
    if (!player) return;
    adoptPlayer(std::unique_ptr<GamePlayer>(player));
    // Adding a seat again does not list it twice, but the enter call, the state update and the
    // info request below are repeated.
    if (std::find(players_.begin(), players_.end(), player) == players_.end()) players_.push_back(player);
    player->PlayerEnter();
    player->upPlayerState();
    SendUserInfo(static_cast<int>(player->GetUserID()));
}

// Takes a seat out of play without destroying it: the object stays in seats_ until DeletePlayer().
// localPlayer_ is cleared here so that it cannot point at a seat deleted later, and PlayerLeave()
// runs with the user item already null.
void GameBase::removeGamePlayerToList(GamePlayer* player)
{
    if (!player) return;
    if (player == localPlayer_) localPlayer_ = nullptr;
    players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
    player->setUserItem(nullptr);
    player->PlayerLeave();
}

GamePlayer* GameBase::CreatePlayer(IUserItem* user) { return new GamePlayer(user); }

void GameBase::DeletePlayer(GamePlayer* player)
{
    if (!player) return;
    // A seat still listed is in use; it is destroyed when it leaves or with the scene.
    if (std::find(players_.begin(), players_.end(), player) != players_.end()) return;
    // A pointer that seats_ does not hold is ignored rather than deleted.
    auto it = std::find_if(seats_.begin(), seats_.end(), [player](const auto& s) { return s.get() == player; });
    if (it != seats_.end()) seats_.erase(it);
}

GamePlayer* GameBase::seatFor(IUserItem* user)
{
    GamePlayer* p = CreatePlayer(user);
    if (p) {
        adoptPlayer(std::unique_ptr<GamePlayer>(p));
        // A seat that CreatePlayer() returns without this user is bound to him here, because the
        // user events find seats by user item.
        if (p->getUserItem() != user) p->setUserItem(user);
    }
    return p;
}

// Seats a user who came in. One who already has a seat only gets his information requested again,
// and users at another table or looking on are ignored. The local player is seated first, followed
// by those already at the table. Anyone else gets a seat only when the local player has one;
// whoever came earlier is left to the walk over the chairs.
void GameBase::OnEventUserEnter(IUserItem* user, bool lookon)
{
    (void)lookon;
    if (!user) return;
    engine::log("GameBase::OnEventUserEnter %s status=%d", utility::a_u8(user->GetNickName()).c_str(),
                user->GetUserStatus());
    if (getGamePlayerByUserItem(user)) {
        SendUserInfo(static_cast<int>(user->GetUserID()));
        return;
    }
    IUserItem* me = link().meUserItem();
    if (!me || user->GetTableID() != me->GetTableID() || user->GetUserStatus() == kit::US_LOOKON) return;

    if (user == me) {
        GamePlayer* local = seatFor(me);
        if (!local) return;
        // Set before the seat is listed, since getSelfChairID() answers 0 without it and
        // PlayerEnter() may already need the right chair.
        localPlayer_ = local;
        addGamePlayerToList(local);
        // The table as it stands: chairs from 0 up to the first empty one.
        for (uint32_t chair = 0; chair < kit::kInvalidChair; ++chair) {
            IUserItem* other = link().tableUserItem(static_cast<uint16_t>(chair));
            if (!other) break;
            if (other == me || other->GetTableID() != me->GetTableID() || other->GetUserStatus() == kit::US_LOOKON)
                continue;
            if (getGamePlayerByUserItem(other)) continue;
            if (GamePlayer* p = seatFor(other)) addGamePlayerToList(p);
        }
        // Runs after the walk, when the users it found are already listed.
        LocalPlayerEnter();
    } else {
        if (localPlayer_) {
            if (GamePlayer* p = seatFor(user)) {
                addGamePlayerToList(p);
                QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserIn", p->GetNickName());
            }
        }
        playInGameMusic();
    }
    upSelfPlayerInfo();
}

void GameBase::OnEventUserLeave(IUserItem* user, bool lookon)
{
    (void)lookon;
    if (GamePlayer* seat = getGamePlayerByUserItem(user)) {
        // The message is for other players' leaving only, and it has to read the name before the
        // removal sets the seat's user item to null.
        if (localPlayer_ && seat != localPlayer_) {
            engine::log("me");
            QX::NoticeMsg::Instance()->ShowTopMsgByScript("UserOut", seat->GetNickName());
        }
        removeGamePlayerToList(seat);
        DeletePlayer(seat);
    }
    // Reached on each leave event, whoever left and even when no seat was found. If it was the
    // local seat that went, localPlayer_ is null by now.
    LocalPlayerLeave();
    addLog("OnEventUserLeave removeGamePlayerToList ");
}

void GameBase::LocalPlayerLeave() { engine::log("GameBase::LocalPlayerLeave 用户离开"); }

// Score and attribute changes both end here. A user without a seat is ignored, and a change to the
// local seat also refreshes the table's own player information.
void GameBase::refreshSeat(IUserItem* user)
{
    GamePlayer* p = getGamePlayerByUserItem(user);
    if (!p) return;
    p->upPlayerInfo(false);
    if (p == localPlayer_) upSelfPlayerInfo();
}

void GameBase::OnEventUserScore(IUserItem* user, bool lookon)
{
    (void)lookon;
    refreshSeat(user);
}

void GameBase::OnEventUserAttrib(IUserItem* user, bool lookon)
{
    (void)lookon;
    refreshSeat(user);
}

void GameBase::OnEventCustomFace(IUserItem* user, bool lookon)
{
    (void)lookon;
    if (GamePlayer* p = getGamePlayerByUserItem(user)) p->upPlayerInfo(false);
}

void GameBase::OnEventUserStatus(IUserItem* user, bool lookon)
{
    (void)lookon;
    GamePlayer* p = getGamePlayerByUserItem(user);
    if (!p) return;
    p->upPlayerState();
    // This is the overload that takes a seat, not a recursion; it runs once the seat has updated
    // its state.
    OnEventUserStatus(p);
}

// Matched by user id, so information about somebody no longer seated is dropped. The texts go into
// the user record before the seat is refreshed from it.
void GameBase::onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl)
{
    GamePlayer* p = getPlayerByUserID(userId);
    if (!p || !p->getUserItem()) return;
    if (tagUserInfo* info = p->GetUserInfo()) {
        copyField(info->szIP, ip);
        copyField(info->szHeadHttp, headUrl);
    }
    p->upPlayerInfo(true);
}

void GameBase::clearInfo()
{
    // Takes the front seat until none is left, because each removal changes the list under an
    // iterator. The removal must come before DeletePlayer(), which leaves a listed seat alone.
    while (!players_.empty()) {
        GamePlayer* p = players_.front();
        removeGamePlayerToList(p);
        DeletePlayer(p);
    }
    addLog("GameBase::clearInfo  removeGamePlayerToList");
}

// --- options, notices, leaving -------------------------------------------------------------------

bool GameBase::HaveOptionRule(int bit) const
{
    // Only the low byte counts. With option word 16, bit 4 is set; 260 is cut to 4 and gives the
    // same answer, while -1 becomes 255 and is false. The range test comes before the shift
    // because shifting a 32-bit word by 32 or more is undefined.
    unsigned b = static_cast<uint8_t>(bit);
    return b < 32 && ((optionWord_ >> b) & 1u) != 0;
}

bool GameBase::IsPrivateGame() const { return link().isPrivateServer(); }

engine::RefPtr<engine::Label> GameBase::GetGameVersion()
{
    return engine::Label::createWithTTF(kVersionText, kVersionFont, 20);
}

void GameBase::LoadEmergencyAnnouncement()
{
    // The previous notice goes first, so at most one is shown. The local reference keeps the new
    // one alive until addChild() has put it in the tree.
    RemoveNotice();
    engine::RefPtr<GameNotice> notice = GameNotice::create(1, GV::GetGameKindID());
    notice_ = notice.get();
    addChild(notice_);
}

void GameBase::RemoveNotice()
{
    if (!notice_) return;
    GameNotice* old = notice_;
    // Cleared before the node is detached, so nothing that runs during the removal can reach the
    // old notice through it.
    notice_ = nullptr;
    old->removeFromParent();
}

void GameBase::showTalkTips()
{
    engine::RefPtr<GameNotice> tip = GameNotice::create();
    tip->loadTalkNode();
    addChild(tip.get());
}

// Clears the table locally before it tells the server. The stand-up goes out last, so when the
// server's leave event comes back the seats are already gone and OnEventUserLeave() finds nothing
// to remove.
void GameBase::ExitGame()
{
    RemoveNotice();
    clearInfo();
    if (gHooks.refreshAccount) {
        gHooks.refreshAccount();
    } else {
        UserInfo::Instance()->reqAccountInfo(0);
    }
    if (gHooks.hideSettings) gHooks.hideSettings();
    if (ScenceManagerBase* screens = ScenceManagerBase::instance()) screens->GameBackScence();
    sendUserUp();
}

// True means the key was used up by the exit question; false leaves it to the caller. Nothing is
// left until the player confirms.
bool GameBase::BackKey()
{
    bool inGame = IsInGame();
    if (inGame) {
        // The box may outlive its answer; it holds the scene rather than a bare pointer.
        engine::RefPtr<GameBase> self(this);
        QX::PopScence::Instance()->showAccessPlane(utility::getScriptString("GameExitKeyBack"),
                                                   [self] { self->ExitGame(); });
    }
    return inGame;
}

void GameBase::Button_CB_OnExit(engine::Ref* sender, void* userInfo)
{
    (void)sender, (void)userInfo;
    ExitGame();
}

void GameBase::Button_ExitGameBaseUserInfo(engine::Ref* sender, void* userInfo)
{
    (void)sender, (void)userInfo;
    ExitGame();
}

void GameBase::Button_ExitGameBase(engine::Ref* sender)
{
    (void)sender;
    SoundFun::Instance()->playButtonEffect();
    // Without a connection no leave event can come back, so the table is left at once. With one,
    // the button only asks to stand up and waits for the server's answer.
    if (!link().exists()) {
        ExitGame();
        return;
    }
    // Without a hook the network counts as up.
    bool up = gHooks.isNetworkUp ? gHooks.isNetworkUp(true) : true;
    if (!up) return;
    // The leave comes back from the server as this user's leave.
    if (!link().standUp()) engine::log("------------");
}

// --- frame messages ------------------------------------------------------------------------------

bool GameBase::RevTalk(void* data, int size)
{
    engine::log("GameBase::RevTalk");
    // A short body is read over a zeroed record and both texts are terminated.
    CMD_GR_C_TableTalk talk = records::DecodeTableTalk(data, size > 0 ? static_cast<std::size_t>(size) : 0);
    // Called before the type is looked at, so talk of an unknown type gets here too.
    RevTalkAll(&talk);
    switch (talk.cbType) {
    case CMD_GR_C_TableTalk::kVoice: revVoice(talk); break;
    case CMD_GR_C_TableTalk::kText:
    case CMD_GR_C_TableTalk::kEmoji:
        if (GamePlayer* p = getPlayerByChairID(talk.cbChairID)) p->showTalkState(&talk);
        break;
    case CMD_GR_C_TableTalk::kPhrase: revPhrase(talk); break;
    default:
        kit::DroppedRecords::note(kMainFrame, kSubTalk, size > 0 ? std::size_t(size) : 0, "unknown talk type");
        break;
    }
    return true;
}

void GameBase::revPhrase(CMD_GR_C_TableTalk& talk)
{
    SoundFun::Instance()->restoreStoredMusicVolume();
    GamePlayer* sender = getPlayerByChairID(talk.cbChairID);
    if (!sender) return;
    // One phrase at a time for the whole table: while any player's is showing, a new one is not
    // displayed, and only the local player is told so, when the phrase was his own.
    bool showing = std::any_of(players_.begin(), players_.end(), [](GamePlayer* p) { return p->isTalkStringViable(); });
    if (!showing) {
        sender->showTalkState(&talk);
    } else if (sender == localPlayer_) {
        showTalkTips();
    }
}

void GameBase::revVoice(CMD_GR_C_TableTalk& talk)
{
    std::string data = records::TalkData(talk);
    engine::log("GameBase::RevTalk_File filePath=%s", data.c_str());
    int64_t now = nowSeconds();
    if (gVoice && gVoice->isPlaying()) {
        // A playing clip keeps its turn as long as no more than kVoiceHoldSeconds have passed
        // since it began; a newcomer is dropped, not queued. After that the playing mark is taken
        // off and the new clip may start.
        if (now - gLastVoiceStart <= kVoiceHoldSeconds) return;
        gVoice->setPlaying(false);
    }
    if (data.empty()) return;
    records::VoiceClipRef clip = records::ParseVoiceClipRef(data);
    // The limit itself is still too short: a clip of exactly kVoiceMinMs is dropped.
    if (clip.milliseconds <= kVoiceMinMs || clip.url.empty()) return;

    // The resume is scheduled together with the pause, ahead of the return for the player's own
    // clip, so that this early way out does not leave the effects paused.
    SoundFun::Instance()->pauseAllEffects();
    // On the engine's scheduler, not the node's: a table that is not on show still resumes them.
    if (engine::Engine* e = engine::Engine::instance())
        e->scheduler().scheduleOnce(nullptr, "GameBase::resumeEffects",
                                    [](float) { SoundFun::Instance()->resumeAllEffects(); }, 0.5f);
    // The sender does not hear his own clip back.
    if (talk.cbChairID == getSelfChairID()) return;

    // Clips refused above and the player's own do not reach this point, so they do not start a new
    // hold.
    gLastVoiceStart = now;
    if (gVoice) {
        // The callback captures nothing of the table and may therefore run after the table is
        // gone.
        gVoice->PlayOnlineRecord(clip.url, [] { SoundFun::Instance()->restoreStoredMusicVolume(); });
    }
    if (GamePlayer* p = getPlayerByChairID(talk.cbChairID)) p->showTalkState(&talk);
}

void GameBase::OnEventUserGps(const CMD_GF_C_UserGPS& gps)
{
    GamePlayer* p = getPlayerByUserID(gps.dwUserID);
    tagUserInfo* info = p ? p->GetUserInfo() : nullptr;
    if (!info) return;
    // The old flag is read before it is overwritten. A change from 0 to 1 calls updateGps(); new
    // coordinates with the flag still at 1 are stored without a call.
    uint8_t before = info->cbGPSValid;
    info->dLatitude = gps.dLatitude;
    info->dLongitude = gps.dLongitude;
    info->cbGPSValid = gps.bValid;
    if (before != gps.bValid) updateGps();
}
