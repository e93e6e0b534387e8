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
#include "framework/wechat/MissionWeiXin.h"

namespace engine::ui {
class ListView;
}

class QXTopUpScence : public QX::ScenePanel,
                      public QX::NodeSingleton<QXTopUpScence>,
                      public CGShopInfoMissionSink,
                      public IWeiXinMissionSink {
public:
    // What a shared web reply is read as; each request carries its own, so overlapping requests
    // cannot be read as one another.
    enum class WebKind { ShopInfo = 0, Lookup = 1, Present = 2 };
    static constexpr const char* kSceneFile = "platform/buy/WeiXinZhiFu.csb";
    static constexpr const char* kMoneyPath = "/mall/MoneyList.aspx";
    static constexpr const char* kExchangePath = "/Interface/GetExChangeDiamond.aspx?type=gList";
    static constexpr const char* kShopInfoPath = "/mall/shopInfo.aspx";
    static constexpr const char* kLookupPath = "/mall/GetInfo.aspx";
    static constexpr const char* kPresentPath = "/mall/Present.aspx";
    static constexpr const char* kAliPayPath = "/zhifubao/orderInfoAdd.aspx";
    // Game ids have five or six digits; a present of more than six digits of diamonds is no present.
    static constexpr int kIdDigits = 6;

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

    // Diamonds: the way to pay, the payment and its result.
    void ShowPayLayout();
    void WeiXinTop(int amount, int userId);
    void ZhifubaoTop(int amount, int userId);
    void onAliPayOrder(const std::string& text);
    void onWxPay(int result) override;
    bool rewardClosable() const { return closable_; }
    engine::Node* rewardOverlay() const;

    // The gift panel.
    void showGift();
    void lookUp();
    void present();
    void onWebReply(WebKind kind, const rapidjson::Document* d);
    void ShowTishiLaout(const std::string& text);

    engine::Node* payChooser() const { return chooser_.get(); }
    engine::Node* referrerPrompt() const { return prompt_.get(); }
    engine::Node* resultPopup() const { return popup_.get(); }
    int itemCount() const { return count_; }
    engine::ui::ListView* grid() const;
    engine::Node* exchangeConfirm() const { return confirm_.get(); }
    CGPShopInfoMission& mission() { return *mission_; }

private:
    void sendWeb(WebKind kind, const std::string& pathAndQuery);
    void startReward();
    void showSharedPicture(const std::string& name);
    engine::Node* load(const char* file, engine::RefPtr<engine::Node>& into);
    void showTab();
    void showListView();
    void clearLists();

    int tab_ = 1;
    int selected_ = -1;
    int count_ = 0;
    std::vector<std::string> money_, price_;        // diamonds tab
    std::vector<std::string> getmoney_, fraction_;  // points tab
    engine::RefPtr<engine::Node> confirm_, chooser_, prompt_, popup_;
    int64_t before_ = 0;  // the reward display's figures
    int bought_ = 0;
    int bonus_ = 0;
    bool closable_ = false;
    std::vector<int> webRequests_;
    std::unique_ptr<CGPShopInfoMission> mission_;
    int request_ = 0;
};
