#pragma once

// The shop: the diamonds tab lists what can be bought, the points tab what the account's points
// exchange for (through the login server's exchange request). Lists come from the web service and
// are kept until the shop is closed.

#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "framework/missions/CGPShopInfoMission.h"
#include "framework/screen/NodeSingleton.h"
#include "framework/screen/ScenePanel.h"

namespace engine::ui {
class ListView;
}

class QXTopUpScence : public QX::ScenePanel, public QX::NodeSingleton<QXTopUpScence>, public CGShopInfoMissionSink {
public:
    static constexpr const char* kSceneFile = "platform/buy/WeiXinZhiFu.csb";
    static constexpr const char* kMoneyPath = "/mall/MoneyList.aspx";
    static constexpr const char* kExchangePath = "/Interface/GetExChangeDiamond.aspx?type=gList";

    QXTopUpScence();
    ~QXTopUpScence() override;
    const char* typeName() const override { return "QXTopUpScence"; }

    void button_showTop(int tab);
    void button_showTopNoRefresh(int tab);
    int currentTab() const { return tab_; }
    bool GetCsbNodeIsVisible() const { return isVisible(); }
    void getpayData();
    // The list reply of the tab shown.
    void onListReply(const rapidjson::Document* document);
    void Btn_TopClick(int index);
    void confirmExchange();
    void onCGPShopInfoResult() override;
    void OnRefreshUI();
    void hideAll() override;

    int itemCount() const { return count_; }
    engine::ui::ListView* grid() const;
    engine::Node* exchangeConfirm() const { return confirm_.get(); }
    CGPShopInfoMission& mission() { return *mission_; }

private:
    void showTab();
    void showListView();
    void clearLists();

    int tab_ = 1;
    int selected_ = -1;
    int count_ = 0;
    std::vector<std::string> money_, price_;        // diamonds tab
    std::vector<std::string> getmoney_, fraction_;  // points tab
    engine::RefPtr<engine::Node> confirm_;
    std::unique_ptr<CGPShopInfoMission> mission_;
    int request_ = 0;
};
