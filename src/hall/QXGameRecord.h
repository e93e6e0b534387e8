#pragma once

// The record screen of the hall: the rooms a player played, one game per tab, with the seats' names
// and totals (login server 550); a room's deals in the deal view (551); a deal's replay started
// through the game manager, which finds the table of the kind in the game registry (552). It also
// shows a club's records, another user's records by id (the lookup pad), and niuniu rooms in a view
// of their own where each deal unfolds under its row.
//
// One request object asks for everything, one request at a time; the loading view covers the wait.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "framework/missions/CGPGameRecordMission.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"
#include "hall/GameRecordTexts.h"

namespace engine::ui {
class Button;
class ListView;
class Text;
class TextAtlas;
class Widget;
}  // namespace engine::ui

class QXGameRecord : public QX::ScenePanel, public QX::NodeSingleton<QXGameRecord>, public CGGameRecordSink {
public:
    static constexpr const char* kSceneFile = "platform/zhanji/ZhanjiNode.csb";
    static constexpr const char* kDealFile = "platform/zhanji/NodeItem.csb";
    static constexpr const char* kPadFile = "platform/zhanji/joinNode.csb";
    static constexpr const char* kNiuniuFile = "NN_zj/Node_2.csb";
    static constexpr const char* kHallButton = "Button_bottom_zhanji";
    static constexpr float kListSeconds = 5, kRoomSeconds = 6, kDealSeconds = 5;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kPadSeconds = 0.15f;
    // User ids run to six digits: the pad takes six.
    static constexpr int kPadDigits = 6;

    QXGameRecord();
    ~QXGameRecord() override;
    const char* typeName() const override { return "QXGameRecord"; }

    // The player's own records, from the hall's button.
    void Button_zhanji();
    // A club's records (0: the player's own).
    void showClubGameRecord(uint32_t clubId);
    // Back to the hall; also where a replay that cannot start ends.
    void exit();
    // The screen again on the room's deals, as a replay is left.
    void ShowChildLayout();
    void hideAll() override;
    void EnterScence() override {}

    uint32_t getCurrentGameKindID() const;
    uint32_t GetRecordCurrentUserID() const { return userId_; }
    uint32_t getClubID() const { return clubId_; }
    void setClubID(uint32_t clubId) { clubId_ = clubId; }

    // Selects tab i and asks for its list for that user and club.
    void SetButtonIndex(int index, uint32_t userId, uint32_t clubId);
    // The club's rooms of every game.
    void Button_allgame();
    void Button_selfLook();

    // --- lookup pad ---
    void openLookup();
    void closeLookup();
    void lookupDigit(int digit);
    void lookupDelete();
    void lookupClear();
    void lookupSure();
    std::string lookupText() const;

    // --- views ---
    void showDealView();
    void hideDealView();
    bool dealViewShown() const { return dealShown_; }
    void closeNiuniuView();
    // A click on niuniu deal j's arrow.
    void unfoldNiuniuDeal(int deal);
    // A click on deal n's replay button (n from 1).
    void startReplay(int dealNumber);
    // The deal last asked to replay (from 1; 0: none yet).
    int dealNumber() const { return dealNumber_; }
    // A click on a room row's details.
    void askRoom(int recordId);

    // --- CGGameRecordSink ---
    void onGPBackGameRecordList(tagPrivateRandTotalRecordList* list) override;
    void onGPBackGameTotalRecord(tagPrivateRandTotalRecordEX* room) override;
    void onGPBackGameChildRecord(tagPrivateRandRecordChild& deal) override;

    // What the screen holds (tests and the screenshot tour).
    const tagPrivateRandTotalRecordEX& room() const { return room_; }
    const hall::RecordFolds& folds() const { return folds_; }
    int selectedTab() const;
    CGPGameRecordMission& mission();
    engine::ui::ListView* roomList() const { return list_; }
    engine::ui::ListView* dealList() const { return dealList_; }
    engine::ui::ListView* niuniuList() const { return nnList_; }
    engine::ui::ListView* tabList() const { return tabs_; }
    engine::Node* dealView() const { return deal_.get(); }
    engine::Node* lookupPad() const { return pad_.get(); }
    engine::Node* niuniuView() const { return nn_.get(); }

private:
    void build();
    void buildDealView();
    void buildPad();
    void buildNiuniuView();
    void open(uint32_t clubId);
    void setClubNodes(bool club);
    engine::RefPtr<engine::ui::Widget> makeRoomRow(const tagPrivateRandTotalRecordEX& room);
    void fillDealView();
    void showNiuniuView();
    void startDealReplay(uint16_t kind, tagPrivateRandRecordChild& deal);
    void niuniuDetail(tagPrivateRandRecordChild& deal);

    std::unique_ptr<CGPGameRecordMission> mission_;
    uint32_t userId_ = 0;
    int dealNumber_ = 0;
    uint32_t clubId_ = 0;
    tagPrivateRandTotalRecordEX room_;
    hall::RecordFolds folds_;

    engine::Node* bg_ = nullptr;
    engine::ui::ListView* list_ = nullptr;
    engine::ui::Widget* rowTemplate_ = nullptr;
    engine::ui::ListView* tabs_ = nullptr;

    engine::RefPtr<engine::Node> deal_;
    engine::ui::Widget* dealClose_ = nullptr;
    engine::Vec2 dealClosePos_;
    engine::Node* dealHeader_ = nullptr;
    engine::ui::Widget* dealRowTemplate_ = nullptr;
    engine::ui::ListView* dealList_ = nullptr;
    bool dealShown_ = false;

    engine::RefPtr<engine::Node> pad_;
    engine::ui::TextAtlas* padLabel_ = nullptr;

    engine::RefPtr<engine::Node> nn_;
    engine::ui::ListView* nnList_ = nullptr;
    engine::ui::Widget* nnRowTemplate_ = nullptr;
    engine::ui::Widget* nnClose_ = nullptr;
    std::vector<engine::ui::Text*> nnHeader_;
};
