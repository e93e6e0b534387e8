#pragma once

// A seat of the zipai table: one per view (0 the local player, 1 the right seat, 2 the left), built
// once over the scene file's "player_node_%d" and kept for the table's life; a user who sits down is
// handed to the seat of his view. The seat draws everything of one player: the head block with name,
// score and marks, the ready mark, the turn clock with its pointer, the weave columns and played cards
// (small cards), the hu-xi, the talk bubbles, the replay's offer marks and, in a replay, the hidden
// hand face up. It keeps the weaves it shows and counts its hu-xi from every one of them.
//
// The right seat (view 1) is mirrored: its columns count from the other end, its bubble is flipped
// and its replay hand lies on the other side.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "framework/seat/GamePlayer.h"
#include "games/zipai/logic/tagWeaveItem.h"
#include "games/zipai/view/ZipaiCardNodes.h"

struct CMD_GR_C_TableTalk;

namespace PaoHuZi {

class QXPaoHuZiGameScence;

class QXPaoHuZiPlayer : public GamePlayer {
public:
    static constexpr int kWeaveColumns = 7;
    static constexpr int kOutColumns = 4;
    static constexpr int kOutRows = 3;
    static constexpr int kTurnSeconds = 15;
    static constexpr const char* kHandAnimationFile = "GamePaoHuZi/animation/hand/hand.csb";
    static constexpr const char* kVoiceClipFile = "platform/talkAction/talkactionNode.csb";
    static constexpr const char* kDefaultHead = "Head/Head1.png";

    // clockKey: the key of the seat's clock timer, the table's own.
    QXPaoHuZiPlayer(int view, engine::Node* seatNode, QXPaoHuZiGameScence* table, SkinOf skin, const char* clockKey);
    ~QXPaoHuZiPlayer() override;

    // --- what the framework tells a seat ---
    engine::Node* getHeadNode() override { return head_; }
    void PlayerEnter() override;
    void PlayerLeave() override;
    void upPlayerInfo(bool all) override;
    void upPlayerState() override;
    // The framework's call for a talk the table has shown already (it hands every talk to its seat
    // with showTalk as it arrives) finds it shown.
    void showTalkState(CMD_GR_C_TableTalk* talk) override;
    // Shows a table talk: the text bubble, a quick phrase's sound and text, an emoji, a voice clip.
    void showTalk(CMD_GR_C_TableTalk* talk);
    // The voice clip's animation, for four seconds.
    void showTalkFileAction();

    int getIdex() const { return view_; }
    engine::Node* seatNode() const { return root_.get(); }
    engine::Node* playerPanel() const { return player_; }

    // --- head block and marks ---
    void setZhuang(bool on);
    bool isZhuang() const;
    void setFengJu(bool on);
    bool isFengJu() const;
    void setFengValue(double value);
    void setReadyState(bool on);
    void setOffline(bool on);
    void setNickName(const std::string& name);
    void setHuLayout(bool on);
    void setJiangValue(uint8_t card);
    void updateHuXi();
    int huXi() const { return huXi_; }
    engine::Vec2 getPlayerHeadPos() const;
    void GameOverUpdateHead() { gameOverHead_ = GetHeadHttp(); }
    const std::string& getGameOverHttp() const { return gameOverHead_; }
    void showHead();
    void downPicCallBack(int code, const std::string& url, int userId);

    // --- the turn clock ---
    void showClock();
    void hideClock();
    bool clockShown() const;
    void startTimer();
    void stopTimer();
    void updateTimer(float dt);
    int clockCount() const { return clockCount_; }
    void showHandAction();
    void removeHandAction();

    // --- weaves and played cards ---
    void setTiPengCard(uint8_t card, int count, uint8_t kind);
    void setTiCard(int n, const uint8_t* cards, uint8_t kind);
    void setChiCard(int n, const uint8_t (*triples)[3], uint8_t kind, uint8_t centre);
    void setCardInfo(const tagWeaveItem* items, int n);
    int getVisibleCloumn() const;
    void setSendOutCard(uint8_t card);
    int getVisibleSendOutCloumn() const;
    engine::Vec2 getVisibleSendOutPt() const;
    // The cell the next played card goes into, or none when all twelve are taken.
    SmallCardNode* nextOutCell() const;
    bool owns(const SmallCardNode* cell) const;
    const std::vector<tagWeaveItem>& weaves() const { return weaves_; }
    const std::vector<uint8_t>& outCards() const { return outCards_; }
    // Shows these weaves and played cards: new ones are added as they came, anything else redraws.
    void showTable(const std::vector<tagWeaveItem>& weaves, const std::vector<uint8_t>& played);
    // The cell of weave column k (0-6), card i (0-3); of played column k (0-3), place i (0-2).
    SmallCardNode* weaveCell(int k, int i) const;
    SmallCardNode* outCell(int k, int i) const;
    void setTableShown(bool on);

    void resetStart();
    void defaultState();
    void refreshSkin();

    // --- the replay ---
    void ShowActionChi(bool on);
    void ShowActionPeng(bool on);
    void ShowActionHu(bool on);
    void HideAllAction();
    void setGameRecord(bool on) { record_ = on; }
    bool isGameRecord() const { return record_; }
    void setrecordChairId(uint16_t chair) { recordChair_ = chair; }
    uint16_t GetPaoChairID() const { return record_ ? recordChair_ : GetChairID(); }
    void setRecordName(const std::string& gbkName);
    std::string getRecordPlayerName() const;
    void setRecordFeng();
    void setRecordHeadView(const std::string& url, int userId);
    std::string getRecordHeadPath() const;
    void setHandCard(const std::map<uint8_t, int>& counts);
    void addCardIndexMap(uint8_t card);
    void reduceCardIndexMap(uint8_t card);
    void clearCardRecordIndexMap();
    void removeRcordCard();
    void freshRecordCard();
    BigCardNode* recordCell(int column, int row) const;

private:
    void takeColumn(int column, const tagWeaveItem& w);
    void appendWeave(const tagWeaveItem& w);
    void clearWeaves();
    void clearOutCards();
    void showTalkAction(const std::string& text);
    void showEmoji(const std::string& file);

    int view_;
    engine::RefPtr<engine::Node> root_;
    QXPaoHuZiGameScence* table_;
    SkinOf skin_;
    std::string clockKey_;

    engine::Node* actionMarks_ = nullptr;
    engine::Node* player_ = nullptr;
    engine::Node* bg_ = nullptr;
    engine::Node* ready_ = nullptr;
    engine::Node* offline_ = nullptr;
    engine::Node* name_ = nullptr;
    engine::Node* score_ = nullptr;
    engine::Node* banker_ = nullptr;
    engine::Node* owner_ = nullptr;
    engine::Node* head_ = nullptr;
    engine::Node* scoreFrame_ = nullptr;
    engine::Node* nameFrame_ = nullptr;
    engine::Node* clock_ = nullptr;
    engine::Node* clockText_ = nullptr;
    engine::Node* out_ = nullptr;
    engine::Node* hu_ = nullptr;
    engine::Node* huText_ = nullptr;
    engine::Node* talk_ = nullptr;
    engine::Node* emoji_ = nullptr;
    engine::Node* voice_ = nullptr;
    engine::Node* eat_ = nullptr;

    std::array<std::array<engine::RefPtr<SmallCardNode>, 4>, kWeaveColumns> weaveGrid_{};
    std::array<std::array<engine::RefPtr<SmallCardNode>, kOutRows>, kOutColumns> outGrid_{};
    std::vector<tagWeaveItem> weaves_;
    std::vector<uint8_t> outCards_;
    int huXi_ = 0;
    int clockCount_ = 0;
    uint8_t jiang_ = 0;
    engine::RefPtr<engine::Node> handAnimation_;
    bool zhuang_ = false;
    bool record_ = false;
    uint16_t recordChair_ = 0;
    std::map<uint8_t, int> recordCounts_;
    engine::RefPtr<engine::Node> recordPanel_;
    std::array<std::array<engine::RefPtr<BigCardNode>, 4>, 9> recordGrid_{};
    std::string gameOverHead_;
    const CMD_GR_C_TableTalk* shownTalk_ = nullptr;
};

}  // namespace PaoHuZi

namespace DayeZipai {
using DayeZipaiPlayer = PaoHuZi::QXPaoHuZiPlayer;
}  // namespace DayeZipai
