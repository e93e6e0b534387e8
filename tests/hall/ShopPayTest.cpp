// The shop's diamonds: the referrer prompt, the way to pay, the phone's answer and the reward
// display; the gift panel's look-up and present with their web replies.

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Main/QXLoadingView.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/wechat/MissionWeiXin.h"
#include "framework/web/TWWebReq.h"
#include "hall/QXShareGetCard.h"
#include "hall/QXTopUpScence.h"
#include "tests/Main/ClientFixture.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::ui::Text;

// Each test starts in the shop with 40 diamonds held and two items listed, the second without a
// usable amount. Requests wait in TWWebReq's list until answer() runs the callback stored with one
// of them, which lets a test choose the order of the replies.
class ShopPay : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        user()->dwUserID = 123456;
        // The amount held: the reward display shows it as Text_yuan, and it is the upper limit for
        // a present.
        user()->lUserInsure = 40;
        manager->InHomeScence();
        shop()->button_showTop(1);
        rapidjson::Document d;
        // Item 0 gives 10 as money and 2 as price. Item 1 has "x" for its money, for the purchase
        // that must not go ahead.
        d.Parse(R"([{"money":"10","price":"2"},{"money":"x","price":"5"}])");
        shop()->onListReply(&d);
    }
    tagGlobalUserData* user() { return CGlobalUserInfo::Instance()->GetGlobalUserData(); }
    QXTopUpScence* shop() { return QXTopUpScence::Instance(); }
    void clickIn(engine::Node* from, const char* name) { ASSERT_TRUE(input().clickNode(SceneLookups::descendant(from, name))) << name; }
    engine::Node* cell(int j)
    {
        // The grid holds rows of two cells: j = 3 is row 3 / 2 = 1, place 3 % 2 = 1. The list must
        // be filled before this is called.
        auto* row = dynamic_cast<engine::ui::ListView*>(shop()->grid()->getItems()[size_t(j / 2)].get());
        return row->getItems()[size_t(j % 2)].get();
    }
    const QX::TWWebReq::SendStructInfo* waiting(const std::string& part)
    {
        // Gives the oldest match, or null. The pointer leads into the pending list and should not
        // be kept across new requests.
        for (const auto& p : QX::TWWebReq::instance()->pending())
            if (p.request->url.find(part) != std::string::npos) return &p;
        return nullptr;
    }
    // Answers the request waiting for the path with the JSON text, as its transfer would.
    void answer(const std::string& part, const char* json)
    {
        const auto* p = waiting(part);
        ASSERT_NE(p, nullptr) << part;
        // A copy of the callback is run, so it stays whole even if handling the reply changes the
        // list that p points into. The request is not taken off the list here.
        auto cb = p->jsonCallback;
        rapidjson::Document d;
        d.Parse(json);
        cb(&d);
    }
    std::string popup() const
    {
        auto* t = SceneLookups::descendant<Text>(QXTopUpScence::Instance()->resultPopup(), "AccessTxt");
        return t ? t->getString() : "<none>";
    }
    engine::ui::EditBox* edit(const char* name) { return SceneLookups::descendant<engine::ui::EditBox>(shop()->find("Image_bgsong"), name); }
};

// A player without a referrer meets the prompt before the pay chooser. Button_bind leads to the
// card panel for entering one, Button_go on to paying without it.
TEST_F(ShopPay, WithoutAReferrerTheShopOffersTheBindingFirst)
{
    user()->dwSpreaderID = 0;
    clickIn(cell(0), "Button_1");
    ASSERT_TRUE(shop()->referrerPrompt()->isVisible());
    EXPECT_FALSE(shop()->payChooser()->isVisible());
    clickIn(shop()->referrerPrompt(), "Button_bind");
    EXPECT_FALSE(shop()->referrerPrompt()->isVisible());
    EXPECT_TRUE(QXShareGetCard::Instance()->cardPanel()->isVisible());
    QXShareGetCard::Instance()->hideAll();

    // The cell's background starts the purchase just as its button does.
    clickIn(cell(0), "Button_bg");
    clickIn(shop()->referrerPrompt(), "Button_go");
    EXPECT_TRUE(shop()->payChooser()->isVisible());
}

// WeChat pay goes straight to the phone, while AliPay first fetches an order text from the web
// service and hands that over.
TEST_F(ShopPay, WeChatPayAndAliPayGoToThePhoneWithTheItemsAmount)
{
    user()->dwSpreaderID = 200001;
    clickIn(cell(0), "Button_1");
    ASSERT_TRUE(shop()->payChooser()->isVisible());
    clickIn(shop()->payChooser(), "Button_weixin");
    // The first argument is the item's money, 10, not its price, 2; the second is the player's id.
    EXPECT_EQ(phone.callsOf("WxPay"), (std::vector<device::RecordingDeviceBridge::Call>{{"WxPay", {"10", "123456"}}}));
    EXPECT_TRUE(manager->loadingView()->isVisible());

    manager->hideLoadingView();
    clickIn(shop()->payChooser(), "Button_zhifubao");
    ASSERT_NE(waiting("/zhifubao/orderInfoAdd.aspx?totalMoney=10&userid=123456"), nullptr);
    auto text = waiting("/zhifubao/orderInfoAdd.aspx")->strCallback;
    // The order text arrives with its ampersands escaped as &amp; and must reach the phone with
    // plain ones.
    text("app_id=1&amp;biz_content=2&amp;sign=3");
    EXPECT_EQ(phone.callsOf("AliPay"), (std::vector<device::RecordingDeviceBridge::Call>{{"AliPay", {"app_id=1&biz_content=2&sign=3"}}}));
    shop()->onAliPayOrder("");  // no order, nothing for the phone
    EXPECT_EQ(phone.callsOf("AliPay").size(), 1u);

    // An item without a number for its amount cannot be bought: the list is asked for again.
    shop()->payChooser()->setVisible(false);
    clickIn(cell(1), "Button_1");
    EXPECT_FALSE(shop()->payChooser()->isVisible());
    EXPECT_NE(waiting(QXTopUpScence::kMoneyPath), nullptr);
}

TEST_F(ShopPay, APaymentMadeShowsTheRewardWhichClosesOnlyOnceSettled)
{
    user()->dwSpreaderID = 200001;
    // The purchase is begun first, because the reward shown later takes its numbers from the
    // chosen item.
    clickIn(cell(0), "Button_1");
    engine::Node* overlay = shop()->rewardOverlay();
    MissionWeiXin::Instance()->WXPayCallBack(-2);  // refused: nothing to show
    // Waits longer than the 0.3 seconds after which a reward is visible further down, so a late
    // display would be noticed.
    seconds(0.5);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_TRUE(shop()->payChooser()->isVisible());

    MissionWeiXin::Instance()->WXPayCallBack(0);
    EXPECT_FALSE(shop()->payChooser()->isVisible());
    EXPECT_FALSE(manager->loadingView()->isVisible());
    seconds(0.3);
    ASSERT_TRUE(overlay->isVisible());
    // The three numbers come from different places: 2 is the item's price, 10 its money and 40 the
    // diamonds held.
    EXPECT_EQ(SceneLookups::descendant<Text>(shop()->find("Node_song"), "AtlasLabel_zeng")->getString(), "2");
    EXPECT_EQ(SceneLookups::descendant<Text>(shop()->find("Node_song"), "AtlasLabel_chong")->getString(), "10");
    EXPECT_EQ(shop()->find<Text>("Text_yuan")->getString(), "40");
    EXPECT_FALSE(shop()->find("Text_tips")->isVisible());
    // The click does land on the overlay, yet it must not close while the reward is still falling.
    // After another 1.5 seconds rewardClosable() is true and the same click closes it.
    ASSERT_TRUE(input().clickNode(overlay));
    EXPECT_TRUE(overlay->isVisible());  // still falling
    seconds(1.5);
    EXPECT_TRUE(shop()->rewardClosable());
    ASSERT_TRUE(input().clickNode(overlay));
    EXPECT_FALSE(overlay->isVisible());
}

// Keeps several requests waiting at once and answers them out of order. A reply must be handled by
// the request it belongs to, not by the one sent last.
TEST_F(ShopPay, EachWebReplyIsReadAsTheRequestItAnswers)
{
    clickIn(shop()->sceneRoot(), "Button_song");
    engine::Node* gift = shop()->find("Image_bgsong");
    ASSERT_TRUE(gift->isVisible());
    EXPECT_FALSE(shop()->find<engine::ui::Button>("Button_song")->isEnabled());
    EXPECT_FALSE(edit("Edit_EindingIDEdit")->isVisible());
    edit("Edit_SongIDEdit")->setText("200777");
    edit("Edit_NumberIDEdit")->setText("5");
    clickIn(gift, "Button_13");
    clickIn(gift, "Button_zengsong");
    ASSERT_NE(waiting("/mall/GetInfo.aspx?GameID=200777"), nullptr);
    // GameID is the giver here and ReceiveGameID the one who gets the diamonds, whereas the
    // look-up uses GameID for the player searched.
    ASSERT_NE(waiting("/mall/Present.aspx?GameID=123456&ReceiveGameID=200777&Diamond=5"), nullptr);
    clickIn(shop()->sceneRoot(), "Button_7");  // asks for the shop information again
    // The look-up answers after the present was sent: still read as a look-up.
    answer("/mall/GetInfo.aspx", R"({"List":[{"GameID":"200777","NickName":5,"Images":""}]})");
    EXPECT_EQ(SceneLookups::descendant<Text>(gift, "Text_userid")->getString(), "玩家ID:200777");
    EXPECT_EQ(SceneLookups::descendant<Text>(gift, "Text_nickname")->getString(), "无");
    // No popup yet: read as a present's reply, this answer would have brought one up.
    EXPECT_EQ(shop()->resultPopup(), nullptr);
    answer("/mall/Present.aspx", R"({"List":[{"Status":"1"}]})");
    EXPECT_EQ(popup(), "赠送成功");
    // The shop information sent at the start answers last, as shop information.
    answer(QXTopUpScence::kShopInfoPath, R"({"List":[{"AdImage":"/uploads/ad.png","IsUsable":false}]})");
    EXPECT_FALSE(shop()->find("Image_guanfang")->isVisible());
    EXPECT_EQ(popup(), "赠送成功");

    clickIn(shop()->sceneRoot(), "Button_song");
    clickIn(gift, "Button_13");
    // An empty list means no such player, and the id found before must give way to the text for
    // none.
    answer("/mall/GetInfo.aspx", R"({"List":[]})");
    EXPECT_EQ(SceneLookups::descendant<Text>(gift, "Text_userid")->getString(), "无");
}

TEST_F(ShopPay, APresentIsAskedForOnlyWithinTheDiamondsHeld)
{
    struct Case {
        const char* id;
        const char* amount;
        const char* refusal;  // null: sent
    };
    clickIn(shop()->sceneRoot(), "Button_song");
    engine::Node* gift = shop()->find("Image_bgsong");
    // With any input allowed, letters and the minus sign reach the check behind the button instead
    // of being stopped by the box.
    for (auto* e : {edit("Edit_SongIDEdit"), edit("Edit_NumberIDEdit")}) e->setInputMode(engine::ui::EditBox::InputMode::Any);
    // The limits around the 40 diamonds held: 0 and -3 are too few, 41 is one too many and 40 is
    // just allowed. "20a777" fails on the id although its amount is good.
    const std::vector<Case> cases = {
        {"20a777", "5", "请输入正确的玩家ID"}, {"200777", "0", "钻石数量不正确"}, {"200777", "41", "钻石数量不正确"},
        {"200777", "-3", "钻石数量不正确"},    {"200777", "40", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.amount);
        edit("Edit_SongIDEdit")->setText(c.id);
        edit("Edit_NumberIDEdit")->setText(c.amount);
        // The count before the press shows that a refusal sends nothing at all, whatever is still
        // waiting from earlier.
        const size_t before = QX::TWWebReq::instance()->pending().size();
        clickIn(gift, "Button_zengsong");
        if (c.refusal) {
            EXPECT_EQ(QX::TWWebReq::instance()->pending().size(), before);
            EXPECT_EQ(popup(), c.refusal);
        } else {
            EXPECT_NE(waiting("&Diamond=40"), nullptr);
        }
    }
    // A refusal of the web service, whatever the type of its status.
    for (const char* reply : {R"({"List":[{"Status":0}]})", R"({"List":[{"Status":"2"}]})", R"({"List":[]})"}) {
        // A null reply, as from a failed transfer, goes through the same handler first. Among the
        // documents only the text "1" as Status counts as success, so the number 0, the text "2"
        // and an empty list all end in the failure message.
        shop()->onWebReply(QXTopUpScence::WebKind::Present, nullptr);
        rapidjson::Document d;
        d.Parse(reply);
        shop()->onWebReply(QXTopUpScence::WebKind::Present, &d);
        EXPECT_EQ(popup(), "赠送失败") << reply;
    }
    // Six-digit ids fit the boxes.
    edit("Edit_SongIDEdit")->setText("1234567");
    EXPECT_EQ(edit("Edit_SongIDEdit")->getText(), "123456");
}

}  // namespace
}  // namespace qxtest
