#include "hall/QXTopUpScence.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "framework/account/UserInfo.h"
#include "framework/game/GameScreens.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "hall/HallPanelKit.h"
#include "kit/util/TextUtil.h"

using engine::SceneLookups;
using engine::ui::ListView;
using engine::ui::Widget;

namespace {
QX::GameScreens& screens() { return QX::GameScreens::get(); }
constexpr float kListSeconds = 2;
}  // namespace

QXTopUpScence::QXTopUpScence() : QX::ScenePanel(kSceneFile, true), mission_(std::make_unique<CGPShopInfoMission>())
{
    setName("QXTopUpScence");
    mission_->setMissionSink(this);
    UserInfo::Instance()->addUpPlayerInfoCB(this, &QXTopUpScence::OnRefreshUI);
    confirm_ = engine::SceneReader::instance().load("platform/buy/DuiHuan_tishi.csb");
    if (confirm_) {
        confirm_->setPosition(engine::Vec2(640, 360));
        confirm_->setVisible(false);
        addChild(confirm_.get(), 2);
        hall::onClick(SceneLookups::descendant(confirm_.get(), "Buttonconfirm"), [this] { confirmExchange(); });
        hall::onClick(SceneLookups::descendant(confirm_.get(), "Buttoncancel"), [this] {
            hall::buttonSound();
            confirm_->setVisible(false);
        });
    }
    hall::onClick(find("Button_7"), [this] {
        hall::buttonSound();
        button_showTopNoRefresh(1);
    });
    hall::onClick(find("Button_jinbi"), [this] {
        hall::buttonSound();
        button_showTopNoRefresh(2);
    });
    for (const char* b : {"Button_Exit1", "Button_Exit2"})
        hall::onClick(find(b), [this] {
            hall::buttonSound();
            hideAll();
        });
    hall::onClick(find("Button_refresh"), [] { UserInfo::Instance()->on_reqAccountInfo(); });
    setVisible(false);
}

QXTopUpScence::~QXTopUpScence()
{
    if (request_ && QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    if (UserInfo::hasInstance()) UserInfo::Instance()->delCallByPoint(this);
    mission_->setMissionSink(nullptr);
}

ListView* QXTopUpScence::grid() const { return find<ListView>("ListView_1"); }

void QXTopUpScence::button_showTop(int tab) { button_showTopNoRefresh(tab); }

void QXTopUpScence::button_showTopNoRefresh(int tab)
{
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
        diamonds->setEnabled(tab_ != 1);
        diamonds->setBright(tab_ == 1);
    }
    if (points) {
        points->setEnabled(tab_ != 2);
        points->setBright(tab_ == 2);
    }
    OnRefreshUI();
}

void QXTopUpScence::OnRefreshUI()
{
    hall::setText(find("Text_zuanshi"), std::to_string(UserInfo::Instance()->getUserInsure()));
    hall::setText(find("Text_jinbi"), std::to_string(UserInfo::Instance()->getExperience()));
}

void QXTopUpScence::getpayData()
{
    const bool held = tab_ == 1 ? !money_.empty() : !getmoney_.empty();
    if (held) return showListView();
    screens().showLoadingView("loading", kListSeconds, {});
    if (request_) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    const int tab = tab_;
    request_ = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(tab == 1 ? kMoneyPath : kExchangePath),
                                                             [this, tab](rapidjson::Document* d) {
                                                                 request_ = 0;
                                                                 if (tab == tab_) onListReply(d);
                                                             });
}

void QXTopUpScence::onListReply(const rapidjson::Document* d)
{
    auto* json = QX::JsonHelper::getInstance();
    if (tab_ == 1) {
        money_.clear();
        price_.clear();
        if (d && d->IsArray())
            for (const auto& e : d->GetArray()) {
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
    const auto& first = tab_ == 1 ? money_ : getmoney_;
    const auto& second = tab_ == 1 ? money_ : fraction_;
    count_ = int(first.size());
    engine::RefPtr<engine::Node> file = engine::SceneReader::instance().load("platform/buy/Node_ShowList.csb");
    auto* row = file ? SceneLookups::descendant<ListView>(file.get(), "ListView_" + std::to_string(tab_)) : nullptr;
    engine::RefPtr<Widget> cell = row ? engine::RefPtr<Widget>(SceneLookups::descendant<Widget>(row, "Panel_1")) : nullptr;
    if (!row || !cell) return screens().hideLoadingView();
    cell->removeFromParent();
    const bool referrer = UserInfo::Instance()->getUserDwSpreaderID() != 0;
    for (int r = 0; r < (count_ + 1) / 2; ++r) {
        row->removeAllItems();
        for (int j = 2 * r; j < count_ && j <= 2 * r + 1; ++j) {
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
            row->setItemModel(cell.get());
            row->pushBackDefaultItem();
        }
        list->setItemModel(row);
        list->pushBackDefaultItem();
        // The copies keep no listeners: the row just added is bound.
        auto* added = dynamic_cast<ListView*>(list->getItems().back().get());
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

void QXTopUpScence::Btn_TopClick(int index)
{
    hall::buttonSound();
    selected_ = index;
    if (tab_ == 2 && confirm_) confirm_->setVisible(true);
}

void QXTopUpScence::confirmExchange()
{
    hall::buttonSound();
    const bool valid = selected_ >= 0 && size_t(selected_) < fraction_.size();
    if (valid && int64_t(UserInfo::Instance()->getExperience()) >= utility::parseInt(fraction_[size_t(selected_)])) {
        mission_->ExchangeExpReq(selected_);
        return;
    }
    screens().topMessageScript("Integralinsufficient");
}

void QXTopUpScence::onCGPShopInfoResult()
{
    if (confirm_) confirm_->setVisible(false);
    showTab();
    showListView();
}

void QXTopUpScence::clearLists()
{
    money_.clear();
    price_.clear();
    getmoney_.clear();
    fraction_.clear();
    count_ = 0;
}

void QXTopUpScence::hideAll()
{
    QX::ScenePanel::hideAll();
    if (auto* list = grid()) list->removeAllItems();
    if (confirm_) confirm_->setVisible(false);
    clearLists();
}
