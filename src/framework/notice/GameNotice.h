#pragma once

// The operator's notices inside a game table: a plain notice scrolling in a strip at the top and an
// urgent notice with a time window on one day. Near the end of that window (the last minutes before
// maintenance) the table's ready shows a prompt with the end time instead of sending ready.
//
// Time is read from the engine clock (local date and time), so a test on a manual clock is exact.
// Times are texts of at least six integer fields joined by "-": year, month, day, hour, minute, second.

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Node.h"

struct NoticeMessage {
    std::string status;
    std::string content;
    std::string startTime;
    std::string endTime;
};

class GameNotice : public engine::Node {
public:
    static constexpr const char* kSceneFile = "Gonggao/Node_Notice.csb";
    static constexpr const char* kTalkTipFile = "Gonggao/Nodetips.csb";
    static constexpr const char* kRequestPath = "/advert/advertInfo.aspx?MessageType=%d&GameID=%d";
    static constexpr const char* kRefreshKey = "GameNotice::refresh";
    static constexpr float kUrgentRefresh = 30;
    static constexpr float kNormalRefresh = 180;
    static constexpr unsigned kUrgentMinutes = 9;
    static constexpr int kStripKindLow = 415;  // the zipai table keeps its strip lower

    // The notice display of a table, with its first request sent.
    static engine::RefPtr<GameNotice> create(int messageType, int gameId);
    // An empty node (the talk tip).
    static engine::RefPtr<GameNotice> create();

    GameNotice();
    ~GameNotice() override;

    // The reply steps; public so a reply can be fed without the web service.
    void onNoticeReply(const rapidjson::Value& reply);

    void UpdateState();
    bool ComparativeTime();
    bool IsEmergencyNotice();
    int LastTime();
    void ShowPrompt();
    void loadTalkNode();

    const std::vector<NoticeMessage>& notices() const { return notices_; }
    int gameId() const { return gameId_; }
    // Interval of the refresh timer, 0 while it is stopped.
    float refreshInterval() const { return refreshInterval_; }
    // Text the urgent banner shows last ("" before any).
    const std::string& urgentText() const { return urgentText_; }
    // Text the prompt shows last ("" before any).
    const std::string& promptText() const { return promptText_; }

    const char* typeName() const override { return "GameNotice"; }

private:
    void build();
    void sendRequest();
    void onRefreshTick();
    void showPlainNotice();
    void showUrgentBanner();
    void hidePrompt();
    engine::LocalDateTime now() const;

    int messageType_ = 1;
    int gameId_ = 0;
    std::vector<NoticeMessage> notices_;
    std::vector<std::string> endFields_;
    std::vector<int> pending_;
    float refreshInterval_ = 0;
    std::string urgentText_;
    std::string promptText_;
    std::string promptPattern_;  // the prompt label's text with its "#" marks, kept from the first show

    engine::Node* panel_ = nullptr;
    engine::Node* tips_ = nullptr;
    engine::Node* time_ = nullptr;
    engine::Node* urgent_ = nullptr;
    engine::Node* urgentImage_ = nullptr;
    engine::Node* urgentLabel_ = nullptr;
    engine::Node* prompt_ = nullptr;
};
