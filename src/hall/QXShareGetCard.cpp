/*
 * Runs two panels inside one node: the card panel is the scene root and the share panel is a
 * second scene file added as a child. Web requests go through send(), which records their numbers
 * so that the destructor can withdraw the replies still open. A referrer typed by the player
 * leaves through UserInfo and its answer comes back as a notification; a good answer starts a
 * further web request for the reward. A share sets a pending flag first, and onShareCallBack turns
 * that flag into a reward request.
 */
#include "hall/QXShareGetCard.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/device/JniFun.h"
#include "framework/game/GameScreens.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "hall/HallPanelKit.h"
#include "hall/QXTopUpScence.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/GbkText.h"
#include "kit/util/PictureName.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

using engine::SceneLookups;
using engine::ui::EditBox;
using engine::ui::ListView;
using engine::ui::PageView;
using engine::ui::Widget;

namespace {

QX::GameScreens& screens() { return QX::GameScreens::get(); }

// Given to the loading view in enterReferrer. Both answer handlers and the local refusals hide
// that view themselves.
constexpr float kReferrerLoadingSeconds = 8;
// The two names must match the poster's letter for letter, or the answer to a referrer goes
// unheard.
constexpr const char* kSuccess = "binding_Success";
constexpr const char* kError = "binding_Error";

// Returns true for an empty text, so enterReferrer has to test for emptiness before it asks this.
bool allDigits(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ownId() { return std::to_string(UserInfo::Instance()->getUserID()); }

// Accepts null, so the result of a lookup can be passed straight in even when the scene file lacks
// the node.
void show(engine::Node* n, bool on)
{
    if (n) n->setVisible(on);
}

}  // namespace

QXShareGetCard::QXShareGetCard() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXShareGetCard");
    if (auto* e = engine::Engine::instance()) {
        // The text travels boxed in a Ref. The cast gives null for a missing object or another
        // type, and the handler then gets an empty string.
        auto text = [](engine::Ref* object) {
            auto* boxed = dynamic_cast<engine::Boxed<std::string>*>(object);
            return boxed ? boxed->value : std::string();
        };
        // Both observers are registered under this panel, which lets the destructor drop them with
        // one removeAllObservers call. Their lambdas hold a plain this and must not outlive it.
        e->notifications().addObserver(this, kSuccess, [this, text](engine::Ref* o) { getSuccessMessage(text(o)); });
        e->notifications().addObserver(this, kError, [this, text](engine::Ref* o) { getErrorMessage(text(o)); });
    }
    // These callbacks are keyed by button name, not by panel, so the destructor has to remove them
    // under the same two names.
    WidgetManager::Instance()->addButtonCallback("Button_FangKa", [this](engine::Ref*, const engine::SceneUserInfo*) { button_showShareCard(); });
    WidgetManager::Instance()->addButtonCallback("Button_FenXiang", [this](engine::Ref*, const engine::SceneUserInfo*) { button_showWeiXinShare(); });
    buildCard();
    buildShare();
    // The sink is a plain pointer to this panel; share results reach it through onShareCallBack
    // until the destructor sets it back to null.
    MissionWeiXin::Instance()->setShareMissionSink(this);
    setVisible(false);
}

QXShareGetCard::~QXShareGetCard()
{
    // Open web requests hold lambdas with a plain this, so they are withdrawn before the panel
    // goes. The hasInstance tests keep the teardown from asking for a singleton that does not
    // exist.
    if (QX::TWWebReq::hasInstance())
        for (int r : requests_) QX::TWWebReq::instance()->deleteDecumentCallBack(r);
    if (auto* e = engine::Engine::instance()) e->notifications().removeAllObservers(this);
    if (WidgetManager::hasInstance()) {
        WidgetManager::Instance()->removeButtonCallback("Button_FangKa");
        WidgetManager::Instance()->removeButtonCallback("Button_FenXiang");
    }
    if (MissionWeiXin::hasInstance()) MissionWeiXin::Instance()->setShareMissionSink(nullptr);
}

engine::Node* QXShareGetCard::cardNode(std::string_view name) const { return find(name); }

ListView* QXShareGetCard::playerList() const
{
    // Looked up afresh on each call, and only below Page_Panel_jiangli; callers must expect null.
    return SceneLookups::descendant<ListView>(cardNode("Page_Panel_jiangli"), "ListView_PlayerList");
}

void QXShareGetCard::buildCard()
{
    // The card stays hidden until button_showShareCard. The pointers found below are kept for the
    // panel's life, and the handlers test them because a scene file may lack the node.
    if (cardPanel()) cardPanel()->setVisible(false);
    pages_ = find<PageView>("PageView_1");
    header_ = find<PageView>("PageView_2");
    if (pages_) pages_->setClippingEnabled(true);
    engine::Node* input = find("Panel_Input");
    // The widgets are created as direct children of Panel_Input, which is why the next lookup
    // searches children and not the whole tree.
    if (input && WidgetManager::Instance()->createFromXml("Script/TiShi.xml", input)) {
        edit_ = SceneLookups::child<EditBox>(input, "Edit_EindingIDEdit");
        // The file also holds the shop's gift widgets; only the referrer box belongs here.
        for (const auto& c : input->getChildren())
            if (c->getName() != "Edit_EindingIDEdit" && c->getName() != "Text_caption" && c->getName() != "Button_haoyou")
                c->setVisible(false);
    }
    if (edit_) {
        // With the anchor set to (0, 0.5) below, the position is the middle of the left edge: the
        // box spans x 480 to 730 and y 354 to 404.
        edit_->setPosition(engine::Vec2(480, 379));
        edit_->setContentSize(engine::Size(250, 50));
        edit_->setInputMode(EditBox::InputMode::Numeric);
        edit_->setEnabled(true);
        // The box limits the length and enterReferrer checks it again, so a text set by code is
        // covered too.
        edit_->setMaxLength(kReferrerDigits);
        edit_->setAnchorPoint(engine::Vec2(0, 0.5f));
    }
    // Shared by the background and the exit button. The rows are dropped here because
    // onBindingList appends to whatever the list still holds.
    auto close = [this] {
        hall::buttonSound();
        hideAll();
        if (auto* list = playerList()) list->removeAllItems();
    };
    hall::onClick(find("Button_bg"), close);
    hall::onClick(find("Button_Exit"), close);
    hall::onClick(find("Button_ID"), [this] {
        hall::buttonSound();
        if (pages_) pages_->setCurrentPageIndex(0);
        syncTabs();
    });
    hall::onClick(find("Button_jiangli"), [this] {
        hall::buttonSound();
        if (pages_) pages_->setCurrentPageIndex(1);
        syncTabs();
    });
    hall::onClick(SceneLookups::descendant(input, "Button_haoyou"), [this] { enterReferrer(); });
    // The id is read when the button is pressed, not when it is bound, so the copy matches the
    // account of that moment.
    hall::onClick(SceneLookups::descendant(find("Panel_Show"), "Button_fuzhi"), [] {
        hall::buttonSound();
        QX::JniFun::setClipboard(ownId().c_str());
        screens().topMessageScript("CopySucceedID");
    });
    hall::onClick(SceneLookups::descendant(find("Page_Panel_guize"), "Button_GZH"), [] {
        hall::buttonSound();
        QX::JniFun::setClipboard(utility::getScriptString("kefuWeiXin").c_str());
        screens().topMessageScript("CopySucceedGZH");
    });
}

void QXShareGetCard::buildShare()
{
    share_ = engine::SceneReader::instance().load(kShareFile);
    // Without the file share_ stays null. The places that show, hide or search it later all allow
    // for that.
    if (!share_) return;
    share_->setPosition(engine::Vec2(640, 360));
    share_->setVisible(false);
    addChild(share_.get());
    hall::onClick(SceneLookups::descendant(share_.get(), "Button_pengyouquan"), [this] { momentsShare(); });
    // The argument is handed on unchanged to shareUrlWeiXin: 0 and 1 tell the two targets apart.
    hall::onClick(SceneLookups::descendant(share_.get(), "Button_haoyou"), [this] { friendsShare(0); });
    hall::onClick(SceneLookups::descendant(share_.get(), "Button_xianliao"), [this] { friendsShare(1); });
    for (const char* b : {"Panel_FenxiangButton", "Button_exit"})
        hall::onClick(SceneLookups::descendant(share_.get(), b), [this] {
            hall::buttonSound();
            hideAll();
        });
}

// The callback is built before the request has a number, so both sides share one int that is
// filled in when sendRequestDocument returns. A reply takes its number out of requests_: with 4
// and 5 open, the reply to 4 leaves just 5 for the destructor to cancel.
int QXShareGetCard::send(const std::string& pathAndQuery, std::function<void(rapidjson::Document*)> fn)
{
    auto number = std::make_shared<int>(0);
    *number = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(pathAndQuery), [this, number, fn](rapidjson::Document* d) {
        std::erase(requests_, *number);
        // A null fn is allowed: the request is still sent and its answer ignored.
        if (fn) fn(d);
    });
    requests_.push_back(*number);
    return *number;
}

// --- card panel --------------------------------------------------------------------------------

void QXShareGetCard::syncTabs()
{
    // Runs repeatedly while the card is open, so a page change made by the view itself, not by a
    // tab button, also reaches the header and the buttons.
    if (!pages_) return;
    const bool first = pages_->getCurrentPageIndex() == 0;
    // The header pages lie in the opposite order: content page 0 goes with header page 1, and page
    // 1 with header page 0. Setting it only on a difference avoids moving the header again on each
    // run.
    if (header_ && header_->getCurrentPageIndex() != (first ? 1 : 0)) header_->setCurrentPageIndex(first ? 1 : 0);
    // Pages off their view are clipped anyway; hidden, they take no touch and cover nothing.
    for (PageView* view : {pages_, header_})
        if (view)
            for (size_t i = 0; i < view->getPageCount(); ++i) view->getPage(ptrdiff_t(i))->setVisible(ptrdiff_t(i) == view->getCurrentPageIndex());
    // The disabled button marks the tab shown.
    if (auto* b = find<engine::ui::Button>("Button_ID")) b->setEnabled(!first);
    if (auto* b = find<engine::ui::Button>("Button_jiangli")) b->setEnabled(first);
}

void QXShareGetCard::showOwnId()
{
    engine::Node* shown = find("Panel_Show");
    hall::setText(SceneLookups::descendant(shown, "Text_ID"), ownId());
    show(shown, true);
}

void QXShareGetCard::ShowShareCard()
{
    button_showShareCard();
    if (pages_) pages_->setCurrentPageIndex(0);
    syncTabs();
}

void QXShareGetCard::button_showShareCard()
{
    setVisible(true);
    show(cardPanel(), true);
    // Interval 0 asks for a run every frame. hideAll unschedules it under this same key, so the
    // two strings must stay equal.
    schedule([this](float) { syncTabs(); }, "QXShareGetCard.tabs", 0);
    if (pages_) pages_->setCurrentPageIndex(0);
    syncTabs();
    show(find("Panel_Input"), false);
    // A spreader id of 0 means that no referrer is bound: the input panel is then shown. With
    // another value the player sees the own id instead.
    if (UserInfo::Instance()->getUserDwSpreaderID() != 0) {
        showOwnId();
    } else {
        show(find("Panel_Input"), true);
        show(find("Panel_Show"), false);
    }
    if (auto* list = playerList()) {
        // Touch stays off until onBindingList has added a row.
        list->setScrollBarEnabled(false);
        list->setEnabled(false);
    }
    send(std::string(kListPath) + "?userid=" + ownId(), [this](rapidjson::Document* d) { onBindingList(d); });
    if (edit_) edit_->setText("");
}

void QXShareGetCard::onBindingList(const rapidjson::Document* d)
{
    // Cleared before the reply is checked, so a failed request leaves no entries from an earlier
    // one behind.
    invited_.clear();
    announced_ = 0;
    if (!d || !d->IsObject()) return;
    auto* json = QX::JsonHelper::getInstance();
    const rapidjson::Value& bind = json->getSubDictionary_json(*d, "bind");
    // Counts what the array holds, while invited_ holds what could be read. With five entries of
    // which the third is no object, announced_ is 5, the loop stops there and two rows are shown.
    announced_ = bind.IsArray() ? int(bind.Size()) : 0;
    for (int i = 0; i < announced_; ++i) {
        const rapidjson::Value& e = bind[rapidjson::SizeType(i)];
        if (!e.IsObject()) break;
        invited_.push_back({json->getIntValue_json(e, "userid"), QX::TWWebReq::getDataValueStr(e, "nickName"),
                            QX::TWWebReq::getDataValueStr(e, "addtime")});
    }
    const int count = json->getIntValue_json(*d, "count");
    // A missing or zero count leaves the former head count in place.
    if (count >= 1) headCount_ = count;
    if (announced_ <= 0) return;
    ListView* list = playerList();
    // This reference keeps the loaded file alive during the loop; model is a plain pointer into
    // it.
    engine::RefPtr<engine::Node> file = engine::SceneReader::instance().load("MianfeiFangka/Node_PanelPlayer.csb");
    auto* model = file ? SceneLookups::descendant<Widget>(file.get(), "Panel_Player") : nullptr;
    if (!list || !model) return;
    for (size_t i = 0; i < invited_.size(); ++i) {
        const SpreaderReward& r = invited_[i];
        // One model serves all rows: its texts are rewritten first and only then is it set as the
        // item model, so that the row pushed next carries them.
        hall::setText(SceneLookups::descendant(model, "Text_Order"), std::to_string(i + 1));
        hall::setText(SceneLookups::descendant(model, "Text_Name"), utility::TruncationName(r.nickName, 10, 8));
        hall::setText(SceneLookups::descendant(model, "Text_ID"), std::to_string(r.userid));
        hall::setText(SceneLookups::descendant(model, "Text_Time"), r.addtime);
        list->setItemModel(model);
        list->pushBackDefaultItem();
        // The tag is the index into invited_, one less than the order shown: the first row reads 1
        // and has tag 0.
        list->getItems().back()->setTag(int(i));
        list->setEnabled(true);
    }
}

void QXShareGetCard::enterReferrer()
{
    screens().showLoadingView("loading", kReferrerLoadingSeconds, {});
    hall::buttonSound();
    const std::string text = edit_ ? edit_->getText() : std::string();
    // Every refusal here hides the loading view at once: none of them waits for an answer.
    const char* refusal = text.empty() ? "InputNull"
                          : !allDigits(text) ? "InputIsNotNumber"
                          : text.size() > size_t(kReferrerDigits) ? "InputLength"
                                                                   : nullptr;
    if (refusal) {
        showTextScript(refusal);
        screens().hideLoadingView();
        return;
    }
    // The loading view stays up here; getSuccessMessage or getErrorMessage takes it down when the
    // answer arrives.
    UserInfo::Instance()->setRefereesID(text);
}

void QXShareGetCard::getErrorMessage(const std::string& gbk)
{
    screens().hideLoadingView();
    show(SceneLookups::descendant(find("Panel_Input"), "Button_haoyou"), true);
    // The answer comes in GBK and the labels take UTF-8, hence the conversion.
    showTextNode(utility::a_u8(gbk));
}

void QXShareGetCard::getSuccessMessage(const std::string& gbk)
{
    screens().hideLoadingView();
    show(find("Panel_Input"), false);
    // An open top-up panel is told to show its list again, because its rows depend on whether a
    // referrer is bound. The hasInstance test comes first, so the panel is not asked for when
    // there is none.
    if (QXTopUpScence::hasInstance() && QXTopUpScence::Instance()->GetCsbNodeIsVisible()) QXTopUpScence::Instance()->getpayData();
    const std::string query = std::string(kBindingPath) + "?userid=" + ownId() +
                              "&SpreaderID=" + std::to_string(UserInfo::Instance()->getUserDwSpreaderID());
    // The server's text travels with the request, as onBindingReward needs it when no reward
    // comes.
    send(query, [this, gbk](rapidjson::Document* d) { onBindingReward(d, gbk); });
}

void QXShareGetCard::onBindingReward(const rapidjson::Document* d, const std::string& gbk)
{
    // A null reply, a reply that is no object and a status other than 1 all end the same way: the
    // text of the referrer answer is shown and no account data is asked for.
    const bool ok = d && d->IsObject() && hall::parseInt(QX::TWWebReq::getDataValueStr(*d, "status")) == 1;
    if (!ok) return showTextNode(utility::a_u8(gbk));
    UserInfo::Instance()->on_reqAccountInfo();
    UserInfo::Instance()->upPlayerInfo();
    showOwnId();
    std::string text = utility::getScriptString("ReferrerYES");
    const std::string score = QX::TWWebReq::getDataValueStr(*d, "InsureScore");
    // Without a score there is no box, but the account has already been refreshed and the own id
    // shown.
    if (score.empty()) return;
    // Both calls put in the same score, so a text with two # marks shows it in both places.
    text = utility::StringReplace(text, "#", score, false);
    text = utility::StringReplace(text, "#", score, false);
    screens().messageBox(utility::getScriptString("GameName"), text);
}

// --- share panel -------------------------------------------------------------------------------

void QXShareGetCard::button_showWeiXinShare()
{
    setVisible(true);
    show(share_.get(), true);
    // Read again at each opening and kept for friendsShare, which sends them along with the link.
    title_ = utility::getScriptString("strTitle");
    description_ = utility::getScriptString("strContent");
    send(kSharePicturePath, [this](rapidjson::Document* d) { onSharePicture(d); });
    // No handler is passed, so the replies are dropped. The type numbers are those of the rewards:
    // 2 for the moments, 1 for friends.
    for (int type : {2, 1}) send(std::string(kSearchPath) + "?userid=" + ownId() + "&typeid=" + std::to_string(type), nullptr);
}

void QXShareGetCard::onSharePicture(const rapidjson::Document* d)
{
    if (!d || !d->IsObject()) return;
    auto* json = QX::JsonHelper::getInstance();
    // A field missing from the reply leaves the value held before. The version must be taken
    // first, since the file name tested below contains it: version "3" looks for share_image3, so
    // a new version leads to a new download.
    if (json->checkObjectExist_json(*d, "version")) version_ = QX::TWWebReq::getDataValueStr(*d, "version");
    if (json->checkObjectExist_json(*d, "images")) pictureUrl_ = QX::TWWebReq::getDataValueStr(*d, "images");
    if (!engine::FileUtils::instance().isFileExist(utility::getPicPathByName(sharePictureName(), ".png"))) downloadSharePicture();
}

void QXShareGetCard::downloadSharePicture()
{
    // No completion callback is given. The next press on the moments button finds the picture
    // through its own file test.
    QX::ImagicDownManager::GetInstance()->DownImage(pictureUrl_, sharePictureName(), QX::DownLoadNamed, {}, false);
}

void QXShareGetCard::momentsShare()
{
    hall::buttonSound();
    // Without a version, or without the picture file, a press only starts the fetch and returns;
    // the player has to press again once it has arrived.
    if (version_.empty()) {
        send(kSharePicturePath, [this](rapidjson::Document* d) { onSharePicture(d); });
        return;
    }
    const std::string file = utility::getPicPathByName(sharePictureName(), ".png");
    if (!engine::FileUtils::instance().isFileExist(file)) {
        downloadSharePicture();
        return;
    }
    // Only a share really started waits for its reward: a press that shares nothing must not
    // have the next share result rewarded as a moments share.
    moments_ = true;
    MissionWeiXin::Instance()->shareScreenWeiXin(file, 1);
}

void QXShareGetCard::friendsShare(int kind)
{
    hall::buttonSound();
    friends_ = true;
    // The link carries the sharer's own id, so the download page receives it with each visit.
    const std::string link = QX::WebSettings::url("/mycenterusers/Download.aspx?UserID=" + ownId());
    MissionWeiXin::Instance()->shareUrlWeiXin(link, title_, description_, 0, kind);
}

void QXShareGetCard::onShareCallBack()
{
    // The callback says nothing about which share ended, so the flags decide: moments_ asks for
    // type 2 and friends_ for type 1. If both are pending, both are asked for. Clearing a flag
    // keeps a second callback from asking twice.
    auto reward = [this](int type) {
        send(std::string(kRewardPath) + "?userid=" + ownId() + "&typeid=" + std::to_string(type),
             [this](rapidjson::Document* d) { onShareReward(d); });
    };
    if (moments_) {
        reward(2);
        moments_ = false;
    }
    if (friends_) {
        reward(1);
        friends_ = false;
    }
}

void QXShareGetCard::onShareReward(const rapidjson::Document* d)
{
    const std::string msg = d && d->IsObject() ? QX::TWWebReq::getDataValueStr(*d, "msg") : std::string();
    const std::string num = d && d->IsObject() ? QX::TWWebReq::getDataValueStr(*d, "num") : std::string();
    // A reward needs msg to be 0 and num to be other than 0. With msg "0" and num "5" the account
    // is refreshed and the tip shows 5; in the other cases the plain tip appears and no refresh is
    // requested.
    if (hall::parseInt(msg) != 0 || hall::parseInt(num) == 0) return showTextScript("WeiXinShareSuccess1");
    UserInfo::Instance()->reqAccountInfo(0);
    showTextScript("WeiXinShareSuccess", num);
}

// --- tips and hiding ---------------------------------------------------------------------------

void QXShareGetCard::showTextScript(const std::string& key, const std::string& hash)
{
    std::string text = utility::getScriptString(key);
    if (!hash.empty()) text = utility::StringReplace(text, "#", hash, false);
    showTextNode(text);
}

void QXShareGetCard::showTextNode(const std::string& utf8)
{
    auto pop = [&utf8](engine::Node* tip) {
        if (!tip) return;
        tip->setVisible(true);
        hall::setText(SceneLookups::descendant(tip, "Text_tishi"), utf8);
        // A tip still running is cut off and starts again from scale 0 with the new text.
        // Otherwise the old sequence would shrink the new tip too early. One full run takes 0.6 +
        // 2.5 + 0.6 = 3.7 seconds.
        tip->stopAllActions();
        tip->setScale(0);
        tip->runAction(engine::Sequence::create({engine::ScaleTo::create(0.6f, 1.0f), engine::DelayTime::create(2.5f),
                                                 engine::ScaleTo::create(0.6f, 0.0f)}));
    };
    // The tip in the share panel is started without such a test: while that panel is hidden, its
    // child does not show either.
    if (cardPanel() && cardPanel()->isVisible()) pop(find("Panel_tishi"));
    pop(share_ ? SceneLookups::descendant(share_.get(), "Panel_tishi") : nullptr);
}

void QXShareGetCard::hideAll()
{
    // Header page 1 with content page 0 is the pairing syncTabs keeps for the first tab. It is set
    // by hand because the timer stops two lines below.
    if (header_) header_->setCurrentPageIndex(1);
    if (pages_) pages_->setCurrentPageIndex(0);
    unschedule("QXShareGetCard.tabs");
    show(cardPanel(), false);
    show(share_.get(), false);
    QX::ScenePanel::hideAll();
}
