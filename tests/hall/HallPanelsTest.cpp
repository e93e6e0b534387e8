// The hall's information panels opened from the home screen by their buttons, with their web
// replies: good, empty, wrong member types, and none at all.

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <rapidjson/document.h>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/web/TWWebReq.h"
#include "hall/QXApplyAgent.h"
#include "hall/QXCustomerService.h"
#include "hall/QXHelpScence.h"
#include "hall/QXNoticeUpdate.h"
#include "hall/QXHomeScence.h"
#include "hall/QXLogonScence.h"
#include "hall/QXPrivateScenceQX.h"
#include "hall/QXUserInfo.h"
#include "kit/util/ScriptData.h"
#include "tests/Main/ClientFixture.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::ui::ListView;
using engine::ui::Text;

std::string textOf(const engine::Node* parent, const char* name)
{
    auto* t = SceneLookups::descendant<Text>(parent, name);
    return t ? t->getString() : "<none>";
}

// Expected wording is looked up by key, so the tests compare against the same string table and
// survive a change of its texts.
std::string script(const char* key) { return ScriptData::Instance()->getString(key); }

// Needs a non-null string. Parse errors are not reported here: text that fails to parse comes back
// as a null value with the error flag set on the document.
rapidjson::Document parse(const char* json)
{
    rapidjson::Document d;
    d.Parse(json);
    return d;
}

// Shared ground for the panel tests: each starts on the home screen, opens panels by clicking real
// buttons, and hands replies straight to the panel's callback instead of answering the web
// request.
class Panels : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        manager->InHomeScence();
    }
    engine::Node* home() { return QXHomeScence::Instance()->find("main_imageBg"); }
    // With a null parent the name is searched under the whole home background; a parent narrows
    // the search for names such as Button_1 that also occur elsewhere. ASSERT_TRUE returns only
    // from this helper, so after a failed click the calling test records the failure and carries
    // on.
    void press(const char* parent, const char* name)
    {
        engine::Node* p = parent ? SceneLookups::descendant(home(), parent) : home();
        ASSERT_TRUE(input().clickNode(SceneLookups::descendant(p, name))) << name;
    }
    // Web requests still waiting whose URL ends with the path.
    int pendingFor(const std::string& path)
    {
        int n = 0;
        for (const auto& p : QX::TWWebReq::instance()->pending()) {
            const std::string& u = p.request->url;
            // The length test must come first: the subtraction is unsigned and would wrap for a
            // URL shorter than the path. A 20-character URL and an 8-character path compare from
            // position 12.
            if (u.size() >= path.size() && u.compare(u.size() - path.size(), path.size(), path) == 0) ++n;
        }
        return n;
    }
    // Gives the global record itself, not a copy. Tests write to it before opening a panel,
    // because the panel is expected to show what it holds at that moment.
    tagGlobalUserData* user() { return CGlobalUserInfo::Instance()->GetGlobalUserData(); }
};

TEST_F(Panels, PlayerInfoShowsTheAccountAndTheReferrerOrItsButton)
{
    // `shown` has two readings: a script key when `referrer` is 0, and the literal digits to
    // expect otherwise.
    struct Case {
        uint32_t referrer;
        const char* shown;
        bool button;
    };
    user()->dwUserID = 123456;
    // Twelve letters, two more than the name line shows: the first ten remain, followed by "...".
    std::strncpy(user()->szNickName, "abcdefghijkl", sizeof(user()->szNickName) - 1);
    user()->lUserInsure = 88;
    user()->dwExperience = 300;
    // The order of the cases matters. The first and third both have referrer 0, yet the button is
    // expected only in the first, because the second has shown a referrer in between.
    for (const Case& c : std::vector<Case>{{0, "UserInfoSpreadID", true}, {654321, "654321", false}, {0, "UserInfoSpreadID", false}}) {
        user()->dwSpreaderID = c.referrer;
        press(nullptr, "Image_headbg");
        QXUserInfo* info = QXUserInfo::Instance();
        ASSERT_TRUE(info->isVisible());
        engine::Node* texts = info->find("Panel_Text");
        EXPECT_EQ(textOf(texts, "Text_ID"), "123456");
        EXPECT_EQ(textOf(texts, "Text_Money"), "88");
        EXPECT_EQ(textOf(texts, "Text_jifen"), "300");
        EXPECT_EQ(textOf(texts, "Text_Name"), "abcdefghij...");
        EXPECT_EQ(textOf(texts, "Text_tuijan"), c.referrer ? std::string(c.shown) : script(c.shown));
        // Once a referrer is shown the bind button stays hidden, also on later openings.
        EXPECT_EQ(info->find("Button_tuijian")->isVisible(), c.button) << c.referrer;
        // Closes the panel and returns to the home screen, so the next round's click is a fresh
        // opening that reads the changed referrer.
        manager->HideAll();
        manager->InHomeScence();
    }
    // Diamonds above 2^31 are shown whole.
    user()->lUserInsure = 5000000000LL;
    press(nullptr, "Image_headbg");
    // The amount also exceeds 2^32, so a cut to 32 bits anywhere on the way would show 705032704.
    EXPECT_EQ(textOf(QXUserInfo::Instance()->find("Panel_Text"), "Text_Money"), "5000000000");
}

TEST_F(Panels, PlayerInfoLocationLineScrollsTheStoredPlaceAndEmptiesOnClose)
{
    press(nullptr, "Image_headbg");
    QXUserInfo* info = QXUserInfo::Instance();
    ASSERT_NE(info->gpsText(), nullptr);
    EXPECT_EQ(info->gpsText()->getString(), script("GPSUpdateUser"));
    // The starting position is read from the widget rather than assumed; two seconds later the
    // line must have moved to the left of it.
    const float start = info->gpsText()->getPositionX();
    seconds(2);
    EXPECT_LT(info->gpsText()->getPositionX(), start);
    ASSERT_TRUE(input().clickNode(info->find("Button_Exit1")));
    // The text must be empty straight after the click, while the panel itself gets half a second
    // to disappear.
    EXPECT_EQ(info->gpsText()->getString(), "");
    seconds(0.5);
    EXPECT_FALSE(info->isVisible());
}

TEST_F(Panels, AgentListFromItsReply)
{
    struct Case {
        const char* what;
        const char* json;  // nullptr: not JSON at all
        // The expected Text_weixin of each row, in reply order. An entry of "" still stands for a
        // row: an element with members of the wrong type is listed with an empty account, not
        // skipped.
        std::vector<std::string> accounts;
    };
    const std::vector<Case> cases = {
        {"good", R"({"proxy":[{"weixin0":"黄石市","weixin1":"hs01"},{"weixin0":"大冶市","weixin1":"dy01"}]})", {"hs01", "dy01"}},
        {"empty", R"({"proxy":[]})", {}},
        {"wrong types", R"({"proxy":[{"weixin0":5,"weixin1":["x"]}]})", {""}},
        {"no member", R"({"list":[]})", {}},
        {"an array", R"([1,2])", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts are compared with a starting value, so requests already waiting from earlier
        // rounds do not disturb the check.
        const int before = pendingFor(QXApplyAgent::kPath);
        press(nullptr, "Button_daili");
        QXApplyAgent* agents = QXApplyAgent::Instance();
        EXPECT_EQ(pendingFor(QXApplyAgent::kPath), before + 1);
        press(nullptr, "Button_daili");  // a second press sends nothing more
        EXPECT_EQ(pendingFor(QXApplyAgent::kPath), before + 1);
        rapidjson::Document d = parse(c.json);
        // Stands in for the arrival of the reply. The panel becomes visible only after this call,
        // even when the reply holds nothing usable.
        agents->HttpCallback(&d);
        EXPECT_TRUE(agents->isVisible());
        auto* list = agents->find<ListView>("ListView_1");
        ASSERT_NE(list, nullptr);
        // Two accounts give three items, and a reply without accounts gives one. Account i is
        // therefore found at item i + 1 below.
        ASSERT_EQ(list->getItems().size(), c.accounts.size() + 1);  // the introduction first
        EXPECT_EQ(list->getItems()[0]->getName(), "Panel_jieshao");
        for (size_t i = 0; i < c.accounts.size(); ++i) {
            EXPECT_EQ(textOf(list->getItems()[i + 1].get(), "Text_weixin"), c.accounts[i]);
            // Emptied before each click, so that the text found afterwards must come from this
            // row's button and not from the row before.
            phone.clipboard.clear();
            ASSERT_TRUE(input().clickNode(SceneLookups::descendant(list->getItems()[i + 1].get(), "Button_fuzhi")));
            EXPECT_EQ(phone.clipboard, c.accounts[i]);
            EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), script("CopySucceedWeixin"));
        }
        manager->HideAll();
        manager->InHomeScence();
    }
    // The last reply left no agents, so index 7 lies past the end; reading there must give an
    // empty text.
    EXPECT_EQ(QXApplyAgent::Instance()->ReadWeiXin(7), "");
}

// Both panels follow the same course: ask, get no answer, stay hidden, mark themselves for a
// reload, and ask again when next opened.
TEST_F(Panels, AListWithoutAReplyStaysClosedAndTheNextPressAsksAgain)
{
    struct Case {
        const char* parent;
        const char* button;
        const char* path;
        QX::ScenePanel* panel;
        // A function rather than a stored value, because the flag is read twice per case: false
        // while the fetch is waiting, true after it was given up.
        std::function<bool()> reload;
    };
    const std::vector<Case> cases = {
        {nullptr, "Button_daili", QXApplyAgent::kPath, QXApplyAgent::Instance(), [] { return QXApplyAgent::Instance()->reloadPending(); }},
        {"Image_bottom", "Button_1", QXCustomerService::kPath, QXCustomerService::Instance(),
         [] { return QXCustomerService::Instance()->reloadPending(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        int before = pendingFor(c.path);
        press(c.parent, c.button);
        EXPECT_EQ(pendingFor(c.path), before + 1);
        EXPECT_FALSE(c.reload());
        // Enters the panel directly instead of through its button, so the guard against a second
        // request is tested in the panel itself.
        c.panel->EnterScence();  // still waiting: nothing more is sent
        EXPECT_LE(pendingFor(c.path), before + 1);
        ticks(7);
        EXPECT_FALSE(c.panel->isVisible());
        // The unanswered fetch was given up with the loading view; the next opening fetches again.
        EXPECT_TRUE(c.reload());
        // The count is taken afresh, since giving up the first fetch may have changed how many
        // requests are waiting.
        before = pendingFor(c.path);
        press(c.parent, c.button);
        EXPECT_EQ(pendingFor(c.path), before + 1);
        // The second fetch is left unanswered for as long as the first, so the next case does not
        // begin with this panel still waiting.
        ticks(7);
    }
}

// A list closed (or the hall left for a table) before its reply came: the reply is dropped rather
// than opening the list over whatever the player went to.
TEST_F(Panels, AListLeftBeforeItsReplyStaysClosed)
{
    // Each tuple holds the parent to search under (null for the whole home background), the
    // button, the request path and the panel it opens.
    const std::vector<std::tuple<const char*, const char*, const char*, QX::ScenePanel*>> cases = {
        {nullptr, "Button_daili", QXApplyAgent::kPath, QXApplyAgent::Instance()},
        {"Image_bottom", "Button_1", QXCustomerService::kPath, QXCustomerService::Instance()},
    };
    for (const auto& [parent, button, path, panel] : cases) {
        SCOPED_TRACE(button);
        const int before = pendingFor(path);
        press(parent, button);
        ASSERT_EQ(pendingFor(path), before + 1);
        manager->HideAll();
        // Hiding the panels must itself withdraw the waiting request: the count falls back at
        // once, before any time has passed.
        EXPECT_EQ(pendingFor(path), before);
        // Time passes as in the test of the unanswered list, to show that nothing opens the panel
        // belatedly.
        ticks(7);
        EXPECT_FALSE(panel->isVisible());
        // The next opening asks again.
        manager->InHomeScence();
        press(parent, button);
        EXPECT_EQ(pendingFor(path), before + 1);
        // Withdraws the second request as well, so the next panel starts from a clean home screen.
        manager->HideAll();
        manager->InHomeScence();
    }
}

// The list is nested: the outer ListView holds the introduction and then one inner ListView per
// row, each with up to two entries. Three entries therefore make a row of two and a row of one.
TEST_F(Panels, CustomerServiceTwoToARowWithTheirIcons)
{
    press("Image_bottom", "Button_1");
    QXCustomerService* cs = QXCustomerService::Instance();
    // The ids "1" and "01" must both lead to the QQ picture, so the id cannot be matched as plain
    // text; "x" leads to the WX picture.
    rapidjson::Document d = parse(R"({"custom":[{"id":"1","weixin0":"客服QQ","weixin1":"800001"},
        {"id":"01","weixin0":"a","weixin1":"wx-a"},{"id":"x","weixin0":"b","weixin1":""}]})");
    cs->HttpCallback(&d);
    ASSERT_TRUE(cs->isVisible());
    auto* list = cs->find<ListView>("ListView_kefu");
    ASSERT_EQ(list->getItems().size(), 3u);  // introduction, two rows
    auto* row0 = dynamic_cast<ListView*>(list->getItems()[1].get());
    auto* row1 = dynamic_cast<ListView*>(list->getItems()[2].get());
    // dynamic_cast gives null for an item that is not a ListView, so both rows are checked before
    // they are used.
    ASSERT_TRUE(row0 && row1);
    ASSERT_EQ(row0->getItems().size(), 2u);
    ASSERT_EQ(row1->getItems().size(), 1u);
    EXPECT_TRUE(SceneLookups::descendant(row0->getItems()[0].get(), "Image_QQ")->isVisible());
    EXPECT_TRUE(SceneLookups::descendant(row0->getItems()[1].get(), "Image_QQ")->isVisible());
    EXPECT_TRUE(SceneLookups::descendant(row1->getItems()[0].get(), "Image_WX")->isVisible());
    EXPECT_FALSE(SceneLookups::descendant(row1->getItems()[0].get(), "Image_QQ")->isVisible());
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(row0->getItems()[1].get(), "Button_fuzhi")));
    EXPECT_EQ(phone.clipboard, "wx-a");
    EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), script("CopySucceed"));
    // A known text is put in first. Without it, an empty clipboard could not be told apart from a
    // click that copied nothing.
    phone.clipboard = "before";
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(row1->getItems()[0].get(), "Button_fuzhi")));
    EXPECT_EQ(phone.clipboard, "");  // an empty account copies the empty text

    // Wrong types and a reply of another shape leave only the introduction.
    for (const char* json : {R"({"custom":{"id":"1"}})", R"({"custom":[]})", "7"}) {
        manager->HideAll();
        manager->InHomeScence();
        press("Image_bottom", "Button_1");
        rapidjson::Document e = parse(json);
        cs->HttpCallback(&e);
        // The count is exact, so it also proves that the three entries of the first reply were
        // cleared and not kept beside the introduction.
        EXPECT_EQ(cs->find<ListView>("ListView_kefu")->getItems().size(), 1u) << json;
    }
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// Each page is created by id, attached to the root by the test and closed by its own button. The
// page with tabs is handled after the loop, because it uses other lists than ListView_3.
TEST_F(Panels, HelpPagesByIdWithNiuniuTabsAndZanwuForTheRest)
{
    struct Case {
        int id;
        const char* picture;  // "" : the zanwu text
    };
    const std::vector<Case> cases = {{11, "hs_fc.png"}, {32, "hs_daye_zhuang.png"}, {110, "wushiK.png"}, {115, "3rdagong.png"},
                                     {201, "dayezipai.png"}, {0, ""}, {999, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto help = QXHelpScence::addHelpScene(c.id);
        ASSERT_TRUE(help);
        manager->getRootNode()->addChild(help.get());
        auto* list = SceneLookups::descendant<ListView>(help->helpNode(), "ListView_3");
        ASSERT_EQ(list->getItems().size(), 1u);
        // Tests the first character, not the pointer: an empty string means that no picture is
        // expected for this id.
        if (*c.picture) {
            EXPECT_EQ(QXHelpScence::pictureOf(c.id), c.picture);
            // The picture is fitted to the width of the list; half a unit is allowed for rounding.
            EXPECT_NEAR(list->getItems()[0]->getContentSize().width, list->getContentSize().width, 0.5);
        } else {
            auto* t = SceneLookups::descendant<Text>(list->getItems()[0].get(), "");
            (void)t;
            bool found = false;
            // The message is recognised by its type and wording among the item's direct children,
            // without relying on a widget name.
            for (const auto& ch : list->getItems()[0]->getChildren())
                if (auto* tx = dynamic_cast<Text*>(ch.get())) found = tx->getString() == script("zanwu");
            EXPECT_TRUE(found);
        }
        ASSERT_TRUE(input().clickNode(SceneLookups::descendant(help->helpNode(), "Button_close")));
        // Closing takes the page out of the tree. The local handle still owns it, which is why its
        // parent can be asked for afterwards.
        EXPECT_EQ(help->getParent(), nullptr);
    }
    auto nn = QXHelpScence::addHelpScene(QXHelpScence::kNiuniu);
    manager->getRootNode()->addChild(nn.get());
    // The tabbed page hides the single list used by the other ids and shows its content under
    // pageNode() instead.
    EXPECT_FALSE(SceneLookups::descendant(nn->helpNode(), "ListView_3")->isVisible());
    auto* b1 = SceneLookups::descendant<engine::ui::Button>(nn->pageNode(), "Button_1");
    auto* b3 = SceneLookups::descendant<engine::ui::Button>(nn->pageNode(), "Button_3");
    // The chosen tab is the disabled button. Button_1 is chosen on opening; clicking Button_3 must
    // disable that one and enable Button_1 again, so exactly one of the two is disabled at a time.
    EXPECT_FALSE(b1->isEnabled());
    ASSERT_TRUE(input().clickNode(b3));
    EXPECT_FALSE(b3->isEnabled());
    EXPECT_TRUE(b1->isEnabled());
    EXPECT_EQ(SceneLookups::descendant<ListView>(nn->pageNode(), "ListView_1")->getItems().size(), 1u);
}

TEST_F(Panels, CreationPanelHelpButtonOpensTheGamesRules)
{
    press(nullptr, "Button_createRoom");
    QXPrivateScenceQX* panel = QXPrivateScenceQX::Instance();
    panel->touch(SceneLookups::childByPath(panel->sceneRoot(), "Button_2"));
    panel->touch(SceneLookups::childByPath(panel->sceneRoot(), "Image_bg/FileNode_2/Panel_All/nn_layout_1/Button_guizi"));
    // The help page is attached to the creation panel under this name, so finding it there proves
    // both that it was opened and where it hangs.
    auto* help = dynamic_cast<QXHelpScence*>(panel->getChildByName("QXHelpScence"));
    ASSERT_NE(help, nullptr);
    // 110 is the id that the table of help pages above pairs with wushiK.png.
    EXPECT_EQ(help->helpId(), 110);
}

}  // namespace
}  // namespace qxtest

#include <fstream>

#include "engine/image/Image.h"
#include "framework/picture/ImagicDownManager.h"
#include "kit/util/PictureName.h"

namespace qxtest {
namespace {

// A genuine encoded PNG, 40 by 30, because a successful answer must carry a body that can be
// decoded into a picture.
std::vector<uint8_t> png()
{
    engine::Image image(40, 30);
    image.setStraightPixel(1, 1, {255, 0, 0, 255});
    return image.encodePng();
}

// Adds a hand-driven picture download to Panels. Requests are recorded rather than sent, and
// answer() completes them one at a time, so a test can look at the board before, during and after
// a download.
class NoticeBoard : public Panels {
protected:
    void SetUp() override
    {
        Panels::SetUp();
        // The fetcher captures this fixture and stores the callback without calling it, so a
        // download stays open until answer() is called.
        QX::ImagicDownManager::GetInstance()->setFetcher([this](const std::string& url, std::function<void(const engine::HttpResponse&)> cb) {
            fetched.push_back(url);
            waiting.push_back(std::move(cb));
        });
    }
    void TearDown() override
    {
        // The manager outlives the fixture: its fetcher must not keep pointing here.
        QX::ImagicDownManager::GetInstance()->setFetcher({});
        Panels::TearDown();
    }
    // Completes the oldest waiting download. At least one must be waiting, since front() on an
    // empty vector is undefined.
    void answer(bool ok)
    {
        engine::HttpResponse r;
        r.succeeded = ok;
        r.statusCode = ok ? 200 : 0;
        if (ok) r.body = png();
        // The callback is copied out and its entry erased before the call. It may start another
        // download, which would append to `waiting` and could move the elements while one of them
        // is running.
        auto cb = waiting.front();
        waiting.erase(waiting.begin());
        cb(r);
    }
    void reply(const char* json)
    {
        rapidjson::Document d = parse(json);
        // The document lives only for the duration of this call, so the board has to take what it
        // needs before returning.
        QXNoticeUpdate::Instance()->UpdateGongGao(&d);
    }
    // The full history of requested addresses; unlike `waiting` it never shrinks, so its size
    // tells whether a picture was asked for again.
    std::vector<std::string> fetched;
    std::vector<std::function<void(const engine::HttpResponse&)>> waiting;
};

TEST_F(NoticeBoard, OpensFromTheHallAndShowsTheFirstTabsPictureAfterItsDownload)
{
    const int before = pendingFor(QXNoticeUpdate::kPath);
    press("Image_bottom", "Button_0");
    QXNoticeUpdate* board = QXNoticeUpdate::Instance();
    EXPECT_TRUE(board->isVisible());
    EXPECT_EQ(pendingFor(QXNoticeUpdate::kPath), before + 1);
    reply(R"({"List":[{"id":1,"AdImage":"http://web/uploads/notice1.png","IsDisplay":true},
                      {"id":2,"AdImage":"http://web/uploads/notice2","IsDisplay":false},
                      {"id":"3","AdImage":7,"IsDisplay":1}]})");
    // The numeric id 1 is kept as the text "1", whereas the third element's id, already a string,
    // counts as a wrong type.
    EXPECT_EQ(board->slot(0).id, "1");
    EXPECT_EQ(board->slot(1).url, "http://web/uploads/notice2");
    EXPECT_EQ(board->slot(2).id, "0");  // wrong types read as their defaults
    EXPECT_EQ(board->slot(2).url, "");
    EXPECT_FALSE(board->slot(2).display);
    // Three slots were filled, but only the picture of the tab on display is fetched; the others
    // wait until their tab is chosen.
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0], "http://web/uploads/notice1.png");
    // The loading text until the picture is in, then the picture 0.1 s after.
    ASSERT_TRUE(board->list());
    EXPECT_TRUE(board->list()->isVisible());
    ASSERT_EQ(board->list()->getItems().size(), 1u);
    // The single item in the list is still the loading text, as no image view exists before the
    // download is answered.
    EXPECT_EQ(board->imageView(), nullptr);
    answer(true);
    seconds(0.3);
    ASSERT_NE(board->imageView(), nullptr);
    ASSERT_EQ(board->list()->getItems().size(), 1u);
    // The picture has replaced the loading text rather than joined it: still one item, and now the
    // image view itself.
    EXPECT_EQ(board->list()->getItems()[0].get(), static_cast<engine::ui::Widget*>(board->imageView()));
    EXPECT_EQ(board->imageView()->getName(), "m_imageView");

    // Cached now: shown at once the next time. A hidden slot shows nothing; the chosen tab is dimmed.
    ASSERT_TRUE(input().clickNode(board->find("Button_xitong")));
    // The second element came with IsDisplay false, so choosing its tab hides the whole list.
    EXPECT_FALSE(board->list()->isVisible());
    EXPECT_FALSE(board->find<engine::ui::Button>("Button_xitong")->isEnabled());
    EXPECT_TRUE(board->find<engine::ui::Button>("Button_jingcai")->isEnabled());
    ASSERT_TRUE(input().clickNode(board->find("Button_jingcai")));
    EXPECT_EQ(fetched.size(), 2u);  // the system tab's picture was asked for; the first is cached
    EXPECT_TRUE(board->list()->isVisible());
    // No time is advanced after the click, so the picture must already be in place without the
    // delay that follows a download.
    EXPECT_EQ(board->list()->getItems()[0].get(), static_cast<engine::ui::Widget*>(board->imageView()));
}

TEST_F(NoticeBoard, OneElementFillsOnlyTheFirstSlotAndOtherRepliesChangeNothing)
{
    press("Image_bottom", "Button_0");
    QXNoticeUpdate* board = QXNoticeUpdate::Instance();
    reply(R"({"List":[{"id":1,"AdImage":"http://web/a.png","IsDisplay":true},{"id":2,"AdImage":"http://web/b.png","IsDisplay":true}]})");
    // Elements fill slots by position. This one-element reply overwrites slot 0 and leaves slot 1
    // as the first reply set it.
    reply(R"({"List":[{"id":9,"AdImage":"http://web/c.png","IsDisplay":false}]})");
    EXPECT_EQ(board->slot(0).id, "9");
    EXPECT_EQ(board->slot(1).id, "2");
    for (const char* other : {"[1]", R"({"List":{}})", R"({"List":[]})", "\"x\""}) {
        reply(other);
        EXPECT_EQ(board->slot(0).id, "9") << other;
        EXPECT_EQ(board->slot(1).url, "http://web/b.png") << other;
    }
    board->UpdateGongGao(nullptr);
    // Neither the null document nor the odd shapes before it touched the slot: it still holds the
    // address from the second reply.
    EXPECT_EQ(board->slot(0).url, "http://web/c.png");
    // A failed download leaves the tab with no picture.
    for (size_t i = 0; i < waiting.size();) answer(false);
    // The loop above never advances i; it ends because each answer() removes one entry from
    // `waiting`.
    seconds(0.3);
    // Two outcomes count as no picture: there is no image view at all, or there is one that is
    // attached to nothing.
    EXPECT_EQ(board->imageView() ? board->imageView()->getParent() : nullptr, nullptr);
    // The name is what follows the last slash, less only its last extension: z.tar.png gives
    // z.tar, and a name without a dot stays whole.
    EXPECT_EQ(QXNoticeUpdate::pictureName("http://x/y/z.tar.png"), "z.tar");
    EXPECT_EQ(QXNoticeUpdate::pictureName("http://x/y/noext"), "noext");
}

TEST_F(NoticeBoard, AnEmptyOrTooShortPictureAddressLeavesTheTabEmptyNotLoading)
{
    press("Image_bottom", "Button_0");
    QXNoticeUpdate* board = QXNoticeUpdate::Instance();
    // The second address has only four characters, and in the third reply the member is missing
    // altogether; both are treated like the empty address.
    for (const char* json : {R"({"List":[{"id":1,"AdImage":"","IsDisplay":true}]})",
                             R"({"List":[{"id":1,"AdImage":"a.pn","IsDisplay":true}]})",
                             R"({"List":[{"id":1,"IsDisplay":true}]})"}) {
        SCOPED_TRACE(json);
        reply(json);
        ASSERT_TRUE(board->list());
        // An empty list, not one holding the loading text: with no download to wait for, that text
        // would never be replaced.
        EXPECT_TRUE(board->list()->getItems().empty());
        EXPECT_TRUE(fetched.empty());
    }
    // A real address still shows the loading text until its picture comes.
    reply(R"({"List":[{"id":1,"AdImage":"http://web/a.png","IsDisplay":true}]})");
    EXPECT_EQ(board->list()->getItems().size(), 1u);
    EXPECT_EQ(fetched.size(), 1u);
}

}  // namespace
}  // namespace qxtest

#include "hall/QXLeaf.h"

namespace qxtest {
namespace {

TEST_F(Panels, TheGoldFallsOnTheSignInAndHomeScreens)
{
    for (engine::Node* screen : std::vector<engine::Node*>{QXHomeScence::Instance(), QXLogonScence::Instance()}) {
        int leaves = 0;
        for (const auto& c : screen->getChildren())
            if (dynamic_cast<QXLeaf*>(c.get())) ++leaves;
        // Exactly one among the direct children, so a screen that added the effect twice would
        // fail as well.
        EXPECT_EQ(leaves, 1) << screen->getName();
    }
}

TEST_F(Panels, FallingGoldKeepsEachPiecesTagAndDrawingOrderAcrossRestarts)
{
    long n = 0;
    // A predictable sequence, 37, 74, 111 and so on, replaces the random source so that each run
    // is the same. The lambda refers to the local n, so it must be removed before n goes out of
    // scope.
    QXLeaf::setRandom([&n] { return n += 37; });
    auto leaf = QXLeaf::create();
    QXHomeScence::Instance()->addChild(leaf.get(), -1);
    ASSERT_EQ(leaf->getChildrenCount(), size_t(QXLeaf::kPieces));
    for (const auto& c : leaf->getChildren()) {
        EXPECT_FALSE(c->isVisible());  // the first fall is unseen
        // The drawing order follows from the tag: the piece tagged 1 is drawn at 0, the next at 1.
        // The checks after the restarts rely on the same relation.
        EXPECT_EQ(c->getLocalZOrder(), c->getTag() - 1);
    }
    seconds(3.5, 0.25);  // piece 2 falls in 3 s
    engine::Node* two = leaf->getChildByTag(2);
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isVisible());
    EXPECT_EQ(two->getLocalZOrder(), 1);
    // The upper limit for this piece's scale is 0.33; the lower one is left open.
    EXPECT_LE(two->getScale(), 99.0f / 300.0f);
    EXPECT_GT(two->getPositionY(), 30);
    seconds(25, 0.5);
    // By now the pieces have had time to fall repeatedly. The unchanged count shows that
    // restarting neither loses pieces nor adds new ones.
    EXPECT_EQ(leaf->getChildrenCount(), size_t(QXLeaf::kPieces));
    for (int tag = 1; tag <= QXLeaf::kPieces; ++tag) {
        engine::Node* p = leaf->getChildByTag(tag);
        ASSERT_NE(p, nullptr) << tag;
        EXPECT_TRUE(p->isVisible()) << tag;
        EXPECT_EQ(p->getLocalZOrder(), tag - 1);
        // From tag 6 upwards the scale is exactly 0.2, while piece 2 above was only held to a
        // limit.
        if (tag > 5) {
            EXPECT_FLOAT_EQ(p->getScale(), 0.2f);
        }
    }
    QXLeaf::setRandom(nullptr);
    // Taken off the home screen again, which would otherwise carry this effect beside its own.
    leaf->removeFromParent();
}

}  // namespace
}  // namespace qxtest

#include "hall/QXTopUpScence.h"

namespace qxtest {
namespace {

std::string pictureOfCell(engine::Node* row, size_t cell)
{
    auto* list = dynamic_cast<ListView*>(row);
    auto* pic = list ? SceneLookups::descendant<engine::ui::ImageView>(list->getItems()[cell].get(), "Image_zuanshi") : nullptr;
    return pic ? pic->getRenderFile() : "<none>";
}

TEST_F(Panels, ShopDiamondsGridTwoToARowFromTheArrayReply)
{
    const int before = pendingFor(QXTopUpScence::kMoneyPath);
    press(nullptr, "Button_shop");
    QXTopUpScence* shop = QXTopUpScence::Instance();
    ASSERT_TRUE(shop->isVisible());
    EXPECT_EQ(shop->currentTab(), 1);
    EXPECT_EQ(pendingFor(QXTopUpScence::kMoneyPath), before + 1);
    struct Case {
        const char* json;
        int items;
        size_t rows;
        const char* lastPicture;
    };
    // Rows are the item count halved and rounded up: 5 items give 3 rows, 7 give 4. Up to six
    // items each take the picture of their own position, so the fifth ends on zuan_4; with seven,
    // both the first and the last are expected to show zuan_5.
    const std::vector<Case> cases = {
        {R"([{"money":"10","price":"1"},{"money":"30","price":"5"},{"money":"68","price":"12"},{"money":"128","price":"25"},{"money":"328","price":"70"},{"money":"648","price":"150"}])",
         6, 3, "platform/buy/images/zuan_5.png"},
        {R"([{"money":"1"},{"money":"2"},{"money":"3"},{"money":"4"},{"money":"5"},{"money":"6"},{"money":"7"}])", 7, 4,
         "platform/buy/images/zuan_5.png"},
        {R"([{"money":"10"},{"money":"20"},{"money":"30"},{"money":"40"},{"money":"50"}])", 5, 3, "platform/buy/images/zuan_4.png"},
        {R"({"List":[{"money":"10"}]})", 0, 0, ""},  // an object where an array belongs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document d = parse(c.json);
        // Each reply replaces the grid: the counts run 6, 7, 5 and 0 on the same open shop, with
        // nothing left over from the round before.
        shop->onListReply(&d);
        EXPECT_EQ(shop->itemCount(), c.items);
        ASSERT_EQ(shop->grid()->getItems().size(), c.rows);
        // With no rows there is no last one to look at, and back() on an empty list would be
        // undefined.
        if (!c.rows) continue;
        auto* last = dynamic_cast<ListView*>(shop->grid()->getItems().back().get());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->getItems().size(), c.items % 2 ? 1u : 2u);
        EXPECT_EQ(pictureOfCell(last, last->getItems().size() - 1), c.lastPicture);
        EXPECT_EQ(pictureOfCell(shop->grid()->getItems()[0].get(), 0), c.items > 6 ? "platform/buy/images/zuan_5.png" : "platform/buy/images/zuan_0.png");
        // No referrer: no bonus tags.
        EXPECT_FALSE(SceneLookups::descendant(last->getItems()[0].get(), "Image_song")->isVisible());
    }
}

TEST_F(Panels, ShopPointsExchangeAsksTheLoginServerOnlyWithEnoughPoints)
{
    user()->dwExperience = 300;
    // This button opens the same shop as Button_shop but on tab 2, the points exchange.
    press(nullptr, "Image_moneyA");
    QXTopUpScence* shop = QXTopUpScence::Instance();
    EXPECT_EQ(shop->currentTab(), 2);
    EXPECT_EQ(textOf(shop->sceneRoot(), "Text_jinbi"), "300");
    // The third element has text where numbers belong. It still counts as an item and fills the
    // second row alone.
    rapidjson::Document d = parse(R"({"List":[{"getmoney":1,"fraction":100},{"getmoney":6,"fraction":500},{"getmoney":"x","fraction":"y"}]})");
    shop->onListReply(&d);
    ASSERT_EQ(shop->itemCount(), 3);
    auto* row0 = dynamic_cast<ListView*>(shop->grid()->getItems()[0].get());
    auto* row1 = dynamic_cast<ListView*>(shop->grid()->getItems()[1].get());
    EXPECT_EQ(textOf(row0->getItems()[1].get(), "AtlasLabel_2"), "500");
    EXPECT_EQ(textOf(row1->getItems()[0].get(), "AtlasLabel_1"), "0");  // wrong types read as 0
    // 500 points with 300 held: no request, the message.
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(row0->getItems()[1].get(), "Button_1")));
    ASSERT_TRUE(shop->exchangeConfirm()->isVisible());
    // The number of calls queued at the login server mission is noted before confirming; an
    // unchanged number proves that the refusal was decided locally.
    const size_t queued = shop->mission().queuedCalls();
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(shop->exchangeConfirm(), "Buttonconfirm")));
    EXPECT_EQ(shop->mission().queuedCalls(), queued);
    EXPECT_EQ(QX::NoticeMsg::Instance()->stripText()->getString(), script("Integralinsufficient"));
    // 100 points: the exchange request goes out (no login server here: it is refused by the link,
    // not by the points check).
    QX::NoticeMsg::Instance()->stripText()->setString("");
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(shop->exchangeConfirm(), "Buttoncancel")));
    EXPECT_FALSE(shop->exchangeConfirm()->isVisible());
    // The cell's background opens the confirmation just as its Button_1 did for the other cell.
    // This one costs 100 points, which the 300 held cover.
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(row0->getItems()[0].get(), "Button_bg")));
    ASSERT_TRUE(input().clickNode(SceneLookups::descendant(shop->exchangeConfirm(), "Buttonconfirm")));
    EXPECT_NE(QX::NoticeMsg::Instance()->stripText()->getString(), script("Integralinsufficient"));
    // Plays the part of the server's result, which must close the confirmation without a further
    // click.
    shop->onCGPShopInfoResult();
    EXPECT_FALSE(shop->exchangeConfirm()->isVisible());
    shop->mission().stop();
    // Closing empties the lists: the next opening asks again.
    ASSERT_TRUE(input().clickNode(shop->find("Button_Exit1")));
    EXPECT_FALSE(shop->isVisible());
    EXPECT_EQ(shop->itemCount(), 0);
}

}  // namespace
}  // namespace qxtest
