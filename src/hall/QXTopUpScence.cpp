/*
 * Runs the shop panel: two tabs of offers, a gift panel, the payment steps and the animation after
 * a payment. tab_ selects which pair of vectors is in use; getpayData shows them if they are
 * filled and otherwise requests them, onListReply fills them and showListView builds the rows. A
 * press stores the row's index in selected_, and paying or exchanging reads the same vectors by
 * that index, so the index is checked against them again first. Other web requests share one reply
 * handler that branches on the WebKind given at sending. The destructor withdraws the sinks,
 * callbacks and open list or web requests that point at this panel.
 */
#include "hall/QXTopUpScence.h"

#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "hall/HallPanelKit.h"
#include "hall/QXShareGetCard.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"

using engine::SceneLookups;
using engine::ui::ListView;
using engine::ui::Widget;

namespace {
QX::GameScreens& screens() { return QX::GameScreens::get(); }
constexpr float kListSeconds = 2;
constexpr float kPaySeconds = 2;

// An empty text fails here, so callers need no test of their own before they put the text into an
// address.
bool digitsOnly(const std::string& text, size_t most)
{
    return !text.empty() && text.size() <= most && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void show(engine::Node* n, bool on)
{
    if (n) n->setVisible(on);
}

// The value 0 stands for no referrer. The pay prompt and the bonus depend on it.
bool hasReferrer() { return UserInfo::Instance()->getUserDwSpreaderID() != 0; }

// Gives null when the name is missing or belongs to another kind of widget. textOf turns that null
// into an empty text, which digitsOnly then refuses.
engine::ui::EditBox* box(engine::Node* gift, const char* name) { return SceneLookups::descendant<engine::ui::EditBox>(gift, name); }

std::string textOf(engine::ui::EditBox* e) { return e ? e->getText() : std::string(); }
}  // namespace

QXTopUpScence::QXTopUpScence() : QX::ScenePanel(kSceneFile, true), mission_(std::make_unique<CGPShopInfoMission>())
{
    setName("QXTopUpScence");
    // The mission, UserInfo and the pay service all get a plain pointer to this panel. What is
    // registered in this constructor has its counterpart in the destructor; keep the two in step.
    mission_->setMissionSink(this);
    UserInfo::Instance()->addUpPlayerInfoCB(this, &QXTopUpScence::OnRefreshUI);
    confirm_ = engine::SceneReader::instance().load("platform/buy/DuiHuan_tishi.csb");
    if (confirm_) {
        confirm_->setPosition(engine::Vec2(640, 360));
        confirm_->setVisible(false);
        addChild(confirm_.get(), 2);
        hall::onClick(SceneLookups::descendant(confirm_.get(), "Buttonconfirm"), [this] { confirmExchange(); });
        // Cancelling only hides the dialog. selected_ keeps its value until another offer is
        // pressed.
        hall::onClick(SceneLookups::descendant(confirm_.get(), "Buttoncancel"), [this] {
            hall::buttonSound();
            confirm_->setVisible(false);
        });
    }
    hall::onClick(find("Button_7"), [this] {
        hall::buttonSound();
        button_showTopNoRefresh(1);
        // The reply decides whether Image_guanfang appears, so going back to this tab asks again.
        // The other tab simply hides the picture.
        sendWeb(WebKind::ShopInfo, kShopInfoPath);
    });
    hall::onClick(find("Button_jinbi"), [this] {
        hall::buttonSound();
        button_showTopNoRefresh(2);
        show(find("Image_guanfang"), false);
    });
    for (const char* b : {"Button_Exit1", "Button_Exit2"})
        hall::onClick(find(b), [this] {
            hall::buttonSound();
            hideAll();
        });
    // Only requests the account data. The numbers on the panel change when UserInfo calls
    // OnRefreshUI.
    hall::onClick(find("Button_refresh"), [] { UserInfo::Instance()->on_reqAccountInfo(); });
    MissionWeiXin::Instance()->setPayMissionSink(this);
    // The handlers use prompt_ without a test, which holds because they are bound only when the
    // file has loaded.
    if (engine::Node* prompt = load("platform/buy/Node_tishi.csb", prompt_)) {
        hall::onClick(SceneLookups::descendant(prompt, "Button_bind"), [this] {
            prompt_->setVisible(false);
            hall::buttonSound();
            QXShareGetCard::Instance()->ShowShareCard();
        });
        // Goes on to pay without a referrer; the offer pressed before the prompt is still in
        // selected_.
        hall::onClick(SceneLookups::descendant(prompt, "Button_go"), [this] {
            prompt_->setVisible(false);
            ShowPayLayout();
        });
        hall::onClick(SceneLookups::descendant(prompt, "Panel_tishi"), [this] { prompt_->setVisible(false); });
    }
    // The two pay buttons are not bound here, since their handlers need the amount. ShowPayLayout
    // does that.
    if (engine::Node* chooser = load("platform/buy/Node_zhifu.csb", chooser_))
        hall::onClick(SceneLookups::descendant(chooser, "Panel_1"), [this] { chooser_->setVisible(false); });
    hall::onClick(find("Button_song"), [this] { showGift(); });
    hall::onClick(rewardOverlay(), [this] {
        // closable_ turns true once the texts have arrived, so a touch during the animation does
        // nothing.
        if (!closable_) return;
        if (auto* panel = rewardOverlay()) {
            // startReward adds a new coin node for each bonus. Without this removal they would
            // pile up under Panel_Text, and the endless turn of Image_1 would go on behind the
            // hidden overlay.
            if (auto* coins = SceneLookups::child(find("Panel_Text"), "Node_chong")) coins->removeFromParent();
            if (auto* image = find("Image_1")) image->stopAllActions();
            panel->setVisible(false);
        }
    });
    if (engine::Node* gift = find("Image_bgsong")) {
        WidgetManager::Instance()->createFromXml("Script/TiShi.xml", gift);
        // The same script file also makes the referrer box, which has no use in the gift panel.
        show(SceneLookups::child(gift, "Edit_EindingIDEdit"), false);
        // The number is the y position. With the anchor at the middle of the left edge and a
        // height of 50, the boxes span y 455 to 505 and y 83 to 133, both from x 350 to 500.
        const std::pair<const char*, float> boxes[] = {{"Edit_SongIDEdit", 480}, {"Edit_NumberIDEdit", 108}};
        for (const auto& [name, y] : boxes)
            if (auto* e = box(gift, name)) {
                e->setPosition(engine::Vec2(350, y));
                e->setContentSize(engine::Size(150, 50));
                e->setInputMode(engine::ui::EditBox::InputMode::Numeric);
                e->setEnabled(true);
                // The limit applies to the amount as well as the id; present() tests both texts
                // against the same constant.
                e->setMaxLength(kIdDigits);
                e->setAnchorPoint(engine::Vec2(0, 0.5f));
            }
        hall::onClick(SceneLookups::descendant(gift, "Button_13"), [this] { lookUp(); });
        hall::onClick(SceneLookups::descendant(gift, "Button_zengsong"), [this] { present(); });
    }
    // Asked for while the panel is still hidden, so the picture can be ready at the first opening.
    sendWeb(WebKind::ShopInfo, kShopInfoPath);
    setVisible(false);
}

// Keeps the loaded node in into and returns it as a plain pointer. On failure into is null and so
// is the result, so a caller can bind its handlers inside one if.
engine::Node* QXTopUpScence::load(const char* file, engine::RefPtr<engine::Node>& into)
{
    into = engine::SceneReader::instance().load(file);
    if (!into) return nullptr;
    into->setPosition(engine::Vec2(640, 360));
    into->setVisible(false);
    addChild(into.get(), 2);
    return into.get();
}

// The number is known only after the call returns, so the callback reads it through a shared int.
// The kind is fixed at sending, which keeps replies apart even when several are open and arrive in
// another order.
void QXTopUpScence::sendWeb(WebKind kind, const std::string& pathAndQuery)
{
    auto number = std::make_shared<int>(0);
    *number = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(pathAndQuery), [this, kind, number](rapidjson::Document* d) {
        std::erase(webRequests_, *number);
        onWebReply(kind, d);
    });
    webRequests_.push_back(*number);
}

QXTopUpScence::~QXTopUpScence()
{
    // The list request has its own number because getpayData replaces it; the other requests are
    // held in webRequests_. All of their callbacks use a plain this.
    if (request_ && QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    if (QX::TWWebReq::hasInstance())
        for (int r : webRequests_) QX::TWWebReq::instance()->deleteDecumentCallBack(r);
    if (MissionWeiXin::hasInstance()) MissionWeiXin::Instance()->setPayMissionSink(nullptr);
    if (UserInfo::hasInstance()) UserInfo::Instance()->delCallByPoint(this);
    // The mission is destroyed after this body has run, so its sink is cleared while it still
    // exists.
    mission_->setMissionSink(nullptr);
}

ListView* QXTopUpScence::grid() const { return find<ListView>("ListView_1"); }

// The grid's cells share the overlay's name: the overlay is the one at the top of the file.
engine::Node* QXTopUpScence::rewardOverlay() const { return SceneLookups::child(sceneRoot(), "Panel_1"); }

void QXTopUpScence::button_showTop(int tab) { button_showTopNoRefresh(tab); }

void QXTopUpScence::button_showTopNoRefresh(int tab)
{
    // Anything but 2 falls back to tab 1, so 0 or 7 opens the first tab. It must be set before the
    // calls below, which read tab_.
    tab_ = tab == 2 ? 2 : 1;
    showTab();
    setVisible(true);
    getpayData();
}

void QXTopUpScence::showTab()
{
    auto* diamonds = find<engine::ui::Button>("Button_7");
    auto* points = find<engine::ui::Button>("Button_jinbi");
    if (diamonds) {
        // The button of the current tab is bright but disabled, the other one dim and enabled, so
        // a press always means a change of tab.
        diamonds->setEnabled(tab_ != 1);
        diamonds->setBright(tab_ == 1);
    }
    if (points) {
        points->setEnabled(tab_ != 2);
        points->setBright(tab_ == 2);
    }
    if (auto* gift = find<engine::ui::Button>("Button_song")) {
        gift->setEnabled(true);
        gift->setBright(false);
    }
    // Also undoes showGift: the gift panel goes away and the grid comes back.
    show(find("Image_bgsong"), false);
    show(grid(), true);
    OnRefreshUI();
}

void QXTopUpScence::OnRefreshUI()
{
    // Two labels show the same balance. Besides showTab, UserInfo calls this as the callback added
    // in the constructor.
    hall::setText(find("Text_zuanshi"), std::to_string(UserInfo::Instance()->getUserInsure()));
    hall::setText(find("Text_zong"), std::to_string(UserInfo::Instance()->getUserInsure()));
    hall::setText(find("Text_jinbi"), std::to_string(UserInfo::Instance()->getExperience()));
}

void QXTopUpScence::getpayData()
{
    // Filled vectors are shown with no new request. To force a fresh list, empty them first, as
    // ShowPayLayout and hideAll do.
    const bool held = tab_ == 1 ? !money_.empty() : !getmoney_.empty();
    if (held) return showListView();
    screens().showLoadingView("loading", kListSeconds, {});
    // At most one list request is open, so a former one is withdrawn before the next is sent.
    if (request_) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    const int tab = tab_;
    request_ = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(tab == 1 ? kMoneyPath : kExchangePath),
                                                             [this, tab](rapidjson::Document* d) {
                                                                 // Set to 0 first, so that a finished request is not
                                                                 // cancelled later by its old number.
                                                                 request_ = 0;
                                                                 // Switching to a tab whose list is already held does
                                                                 // not cancel the open request. If tab 1 was asked
                                                                 // for and tab_ is 2 by now, the reply is dropped
                                                                 // here instead of being read into the wrong vectors.
                                                                 if (tab == tab_) onListReply(d);
                                                             });
}

void QXTopUpScence::onListReply(const rapidjson::Document* d)
{
    auto* json = QX::JsonHelper::getInstance();
    if (tab_ == 1) {
        // Cleared even when the reply is null. The grid is then empty, and because the vectors are
        // too, the next getpayData asks again.
        money_.clear();
        price_.clear();
        if (d && d->IsArray())
            for (const auto& e : d->GetArray()) {
                // Both vectors grow together, so one index finds the two values of an offer. The
                // reply for this tab is a bare array, while the other tab's sits under "List".
                money_.push_back(QX::TWWebReq::getDataValueStr(e, "money"));
                price_.push_back(QX::TWWebReq::getDataValueStr(e, "price"));
            }
        count_ = int(money_.size());
    } else {
        getmoney_.clear();
        fraction_.clear();
        const rapidjson::Value& list = d && d->IsObject() ? json->getSubDictionary_json(*d, "List") : QX::JsonHelper::null();
        if (list.IsArray())
            for (const auto& e : list.GetArray()) {
                getmoney_.push_back(std::to_string(json->getIntValue_json(e, "getmoney")));
                fraction_.push_back(std::to_string(json->getIntValue_json(e, "fraction")));
            }
        count_ = int(getmoney_.size());
    }
    showListView();
}

void QXTopUpScence::showListView()
{
    ListView* list = grid();
    if (!list) return;
    list->setScrollBarEnabled(false);
    list->removeAllItems();
    // On tab 1 both labels take the money value and the price goes to a third label. On tab 2 they
    // show getmoney and fraction.
    const auto& first = tab_ == 1 ? money_ : getmoney_;
    const auto& second = tab_ == 1 ? money_ : fraction_;
    count_ = int(first.size());
    engine::RefPtr<engine::Node> file = engine::SceneReader::instance().load("platform/buy/Node_ShowList.csb");
    // The template is chosen by the tab number: ListView_1 or ListView_2.
    auto* row = file ? SceneLookups::descendant<ListView>(file.get(), "ListView_" + std::to_string(tab_)) : nullptr;
    // The reference keeps the cell alive when it is taken out of its row. Row and cell can then be
    // filled separately and used as models again and again.
    engine::RefPtr<Widget> cell = row ? engine::RefPtr<Widget>(SceneLookups::descendant<Widget>(row, "Panel_1")) : nullptr;
    if (!row || !cell) return screens().hideLoadingView();
    cell->removeFromParent();
    const bool referrer = UserInfo::Instance()->getUserDwSpreaderID() != 0;
    // Two offers to a row, rounded up: five offers give (5 + 1) / 2 = 3 rows with the indices 0-1,
    // 2-3 and 4.
    for (int r = 0; r < (count_ + 1) / 2; ++r) {
        row->removeAllItems();
        for (int j = 2 * r; j < count_ && j <= 2 * r + 1; ++j) {
            // Up to six offers get their own pictures, zuan_0 to zuan_5. From seven on, all of
            // them use zuan_5, so no picture beyond that number is asked for.
            if (auto* pic = SceneLookups::descendant<engine::ui::ImageView>(cell.get(), "Image_zuanshi"))
                pic->loadTexture("platform/buy/images/zuan_" + std::to_string(count_ <= 6 ? j : 5) + ".png");
            hall::setText(SceneLookups::descendant(cell.get(), "AtlasLabel_1"), first[size_t(j)]);
            hall::setText(SceneLookups::descendant(cell.get(), "AtlasLabel_2"), second[size_t(j)]);
            if (tab_ == 1) {
                if (auto* tag = SceneLookups::descendant(cell.get(), "Image_song")) tag->setVisible(referrer);
                hall::setText(SceneLookups::descendant(cell.get(), "AtlasLabel_3"), price_[size_t(j)]);
            } else if (auto* b = SceneLookups::descendant<engine::ui::Button>(cell.get(), "Button_1")) {
                b->loadTextureNormal("platform/buy/images/Button_fen.png");
            }
            // Set after the labels are filled, so the item pushed next carries the texts of offer
            // j.
            row->setItemModel(cell.get());
            row->pushBackDefaultItem();
        }
        list->setItemModel(row);
        list->pushBackDefaultItem();
        // The copies keep no listeners: the row just added is bound.
        auto* added = dynamic_cast<ListView*>(list->getItems().back().get());
        // Counts on from the row's first offer, so the tag and the callback hold the index into
        // the vectors and not the place in the row: the second row starts at 2.
        int j = 2 * r;
        for (const auto& item : added ? added->getItems() : std::vector<engine::RefPtr<Widget>>{}) {
            for (const char* name : {"Button_1", "Button_bg"}) {
                engine::Node* b = SceneLookups::descendant(item.get(), name);
                if (b) b->setTag(j);
                hall::onClick(b, [this, j] { Btn_TopClick(j); });
            }
            ++j;
        }
    }
    screens().hideLoadingView();
}

// Tab 2 asks for a confirmation. Tab 1 goes straight to the pay chooser when a referrer is bound;
// otherwise the prompt comes first, offering to bind one or to go on without.
void QXTopUpScence::Btn_TopClick(int index)
{
    hall::buttonSound();
    selected_ = index;
    if (tab_ == 2) {
        if (confirm_) confirm_->setVisible(true);
        return;
    }
    if (hasReferrer()) return ShowPayLayout();
    show(prompt_.get(), true);
}

// --- paying ------------------------------------------------------------------------------------

void QXTopUpScence::ShowPayLayout()
{
    // The lists may have been emptied since the press, so the index is tested again. A bad index
    // or an amount that is not positive empties the list and loads it anew instead of paying.
    const bool valid = selected_ >= 0 && size_t(selected_) < money_.size();
    const int amount = valid ? hall::parseInt(money_[size_t(selected_)]) : 0;
    if (amount <= 0) {
        money_.clear();
        price_.clear();
        return getpayData();
    }
    // The balance is noted before the payment, because startReward shows this old value and the
    // account may have been refreshed by then.
    before_ = UserInfo::Instance()->getUserInsure();
    bought_ = amount;
    bonus_ = hall::parseInt(price_[size_t(selected_)]);
    if (!chooser_) return;
    chooser_->setVisible(true);
    const int user = int(UserInfo::Instance()->getUserID());
    // Bound again for each choice: the handlers hold amount and user by value, so a later change
    // of selected_ does not alter what is paid.
    hall::onClick(SceneLookups::descendant(chooser_.get(), "Button_weixin"), [this, amount, user] { WeiXinTop(amount, user); });
    hall::onClick(SceneLookups::descendant(chooser_.get(), "Button_zhifubao"), [this, amount, user] { ZhifubaoTop(amount, user); });
}

void QXTopUpScence::WeiXinTop(int amount, int userId)
{
    hall::buttonSound();
    screens().showLoadingView("loading", kPaySeconds, {});
    // The result comes back through the pay sink, in onWxPay.
    MissionWeiXin::Instance()->WXPay(amount, userId);
}

void QXTopUpScence::ZhifubaoTop(int amount, int userId)
{
    hall::buttonSound();
    screens().showLoadingView("loading", kPaySeconds, {});
    const std::string url = QX::WebSettings::url(std::string(kAliPayPath) + "?totalMoney=" + std::to_string(amount) +
                                                 "&userid=" + std::to_string(userId));
    // This path first fetches the order text from the web service and passes it on in
    // onAliPayOrder. Its number joins webRequests_, so the destructor can cancel it like the
    // others.
    auto number = std::make_shared<int>(0);
    *number = QX::TWWebReq::instance()->sendRequestStr(url, [this, number](std::string text) {
        std::erase(webRequests_, *number);
        onAliPayOrder(text);
    }, "");
    webRequests_.push_back(*number);
}

void QXTopUpScence::onAliPayOrder(const std::string& text)
{
    // A failed transfer leaves no order: there is nothing to hand to the phone.
    if (text.empty()) return;
    // The order arrives with its ampersands escaped: removing "amp;" turns "a=1&amp;b=2" into
    // "a=1&b=2".
    MissionWeiXin::Instance()->AliPay(utility::StringReplace(text, "amp;", "", true));
}

void QXTopUpScence::onWxPay(int result)
{
    screens().hideLoadingView();
    QX::QXLog::logInfo("QXTopUpScence::onWxPay=====%d", result);
    // Only result 0 hides the chooser and starts the reward. With another result the chooser stays
    // open for a further try. The account is requested in both cases.
    if (result == 0) {
        show(chooser_.get(), false);
        // Locked before the overlay appears, so that a touch cannot close it while it is still
        // falling.
        closable_ = false;
        scheduleOnce([this](float) { startReward(); }, "QXTopUpScence.reward", 0.2f);
    }
    UserInfo::Instance()->on_reqAccountInfo();
}

void QXTopUpScence::startReward()
{
    engine::Node* overlay = rewardOverlay();
    engine::Node* texts = find("Panel_Text");
    if (!overlay || !texts) return;
    overlay->setVisible(true);
    const bool referrer = hasReferrer();
    // Without a referrer there is no bonus; a bonus of 0 also keeps the coins out of the animation
    // below.
    if (!referrer) bonus_ = 0;
    show(find("Text_tips"), !referrer);
    engine::Node* song = find("Node_song");
    engine::Node* busong = find("Node_busong");
    show(song, referrer);
    show(busong, !referrer);
    hall::setText(SceneLookups::descendant(song, "AtlasLabel_zeng"), std::to_string(bonus_));
    hall::setText(SceneLookups::descendant(song, "AtlasLabel_chong"), std::to_string(bought_));
    hall::setText(SceneLookups::descendant(busong, "AtlasLabel_chong"), std::to_string(bought_));
    hall::setText(find("Text_yuan"), std::to_string(before_));
    // The place given by the layout is noted before the texts are moved and shrunk, because the
    // last step flies them back to it.
    const engine::Vec2 home = texts->getPosition();
    texts->stopAllActions();
    texts->setPosition(engine::Vec2(640, 150));
    texts->setScale(0);
    // The overlay starts at y 720 and falls to -360, 1080 units in 0.7 seconds. Actions still
    // running are stopped so that they do not pull against the fall.
    overlay->setPosition(engine::Vec2(overlay->getPositionX(), 720));
    overlay->stopAllActions();
    overlay->runAction(engine::Sequence::create(
        {engine::EaseBounceOut::create(engine::MoveTo::create(0.7f, engine::Vec2(overlay->getPositionX(), -360))),
         engine::CallFunc::create([this, texts, home] {
             if (bonus_ > 0) {
                 engine::RefPtr<engine::Node> coins = engine::SceneReader::instance().load("platform/buy/Node_chong.csb");
                 if (coins) {
                     // The handler that closes the overlay finds the coins by this name below
                     // Panel_Text; change both together.
                     coins->setName("Node_chong");
                     coins->setPosition(engine::Vec2(280, 160));
                     texts->addChild(coins.get());
                 }
             }
             texts->setLocalZOrder(10);
             // The overlay can be closed when this flight ends, 0.7 + 0.5 = 1.2 seconds after the
             // start.
             texts->runAction(engine::Sequence::create(
                 {engine::Spawn::create({engine::MoveTo::create(0.5f, home), engine::ScaleTo::create(0.5f, 1.0f)}),
                  engine::CallFunc::create([this] { closable_ = true; })}));
             // One full turn every three seconds, with no end of its own; the closing handler
             // stops it.
             if (auto* rays = find("Image_1")) rays->runAction(engine::RepeatForever::create(engine::RotateBy::create(3, -360)));
         })}));
}

// --- the gift panel ----------------------------------------------------------------------------

void QXTopUpScence::showGift()
{
    for (const char* name : {"Button_7", "Button_jinbi"})
        if (auto* b = find<engine::ui::Button>(name)) {
            // Both tab buttons are dim but enabled, so either of them leads back to its list. tab_
            // is not changed here.
            b->setBright(false);
            b->setEnabled(true);
        }
    show(find("Image_bgsong"), true);
    // The grid under the gift panel would still take touches through it.
    show(grid(), false);
    if (auto* b = find<engine::ui::Button>("Button_song")) {
        b->setBright(true);
        b->setEnabled(false);
    }
    show(find("Image_guanfang"), false);
}

void QXTopUpScence::lookUp()
{
    hall::buttonSound();
    const std::string id = textOf(box(find("Image_bgsong"), "Edit_SongIDEdit"));
    // Ids go into the address as they are typed: digits only.
    if (!digitsOnly(id, kIdDigits)) return;
    // The reply fills the id, name and head picture of the gift panel in onWebReply.
    sendWeb(WebKind::Lookup, std::string(kLookupPath) + "?GameID=" + id);
}

void QXTopUpScence::present()
{
    hall::buttonSound();
    engine::Node* gift = find("Image_bgsong");
    const std::string id = textOf(box(gift, "Edit_SongIDEdit"));
    const std::string amount = textOf(box(gift, "Edit_NumberIDEdit"));
    // An empty field ends the press without a message; the messages below are for input that is
    // wrong.
    if (id.empty() || amount.empty()) return;
    // Only what the account could give is asked for; the web service decides the rest.
    if (!digitsOnly(id, kIdDigits)) return ShowTishiLaout("请输入正确的玩家ID");
    // Text that is not all digits counts as 0 and is refused with the amounts below 1. With a
    // balance of 50, 50 passes and 51 does not.
    const int64_t diamonds = digitsOnly(amount, kIdDigits) ? hall::parseInt(amount) : 0;
    if (diamonds < 1 || diamonds > UserInfo::Instance()->getUserInsure()) return ShowTishiLaout("钻石数量不正确");
    // The amount is sent as the parsed number, so "007" goes out as 7, while the receiver's id is
    // sent as typed.
    sendWeb(WebKind::Present, std::string(kPresentPath) + "?GameID=" + std::to_string(UserInfo::Instance()->getUserID()) +
                                  "&ReceiveGameID=" + id + "&Diamond=" + std::to_string(diamonds));
}

void QXTopUpScence::onWebReply(WebKind kind, const rapidjson::Document* d)
{
    if (!d || !d->IsObject()) return;
    auto* json = QX::JsonHelper::getInstance();
    const rapidjson::Value& list = json->getSubDictionary_json(*d, "List");
    const bool any = list.IsArray() && !list.Empty();
    // Refers to a null value when the list is empty or missing, so the cases below can test it
    // without touching list[0].
    const rapidjson::Value& first = any ? list[0] : QX::JsonHelper::null();
    switch (kind) {
    case WebKind::ShopInfo: {
        if (!any) return;
        const bool usable = json->getBooleanValue_json(first, "IsUsable");
        show(find("Image_guanfang"), usable);
        if (!usable) return;
        const std::string path = QX::TWWebReq::getDataValueStr(first, "AdImage");
        // Takes the file name without folder and ending: "/ads/spring.png" gives "spring.png" and
        // then "spring". A path without a slash is used from its start.
        std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
        if (name.rfind('.') != std::string::npos) name.resize(name.rfind('.'));
        if (name.empty()) return;
        // A picture already stored under this name is shown without a download.
        if (engine::FileUtils::instance().isFileExist(utility::getPicPathByName(name, ".png"))) return showSharedPicture(name);
        // This download is not among the requests the destructor cancels, so the callback holds a
        // reference that keeps the panel alive until it has run.
        engine::RefPtr<engine::Node> self(this);
        QX::ImagicDownManager::GetInstance()->DownImage(QX::WebSettings::url(path), name, QX::DownLoadNamed, [self, name](int code) {
            if (code == 1) static_cast<QXTopUpScence*>(self.get())->showSharedPicture(name);
        }, false);
        return;
    }
    case WebKind::Lookup: {
        engine::Node* gift = find("Image_bgsong");
        auto* head = SceneLookups::descendant(gift, "Sprite_head");
        // With no player found, the fields are reset, so the result of an earlier search does not
        // stay on the panel.
        if (!any) {
            show(head, false);
            hall::setText(SceneLookups::descendant(gift, "Text_userid"), "无");
            hall::setText(SceneLookups::descendant(gift, "Text_nickname"), "无");
            return;
        }
        const std::string id = QX::TWWebReq::getDataValueStr(first, "GameID");
        hall::setText(SceneLookups::descendant(gift, "Text_userid"), "玩家ID:" + id);
        // GetString may only be called on a string value, so a missing or differently typed name
        // falls back to the placeholder.
        const bool named = first.IsObject() && first.HasMember("NickName") && first["NickName"].IsString();
        hall::setText(SceneLookups::descendant(gift, "Text_nickname"), named ? first["NickName"].GetString() : "无");
        const std::string images = QX::TWWebReq::getDataValueStr(first, "Images");
        if (!images.empty() && head) {
            show(head, true);
            // Keeps the head node alive until the download ends, even if the panel is gone by
            // then. The callback uses nothing else of the panel.
            engine::RefPtr<engine::Node> held(head);
            QX::ImagicDownManager::GetInstance()->reDown(images, hall::parseInt(id), QX::DownLoadHead, [held, images, id](int code) {
                if (code == 1) utility::refreshPic(held.get(), 1, utility::getPicNameById(images, hall::parseInt(id)));
            }, false);
        }
        return;
    }
    case WebKind::Present: {
        // "Status" comes as a number or as a text.
        const rapidjson::Value& status = first.IsObject() && first.HasMember("Status") ? first["Status"] : QX::JsonHelper::null();
        const bool ok = (status.IsInt() && status.GetInt() == 1) || (status.IsString() && hall::parseInt(status.GetString()) == 1);
        // An answer with an empty list has no Status and therefore counts as failed.
        ShowTishiLaout(ok ? "赠送成功" : "赠送失败");
        return;
    }
    }
}

void QXTopUpScence::showSharedPicture(const std::string& name)
{
    if (auto* picture = find<engine::ui::ImageView>("Image_guanfang")) utility::refreshPic(picture, 1, name);
}

void QXTopUpScence::ShowTishiLaout(const std::string& text)
{
    // One popup at a time: the former one is taken off before a new one is loaded. It lies at
    // order 3, above the dialogs at 2.
    if (popup_) popup_->removeFromParent();
    popup_ = engine::SceneReader::instance().load("platform/PopTip/PopTip.csb");
    if (!popup_) return;
    popup_->setPosition(engine::Vec2(640, 360));
    addChild(popup_.get(), 3);
    popup_->setScale(0);
    popup_->runAction(engine::ScaleTo::create(0.2f, 1.0f));
    hall::setText(SceneLookups::descendant(popup_.get(), "AccessTxt"), text);
    show(SceneLookups::descendant(popup_.get(), "Button_PopCancel"), false);
    if (engine::Node* ok = SceneLookups::descendant(popup_.get(), "Button_PopAccess")) {
        // The one button left sits in the middle of its box.
        if (engine::Node* parent = ok->getParent()) ok->setPositionX(parent->getContentSize().width / 2);
        hall::onClick(ok, [this] {
            if (popup_) popup_->removeFromParent();
            popup_.reset();
            // Closing the message asks for the account again, so the balance follows a gift just
            // sent.
            UserInfo::Instance()->on_reqAccountInfo();
        });
    }
}

void QXTopUpScence::confirmExchange()
{
    hall::buttonSound();
    const bool valid = selected_ >= 0 && size_t(selected_) < fraction_.size();
    // The points must cover the offer's fraction: 300 points against "500" end in the message
    // below, and exactly 500 would pass. An index that no longer fits the list gets the same
    // message.
    if (valid && int64_t(UserInfo::Instance()->getExperience()) >= utility::parseInt(fraction_[size_t(selected_)])) {
        // The request carries the offer's index, not its cost. The dialog stays open until
        // onCGPShopInfoResult hides it.
        mission_->ExchangeExpReq(selected_);
        return;
    }
    screens().topMessageScript("Integralinsufficient");
}

void QXTopUpScence::onCGPShopInfoResult()
{
    if (confirm_) confirm_->setVisible(false);
    // Leaves the gift panel if it is open and writes the current numbers; the grid is then rebuilt
    // from the lists already held.
    showTab();
    showListView();
}

void QXTopUpScence::clearLists()
{
    // Emptying the vectors is what makes the next getpayData send a request. It also makes an old
    // selected_ fail its range test.
    money_.clear();
    price_.clear();
    getmoney_.clear();
    fraction_.clear();
    count_ = 0;
}

void QXTopUpScence::hideAll()
{
    // The base class hides the panel itself. The parts below are closed one by one, since they
    // would otherwise still be open when the panel is shown again.
    QX::ScenePanel::hideAll();
    if (auto* list = grid()) list->removeAllItems();
    if (confirm_) confirm_->setVisible(false);
    show(chooser_.get(), false);
    show(prompt_.get(), false);
    show(find("Image_bgsong"), false);
    show(rewardOverlay(), false);
    if (popup_) popup_->removeFromParent();
    // Dropping the reference lets the next message start from a freshly loaded popup.
    popup_.reset();
    clearLists();
}
