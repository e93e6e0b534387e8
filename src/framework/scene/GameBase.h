#pragma once

// Base of every game table scene. While a game runs the scene is the connection's kernel sink: it
// gets the game messages (main 200, dispatched to the handlers of their sub in registration order),
// the frame messages (talk, expressions, location), the user events of its table, the private-room
// records and the life-cycle calls, and it sends the player's commands back.
//
// Seats: the scene owns every seat it lists and destroys each exactly once. DeletePlayer(seat)
// destroys a seat that has left; a table that keeps its seats between rounds overrides it to do
// nothing, and those seats are destroyed with the scene. A game that builds seats ahead hands them
// over with adoptPlayer; a game never deletes a seat itself.
//
// Engine thread only; handlers run synchronously inside the dispatch.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "framework/missions/CGPReqPlayerInfoMission.h"
#include "kit/records/CMD_Frame.h"
#include "framework/scene/GameLink.h"
#include "framework/seat/GamePlayer.h"
#include "kit/server/ServerSinks.h"
#include "kit/util/TimeNode.h"

class GameNotice;
namespace engine { class Label; }

struct NET_CBInfo {
    int sub = 0;
    engine::Ref* target = nullptr;  // who registered; kept for the record, the dispatch ignores it
    std::string name;               // logged on each call
    std::function<void(void* data, int size)> callback;
};

// The voice manager as the table talk uses it; installed by its owner.
class IGameVoice {
public:
    virtual ~IGameVoice() = default;
    virtual bool isPlaying() const = 0;
    virtual void setPlaying(bool playing) = 0;
    // Downloads and plays the clip; `finished` runs on the engine thread when playback ends.
    virtual void PlayOnlineRecord(const std::string& url, std::function<void()> finished) = 0;
};

// What the scene reaches above the framework (screens, the game manager, the table music), installed
// by their owners at start-up. setHooks takes the non-empty entries and keeps the others, so each
// owner sets only its own; an entry never set keeps its default.
struct GameBaseHooks {
    std::function<void(const std::string&)> addLog;  // the log viewer; default: the console
    std::function<void()> refreshAccount;            // default: UserInfo::reqAccountInfo(0)
    std::function<void()> hideSettings;              // settings panel hidden, background scale 1.0
    std::function<bool(bool showTip)> isNetworkUp;   // default: up
    std::function<void()> playTableMusic;            // background music of the table
    std::function<void()> refreshGame;               // the game manager's time-out path
};

class GameBase : public engine::Node, public TimeNode, public IClientKernelSink, public ICGPReqPlayerInfoSink {
public:
    static constexpr uint16_t kMainGame = 200;
    static constexpr uint16_t kMainPrivate = 10;
    static constexpr uint16_t kSubUserLeaveRoom = 412;
    static constexpr uint16_t kSubExpression = 11;
    static constexpr uint16_t kSubTalk = 12;
    static constexpr uint16_t kSubGps = 13;
    static constexpr int kVoiceMinMs = 1000;   // a clip must be longer than this
    static constexpr int kVoiceHoldSeconds = 30;  // a clip counts as playing for this long after it starts
    static constexpr const char* kVersionText = "V3.0.0V2";
    static constexpr const char* kVersionFont = "font/fangzhengjian.ttf";

    GameBase(uint32_t soundFamily, uint32_t optionWord);
    ~GameBase() override;

    static void setHooks(GameBaseHooks hooks);
    static void resetHooks();
    static void setVoice(IGameVoice* voice);
    // The start of the last clip from another player (whole seconds); one for the whole program.
    static int64_t lastVoiceStart();
    static void resetVoiceStart();

    // --- game messages ---
    void addNetCB(int sub, engine::Ref* target, std::function<void(void*, int)> callback, std::string name);
    std::size_t handlerCount() const { return handlers_.size(); }
    int SendSocketData(uint16_t sub, const void* data, uint16_t size);
    int SendSocketData(uint16_t sub);

    // --- sends ---
    void sendReady();
    void sendUserUp();
    void sendMessageToUserLeave(int userId);
    void RefreshGame();
    virtual void SendUserInfo(int userId);
    void sendTalkFile(int chair, const std::string& clip);
    void sendTalkString(int chair, const std::string& text);
    void sendTalkDefine(int chair, const std::string& text);
    void sendTalkBiaoQing(int chair, const std::string& text);
    void SendUserExpression(const CMD_SEND_GF_UserExpression& expression);

    // --- seats ---
    GamePlayer* getSelfGamePlayer() const { return localPlayer_; }
    uint16_t getSelfChairID() const;
    GamePlayer* getPlayerByChairID(uint16_t chair) const;
    GamePlayer* getPlayerByUserID(uint32_t userId) const;
    // Every chair's player as a room ends, which a room-end panel keeps: the server lets the players
    // go right after. A chair with nobody in it keeps the room's user id for it, when it named one.
    struct SeatAtRoomEnd {
        std::string name;
        uint32_t userId = 0;
    };
    std::vector<SeatAtRoomEnd> seatsAtRoomEnd(int chairs, const std::vector<uint32_t>& roomUsers) const;
    GamePlayer* getGamePlayerByUserItem(IUserItem* user) const;
    std::vector<uint32_t> GetOtherUserID() const;
    const std::vector<GamePlayer*>& players() const { return players_; }
    void addGamePlayerToList(GamePlayer* player);
    void removeGamePlayerToList(GamePlayer* player);
    GamePlayer* adoptPlayer(std::unique_ptr<GamePlayer> player);
    std::size_t ownedPlayerCount() const { return seats_.size(); }

    // --- options and the table ---
    bool HaveOptionRule(int bit) const;
    void setOptionRule(uint32_t word) { optionWord_ = word; }
    uint32_t getSoundFamily() const { return soundFamily_; }
    bool IsPrivateGame() const;
    engine::RefPtr<engine::Label> GetGameVersion();

    // --- notices ---
    void RemoveNotice();
    void showTalkTips();
    GameNotice* getNotice() const { return notice_; }

    // --- buttons ---
    void Button_CB_OnExit(engine::Ref* sender, void* userInfo);
    void Button_ExitGameBaseUserInfo(engine::Ref* sender, void* userInfo);
    void Button_ExitGameBase(engine::Ref* sender);

    // --- life cycle and kernel-sink operations ---
    virtual void ExitGame();
    virtual void clearInfo();
    bool SetupGameClient() override { return true; }
    void ResetGameClient() override {}
    void CloseGameClient() override { ExitGame(); }
    void LoadEmergencyAnnouncement() override;
    bool OnGFTableMessage(const char* text) override { (void)text; return true; }
    bool OnGFMatchInfo(void* data, int size) override { (void)data, (void)size; return true; }
    bool OnGFMatchWaitTips(void* data, int size) override { (void)data, (void)size; return true; }
    bool OnGFMatchResult(void* data, int size) override { (void)data, (void)size; return true; }
    bool OnEventLookonMode(void* data, int size) override { (void)data, (void)size; return true; }
    bool OnEventSceneMessage(void* data, int size) override { (void)data, (void)size; return true; }
    bool OnEventGameMessage(int sub, void* data, int size) override;
    void OnEventUserEnter(IUserItem* user, bool lookon) override;
    void OnEventUserLeave(IUserItem* user, bool lookon) override;
    void OnEventUserScore(IUserItem* user, bool lookon) override;
    void OnEventUserStatus(IUserItem* user, bool lookon) override;
    virtual void OnEventUserStatus(GamePlayer* player) { (void)player; }
    void OnEventUserAttrib(IUserItem* user, bool lookon) override;
    void OnEventCustomFace(IUserItem* user, bool lookon) override;
    void OnEventUserGps(const CMD_GF_C_UserGPS& gps) override;
    void OnEventUserExpression(const CMD_RECV_GF_UserExpression& expression) override { (void)expression; }
    void onGPAccountInfoHttpIP(uint32_t userId, const std::string& ip, const std::string& headUrl) override;
    void OnSocketSubPrivateRoomInfo(CMD_GF_Private_Room_Info* info) override { (void)info; }
    void OnSocketSubPrivateEnd(CMD_GF_Private_End_Info* info) override { (void)info; }
    void OnSocketSubPrivateDismissInfo(CMD_GF_Private_Dismiss_Info* info) override { (void)info; }
    bool BackKey() override;
    bool IsInGame() override = 0;
    void SendGpsData(const CMD_GF_C_UserGPS& gps) override;
    bool RevTalk(void* data, int size) override;
    virtual void RevTalkAll(CMD_GR_C_TableTalk* talk) { (void)talk; }
    virtual void HeadTishidian() {}
    virtual GamePlayer* CreatePlayer(IUserItem* user);
    virtual void DeletePlayer(GamePlayer* player);
    virtual void LocalPlayerEnter() {}
    virtual void LocalPlayerLeave();
    virtual void upSelfPlayerInfo() {}
    virtual void updateGps() {}
    // The table's background music when another player sits down; default: the installed hook.
    virtual void playInGameMusic();

    const char* typeName() const override { return "GameBase"; }

protected:
    GameLink& link() const { return GameLink::current(); }
    void addLog(const std::string& line);

private:
    void revPhrase(CMD_GR_C_TableTalk& talk);
    void revVoice(CMD_GR_C_TableTalk& talk);
    int sendTalk(const CMD_GR_C_TableTalk& talk);
    void refreshSeat(IUserItem* user);
    GamePlayer* seatFor(IUserItem* user);

    GamePlayer* localPlayer_ = nullptr;
    std::vector<GamePlayer*> players_;
    // A deque: a handler may register another while it runs, and deque growth at the back leaves
    // the running entry where it is.
    std::deque<NET_CBInfo> handlers_;
    std::unique_ptr<CGPReqPlayerInfoMission> request_;
    std::vector<std::unique_ptr<GamePlayer>> seats_;
    GameNotice* notice_ = nullptr;
    uint32_t soundFamily_;
    uint32_t optionWord_;
};
