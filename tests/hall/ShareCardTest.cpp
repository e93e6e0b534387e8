// The share-for-cards screen opened from the home screen: the referrer entry and its answers, the
// invited players, the shares and their rewards.

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "Main/QXLoadingView.h"
#include "engine/core/Engine.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "framework/web/TWWebReq.h"
#include "hall/QXHomeScence.h"
#include "hall/QXShareGetCard.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/ScriptData.h"
#include "tests/Main/ClientFixture.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::ui::Text;

// Looks the text up under its key in ScriptData, so a check compares with the entry of the script
// data and holds no copy of the wording.
std::string script(const char* key) { return ScriptData::Instance()->getString(key); }

// Each test starts in the home scene as player 123456 without a referrer. Requests stay in
// TWWebReq's pending list, where sent() reads them. Web answers are given by calling the screen's
// on... methods with a parsed document, the login server's by posting notifications, and calls to
// the phone are read back from the recording bridge.
class ShareCard : public ClientFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because manager is used below, and the ids are in place
        // before the home scene is entered.
        ClientFixture::SetUp();
        user()->dwUserID = 123456;
        // 0 means no referrer yet: the card panel then opens with Panel_Input, while a nonzero id
        // brings Panel_Show.
        user()->dwSpreaderID = 0;
        manager->InHomeScence();
    }
    tagGlobalUserData* user() { return CGlobalUserInfo::Instance()->GetGlobalUserData(); }
    QXShareGetCard* screen() { return QXShareGetCard::Instance(); }
    // Searches below Image_bottom, so a node of the same name elsewhere in the home scene is not
    // pressed by mistake. A failed ASSERT leaves this helper but not the calling test, which goes
    // on after it.
    void press(const char* name)
    {
        ASSERT_TRUE(input().clickNode(SceneLookups::descendant(SceneLookups::descendant(QXHomeScence::Instance(), "Image_bottom"), name)));
    }
    void clickIn(engine::Node* from, const char* name) { ASSERT_TRUE(input().clickNode(SceneLookups::descendant(from, name))) << name; }
    // The URLs still waiting, in the order they were sent.
    std::vector<std::string> sent(const std::string& part)
    {
        // Each URL is cut to start at the part searched for, so expectations need no host or port.
        // Nothing is removed from the list: a second identical request makes the count 2, not 1.
        std::vector<std::string> out;
        for (const auto& p : QX::TWWebReq::instance()->pending())
            if (p.request->url.find(part) != std::string::npos) out.push_back(p.request->url.substr(p.request->url.find(part)));
        return out;
    }
    std::string tip(engine::Node* panel)
    {
        auto* t = SceneLookups::descendant<Text>(SceneLookups::descendant(panel, "Panel_tishi"), "Text_tishi");
        return t ? t->getString() : "<none>";
    }
    bool loading() { return manager->loadingView()->isVisible(); }
    // Parse throws nothing on bad JSON; it leaves an error in the document. The values belong to
    // the returned document, so callers keep it in a local variable while a handler reads it.
    static rapidjson::Document parse(const char* json)
    {
        rapidjson::Document d;
        d.Parse(json);
        return d;
    }
};

// Opens the card panel twice, without and then with a referrer, to show that the choice between
// entry and own id is made at each opening.
TEST_F(ShareCard, TheCardPanelOpensFromTheHallWithTheEntryOrTheOwnId)
{
    press("Button_3");
    ASSERT_TRUE(screen()->isVisible());
    EXPECT_TRUE(screen()->cardPanel()->isVisible());
    EXPECT_FALSE(screen()->sharePanel()->isVisible());
    // Comparing the whole vector also proves that the list was asked for exactly once.
    EXPECT_EQ(sent("/advert/bindingList"), std::vector<std::string>{"/advert/bindingList.aspx?userid=123456"});
    EXPECT_TRUE(screen()->find("Panel_Input")->isVisible());
    EXPECT_FALSE(screen()->find("Panel_Show")->isVisible());
    // The first tab is marked by its disabled button; the header shows the other page.
    EXPECT_FALSE(screen()->find<engine::ui::Button>("Button_ID")->isEnabled());
    clickIn(screen()->cardPanel(), "Button_jiangli");
    // The two page views run in opposite order: choosing the reward tab moves the content to page
    // 1 and the header to page 0.
    EXPECT_EQ(screen()->find<engine::ui::PageView>("PageView_1")->getCurrentPageIndex(), 1);
    EXPECT_EQ(screen()->find<engine::ui::PageView>("PageView_2")->getCurrentPageIndex(), 0);
    EXPECT_TRUE(screen()->find<engine::ui::Button>("Button_ID")->isEnabled());
    clickIn(screen()->cardPanel(), "Button_Exit");
    EXPECT_FALSE(screen()->isVisible());

    // Set while the screen is closed, so the next press has to read the referrer anew.
    user()->dwSpreaderID = 654321;
    press("Button_3");
    EXPECT_FALSE(screen()->find("Panel_Input")->isVisible());
    EXPECT_TRUE(screen()->find("Panel_Show")->isVisible());
    // Text_ID shows the player's own id, to be handed to friends, and not the referrer's 654321.
    EXPECT_EQ(SceneLookups::descendant<Text>(screen()->find("Panel_Show"), "Text_ID")->getString(), "123456");
    clickIn(screen()->find("Panel_Show"), "Button_fuzhi");
    EXPECT_EQ(phone.clipboard, "123456");
    // Checked last, so it covers the lookups of both openings, the tab change and the copy button.
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(ShareCard, TheWebServiceAloneIsToldWhoAsks)
{
    // strncpy fills the space behind the short text with zeros, which ends the string. The session
    // is set before the press because the headers are looked at on a request that is already
    // waiting.
    std::strncpy(user()->szDynamicPass, "sess-1", sizeof(user()->szDynamicPass) - 1);
    press("Button_3");
    // Points into the pending list, so it is read before the next request is added, which may move
    // the entries.
    const engine::HttpRequestPtr* mine = nullptr;
    for (const auto& p : QX::TWWebReq::instance()->pending())
        if (p.request->url.find("/advert/bindingList") != std::string::npos) mine = &p.request;
    ASSERT_NE(mine, nullptr);
    // The order of the headers counts in this comparison: user first, then session.
    EXPECT_EQ((*mine)->headers, (std::vector<std::string>{"X-QX-User: 123456", "X-QX-Session: sess-1"}));
    // A different host: the player's id and session must not travel there. The null callback is
    // enough because this request is never answered here.
    QX::TWWebReq::instance()->sendRequestDocument("http://127.0.0.2:9/elsewhere.aspx", nullptr);
    for (const auto& p : QX::TWWebReq::instance()->pending())
        if (p.request->url.find("elsewhere") != std::string::npos) {
            EXPECT_TRUE(p.request->headers.empty());
        }
}

TEST_F(ShareCard, AReferrerIsSentOnlyAsDigitsAndEveryRefusalEndsTheWait)
{
    struct Case {
        const char* typed;
        const char* refusal;  // null: sent to the login server
    };
    press("Button_3");
    auto* box = screen()->referrerBox();
    ASSERT_NE(box, nullptr);
    // Six digits fit the box; a seventh is not taken.
    box->setText("1234567");
    EXPECT_EQ(box->getText(), "123456");
    // The phone's number pad types digits only; a paste may bring anything.
    box->setInputMode(engine::ui::EditBox::InputMode::Any);
    // Each text has at most six characters, so the box cuts none of them. " 12345" is there
    // because number parsers such as strtol skip a leading blank and would accept it; the check
    // has to look at each character.
    for (const Case& c : std::vector<Case>{{"", "InputNull"}, {"12a45", "InputIsNotNumber"}, {" 12345", "InputIsNotNumber"}, {"123456", nullptr}}) {
        SCOPED_TRACE(c.typed);
        // Clears the wait left by the round before, so loading() below speaks of this press alone.
        manager->hideLoadingView();
        box->setText(c.typed);
        // Makes sure the text reached the box unchanged; otherwise a refusal could come from the
        // box's own filter and not from the check behind the button.
        ASSERT_EQ(box->getText(), c.typed);
        clickIn(screen()->find("Panel_Input"), "Button_haoyou");
        if (c.refusal) {
            EXPECT_EQ(tip(screen()->cardPanel()), script(c.refusal));
            EXPECT_FALSE(loading());
        } else {
            EXPECT_TRUE(loading());  // until the login server answers
        }
    }
}

// Follows a binding from the login server's notification to the web request for the reward and on
// to the web service's reply, with the failing answers first at each stage.
TEST_F(ShareCard, TheLoginServersAnswerToAReferrer)
{
    press("Button_3");
    // No referrer is sent in this test, so the wait is put up by hand to see the answer take it
    // down.
    manager->showLoadingView("loading", 8, {});
    // The boxed text is a temporary that lives until the end of this statement, which covers the
    // whole postNotification call. It goes in through u8_a, and the tip must show it again as the
    // literal written here.
    engine::Engine::instance()->notifications().postNotification("binding_Error", engine::Boxed<std::string>::create(utility::u8_a("推荐人不存在")).get());
    EXPECT_FALSE(loading());
    EXPECT_EQ(tip(screen()->cardPanel()), "推荐人不存在");

    // Set before the success is posted, because the reward request takes its SpreaderID from the
    // user data.
    user()->dwSpreaderID = 200001;
    engine::Engine::instance()->notifications().postNotification("binding_Success", engine::Boxed<std::string>::create(utility::u8_a("绑定成功")).get());
    EXPECT_FALSE(screen()->find("Panel_Input")->isVisible());
    EXPECT_EQ(sent("/binding.aspx"), std::vector<std::string>{"/binding.aspx?userid=123456&SpreaderID=200001"});

    // The web service's reward: refused, then granted.
    for (const char* refused : {R"({"status":"0"})", R"({"status":1})", "[1]"}) {
        rapidjson::Document d = parse(refused);
        screen()->onBindingReward(&d, utility::u8_a("绑定失败"));
        EXPECT_EQ(tip(screen()->cardPanel()), "绑定失败") << refused;
        EXPECT_FALSE(screen()->find("Panel_Show")->isVisible()) << refused;
    }
    // The grant comes after the refusals because it turns Panel_Show visible, which the loop
    // expects hidden.
    rapidjson::Document ok = parse(R"({"status":"1","InsureScore":"50"})");
    screen()->onBindingReward(&ok, "");
    EXPECT_TRUE(screen()->find("Panel_Show")->isVisible());
    EXPECT_EQ(SceneLookups::descendant<Text>(screen()->find("Panel_Show"), "Text_ID")->getString(), "123456");
}

// Feeds binding lists from well formed to badly typed and compares the rows built from them.
TEST_F(ShareCard, InvitedPlayersUpToTheFirstMissingEntry)
{
    struct Case {
        const char* what;
        const char* json;
        std::vector<std::vector<std::string>> rows;  // order, name, id, time
        int headCount;  // a count below 1 keeps the last one
    };
    // The order matters: the first case sets the head count to 2, and the later ones must leave it
    // so. The text "9" is not taken as a count, nor is 0. In the second case the null ends the
    // list, so userid 3 gets no row. In the third, the text "77" gives id 0 and the number 5 an
    // empty name.
    const std::vector<Case> cases = {
        {"good", R"({"bind":[{"userid":200101,"nickName":"老王","addtime":"2026-12-01"},{"userid":200102,"nickName":"小李","addtime":"2026-12-02"}],"count":2})",
         {{"1", "老王", "200101", "2026-12-01"}, {"2", "小李", "200102", "2026-12-02"}}, 2},
        {"a null second", R"({"bind":[{"userid":1,"nickName":"a","addtime":"t"},null,{"userid":3}],"count":"9"})", {{"1", "a", "1", "t"}}, 2},
        {"missing texts, wrong types", R"({"bind":[{"userid":"77","nickName":5}]})", {{"1", "", "0", ""}}, 2},
        {"empty", R"({"bind":[],"count":0})", {}, 2},
        {"no array", R"({"bind":{"userid":1}})", {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens the screen again, since each round ends by closing it.
        press("Button_3");
        rapidjson::Document d = parse(c.json);
        screen()->onBindingList(&d);
        EXPECT_EQ(screen()->headCount(), c.headCount);
        auto* list = screen()->playerList();
        // Must stop the test on a mismatch, because the loop indexes the items by the expected
        // rows.
        ASSERT_EQ(list->getItems().size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            engine::Node* row = list->getItems()[i].get();
            // The tag counts from 0 while Text_Order counts from 1.
            EXPECT_EQ(row->getTag(), int(i));
            const char* names[] = {"Text_Order", "Text_Name", "Text_ID", "Text_Time"};
            for (size_t k = 0; k < 4; ++k) EXPECT_EQ(SceneLookups::descendant<Text>(row, names[k])->getString(), c.rows[i][k]) << names[k];
        }
        clickIn(screen()->cardPanel(), "Button_Exit");  // the close buttons empty the list
        EXPECT_TRUE(screen()->playerList()->getItems().empty());
    }
}

// Walks the moments share through its conditions: a known version, then a cached picture. Only
// then does the press reach the phone and leave a pending mark, and onShareCallBack claims a
// reward for each mark it finds.
TEST_F(ShareCard, OnlyASharingThatStartedIsRewarded)
{
    press("Button_4");
    ASSERT_TRUE(screen()->sharePanel()->isVisible());
    EXPECT_EQ(sent("/ShareList").size(), 1u);
    // Opening asks about both kinds of sharing, typeid 2 for moments first, then typeid 1 for
    // friends.
    EXPECT_EQ(sent("/advert/SearchSharing"),
              (std::vector<std::string>{"/advert/SearchSharing.aspx?userid=123456&typeid=2", "/advert/SearchSharing.aspx?userid=123456&typeid=1"}));

    // No version yet: the press asks for the share picture again and shares nothing.
    clickIn(screen()->sharePanel(), "Button_pengyouquan");
    EXPECT_EQ(sent("/ShareList").size(), 2u);
    EXPECT_FALSE(screen()->momentsPending());
    // A version whose picture is not cached yet: downloaded, still no share.
    rapidjson::Document pic = parse(R"({"version":"3","images":"http://127.0.0.1:9/share3.png"})");
    screen()->onSharePicture(&pic);
    clickIn(screen()->sharePanel(), "Button_pengyouquan");
    EXPECT_FALSE(screen()->momentsPending());
    EXPECT_TRUE(phone.callsOf("ShareImageWX").empty());
    // A callback with nothing pending must claim nothing, even though the button was pressed
    // twice.
    screen()->onShareCallBack();
    EXPECT_TRUE(sent("/advert/AddSharing").empty());

    // Cached: shared, and the result is rewarded as a moments share, then a friends share.
    const std::string file = utility::getPicPathByName(screen()->sharePictureName(), ".png");
    ASSERT_TRUE(engine::FileUtils::instance().writeStringToFile("png", file));
    clickIn(screen()->sharePanel(), "Button_pengyouquan");
    ASSERT_EQ(phone.callsOf("ShareImageWX").size(), 1u);
    EXPECT_EQ(phone.callsOf("ShareImageWX")[0].args[0], file);
    // The friends share starts before the phone answers the first one, so both marks are set when
    // the single callback arrives.
    clickIn(screen()->sharePanel(), "Button_xianliao");
    ASSERT_EQ(phone.callsOf("ShareUrlWX").size(), 1u);
    const std::vector<std::string> url = phone.callsOf("ShareUrlWX")[0].args;
    EXPECT_NE(url[0].find("/mycenterusers/Download.aspx?UserID=123456"), std::string::npos);
    EXPECT_EQ(url[1], script("strTitle"));
    EXPECT_EQ(url[4], "1");
    screen()->onShareCallBack();
    EXPECT_EQ(sent("/advert/AddSharing"),
              (std::vector<std::string>{"/advert/AddSharing.aspx?userid=123456&typeid=2", "/advert/AddSharing.aspx?userid=123456&typeid=1"}));
    // Both marks are cleared with the claim, so another callback would not ask for the same
    // rewards again.
    EXPECT_FALSE(screen()->momentsPending());
    EXPECT_FALSE(screen()->friendsPending());
}

TEST_F(ShareCard, AShareRewardTellsTheDiamondsOrJustTheSuccess)
{
    struct Case {
        const char* json;
        std::string shown;
    };
    press("Button_4");
    // The diamonds are named only when msg is the text "0" and num is a text too. A missing num or
    // plain numbers fall back to the general success message, so no made-up amount is shown.
    for (const Case& c : std::vector<Case>{{R"({"msg":"0","num":"5"})", "分享成功，获得5钻石"},
                                          {R"({"msg":"1","num":"5"})", script("WeiXinShareSuccess1")},
                                          {R"({"msg":"0"})", script("WeiXinShareSuccess1")},
                                          {R"({"msg":0,"num":5})", script("WeiXinShareSuccess1")}}) {
        rapidjson::Document d = parse(c.json);
        screen()->onShareReward(&d);
        EXPECT_EQ(tip(screen()->sharePanel()), c.shown) << c.json;
    }
}

}  // namespace
}  // namespace qxtest
