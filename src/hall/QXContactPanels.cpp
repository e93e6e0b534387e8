/*
 * Runs two contact lists, agents and customer service, that are filled from the web service.
 * Opening a panel shows the loading view and, when reload_ is set, sends one request; its answer
 * goes through HttpCallback, which empties the list, puts the introduction first, reads the JSON
 * into parallel vectors and builds the rows from them. request_ holds the fetch under way, with 0
 * meaning none, and hideAll drops both the fetch and the data so the next opening asks again. Copy
 * buttons carry an index into the vectors, not into the list view.
 */
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "framework/device/JniFun.h"
#include "framework/game/GameScreens.h"
#include "framework/log/QXLog.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "hall/HallPanelKit.h"
#include "hall/QXApplyAgent.h"
#include "hall/QXCustomerService.h"
#include "kit/ui/WidgetManager.h"

using engine::SceneLookups;
using engine::ui::ListView;
using engine::ui::Widget;

namespace {

QX::GameScreens& screens() { return QX::GameScreens::get(); }

constexpr float kLoadingSeconds = 5;

// The introduction item first in the list.
void AddImageNode(ListView* list, const char* file)
{
    if (!list) return;
    list->setScrollBarEnabled(false);
    engine::RefPtr<engine::Node> intro = engine::SceneReader::instance().load(file);
    auto* model = intro ? SceneLookups::descendant<Widget>(intro.get(), "Panel_jieshao") : nullptr;
    // Without the introduction the list simply starts with the first contact; the contact buttons
    // do not depend on its presence.
    if (!model) return;
    list->setItemModel(model);
    list->pushBackDefaultItem();
}

// Texts of the array member's elements, one list per key; a member of another type reads as "".
size_t readArray(const rapidjson::Document* doc, const char* array, std::initializer_list<std::pair<const char*, std::vector<std::string>*>> keys)
{
    // Without a usable document the vectors stay as the caller cleared them, and the panel opens
    // with no contacts.
    if (!doc || !doc->IsObject()) return 0;
    const rapidjson::Value& a = QX::JsonHelper::getInstance()->getSubDictionary_json(*doc, array);
    if (!a.IsArray()) return 0;
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
        for (const auto& [key, out] : keys) out->push_back(QX::TWWebReq::getDataValueStr(a[i], key));
    return a.Size();
}

// The loading view ran out with the fetch still unanswered: drop it and let the next press fetch.
void giveUpFetch(int& request, bool& reload)
{
    // Once the answer has come request is 0, so a late timer leaves a filled list alone and does
    // not mark it for another fetch.
    if (!request) return;
    // Removing the callback matters because it captures the panel and would otherwise still fill
    // and show it.
    if (QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request);
    request = 0;
    reload = true;
}

std::string at(const std::vector<std::string>& v, int i) { return i >= 0 && size_t(i) < v.size() ? v[size_t(i)] : std::string(); }

}  // namespace

// --- agents ------------------------------------------------------------------------------------

QXApplyAgent::QXApplyAgent() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXApplyAgent");
    WidgetManager::Instance()->addButtonCallback("left_ButtonDaili", [this](engine::Ref*, const engine::SceneUserInfo*) { button_showAgent(); });
    for (const char* b : {"Button_Exit", "Button_Exit1"})
        hall::onClick(find(b), [this] {
            hall::buttonSound();
            hideAll();
        });
    setVisible(false);
}

QXApplyAgent::~QXApplyAgent()
{
    // The pending callback captures this, so it has to be removed before the panel is gone. The
    // hasInstance checks keep shutdown from creating the singletons anew.
    if (request_ && QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    if (WidgetManager::hasInstance()) WidgetManager::Instance()->removeButtonCallback("left_ButtonDaili");
}

void QXApplyAgent::button_showAgent()
{
    // A fetch that never answers (failed transfer, not JSON) is given up when the loading view has
    // gone, so the next press asks again instead of only ever showing the loading view.
    screens().showLoadingView("loading", kLoadingSeconds, {});
    // False while a fetch is under way and also after it was answered, so pressing again sends no
    // second request until the panel is hidden or the fetch is given up.
    if (!reload_) return;
    reload_ = false;
    // Fires at 6 seconds, one second after the 5-second loading view has ended.
    scheduleOnce([this](float) { giveUpFetch(request_, reload_); }, "giveUpFetch", kLoadingSeconds + 1);
    request_ = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(kPath), [this](rapidjson::Document* d) {
        // Cleared before the answer is handled, so neither the timer nor hideAll tries to cancel a
        // request that is already finished.
        request_ = 0;
        HttpCallback(d);
    });
}

void QXApplyAgent::ReadJson(const rapidjson::Document* document)
{
    areas_.clear();
    accounts_.clear();
    readArray(document, "proxy", {{"weixin0", &areas_}, {"weixin1", &accounts_}});
}

void QXApplyAgent::HttpCallback(const rapidjson::Document* document)
{
    auto* list = find<ListView>("ListView_1");
    // Items are removed before the introduction is added, otherwise a repeated answer would append
    // a second set of rows.
    if (list) list->removeAllItems();
    AddImageNode(list, "platform/daili/Node_Image.csb");
    ReadJson(document);
    addListViewText();
    screens().hideLoadingView();
    setVisible(true);
}

void QXApplyAgent::addListViewText()
{
    auto* list = find<ListView>("ListView_1");
    engine::RefPtr<engine::Node> file = engine::SceneReader::instance().load("platform/daili/Layou.csb");
    auto* row = file ? SceneLookups::descendant<Widget>(file.get(), "Panel_daili_1") : nullptr;
    // file keeps the loaded tree alive while row, a plain pointer into it, serves as the model
    // below.
    if (!list || !row) return;
    // areas_ can be indexed by the size of accounts_ because readArray fills both together.
    for (size_t i = 0; i < accounts_.size(); ++i) {
        hall::setText(SceneLookups::descendant(row, "Text_diqu"), areas_[i]);
        hall::setText(SceneLookups::descendant(row, "Text_weixin"), accounts_[i]);
        // The texts are set on the shared model first and then copied, so each pushed item keeps
        // the texts it had at that moment.
        list->setItemModel(row);
        list->pushBackDefaultItem();
        // A copy does not keep its listeners: the button is bound on the copy.
        engine::Node* copy = SceneLookups::descendant(list->getItems().back().get(), "Button_fuzhi");
        if (copy) copy->setTag(int(i));
        hall::onClick(copy, [this, i] { BattonSetClipboard(int(i)); });
    }
}

std::string QXApplyAgent::ReadWeiXin(int index) const { return at(accounts_, index); }

void QXApplyAgent::BattonSetClipboard(int index)
{
    hall::buttonSound();
    // An index beyond the vector, as after hideAll has cleared it, gives an empty string rather
    // than reading out of range.
    QX::JniFun::setClipboard(ReadWeiXin(index).c_str());
    screens().topMessageScript("CopySucceedWeixin");
}

void QXApplyAgent::hideAll()
{
    // A reply still on its way belongs to a list the player has left: it must not open it again.
    giveUpFetch(request_, reload_);
    if (auto* list = find<ListView>("ListView_1")) list->removeAllItems();
    areas_.clear();
    accounts_.clear();
    QX::ScenePanel::hideAll();
    // Set here as well because giveUpFetch returns early when the fetch had already been answered.
    reload_ = true;
}

// --- customer service --------------------------------------------------------------------------

QXCustomerService::QXCustomerService() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXCustomerService");
    WidgetManager::Instance()->addButtonCallback("Button_FanKui", [this](engine::Ref*, const engine::SceneUserInfo*) { Button_ShowFanKui(); });
    for (const char* b : {"Button_Exit", "Button_Exit1"})
        hall::onClick(find(b), [this] {
            hall::buttonSound();
            hideAll();
        });
    setVisible(false);
}

QXCustomerService::~QXCustomerService()
{
    if (request_ && QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    if (WidgetManager::hasInstance()) WidgetManager::Instance()->removeButtonCallback("Button_FanKui");
}

void QXCustomerService::Button_ShowFanKui()
{
    // A fetch that never answers (failed transfer, not JSON) is given up when the loading view has
    // gone, so the next press asks again instead of only ever showing the loading view.
    screens().showLoadingView("loading", kLoadingSeconds, {});
    if (!reload_) return;
    reload_ = false;
    scheduleOnce([this](float) { giveUpFetch(request_, reload_); }, "giveUpFetch", kLoadingSeconds + 1);
    request_ = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(kPath), [this](rapidjson::Document* d) {
        request_ = 0;
        HttpCallback(d);
    });
}

void QXCustomerService::ReadJson(const rapidjson::Document* document)
{
    kinds_.clear();
    names_.clear();
    accounts_.clear();
    // Fills three parallel vectors; the kind text later chooses between the QQ and the WeChat
    // icon.
    readArray(document, "custom", {{"id", &kinds_}, {"weixin0", &names_}, {"weixin1", &accounts_}});
}

void QXCustomerService::HttpCallback(const rapidjson::Document* document)
{
    auto* list = find<ListView>("ListView_kefu");
    if (list) list->removeAllItems();
    AddImageNode(list, "platform/kefu/Node_Images.csb");
    ReadJson(document);
    addListViewText();
    screens().hideLoadingView();
    setVisible(true);
}

void QXCustomerService::addListViewText()
{
    auto* outer = find<ListView>("ListView_kefu");
    engine::RefPtr<engine::Node> file = engine::SceneReader::instance().load("platform/kefu/Node_list.csb");
    auto* rowList = file ? SceneLookups::descendant<ListView>(file.get(), "ListView_1") : nullptr;
    // Held by a RefPtr because the next step takes it out of its parent, which may have been its
    // only owner.
    engine::RefPtr<Widget> entry = rowList ? engine::RefPtr<Widget>(SceneLookups::descendant<Widget>(rowList, "Panel_1")) : nullptr;
    if (!outer || !rowList || !entry) return;
    entry->removeFromParent();
    const int count = int(accounts_.size());
    // Rounds up: 5 contacts make 3 rows, holding contacts 0 and 1, 2 and 3, and 4 alone.
    for (int r = 0; r < (count + 1) / 2; ++r) {
        // One inner list is the model for all rows, so the previous row's entries must go before
        // it is filled again.
        rowList->removeAllItems();
        for (int i = 2 * r; i < count && i <= 2 * r + 1; ++i) {
            // Kind 1 shows the QQ icon, any other number the WeChat one; both are set each time
            // because the entry is reused.
            const bool qq = hall::parseInt(kinds_[size_t(i)]) == 1;
            if (auto* n = SceneLookups::descendant(entry.get(), "Image_QQ")) n->setVisible(qq);
            if (auto* n = SceneLookups::descendant(entry.get(), "Image_WX")) n->setVisible(!qq);
            hall::setText(SceneLookups::descendant(entry.get(), "Text_mingcheng"), names_[size_t(i)]);
            hall::setText(SceneLookups::descendant(entry.get(), "Text_weixin"), accounts_[size_t(i)]);
            rowList->setItemModel(entry.get());
            rowList->pushBackDefaultItem();
            QX::QXLog::logInfo("%d", i);
        }
        outer->setItemModel(rowList);
        outer->pushBackDefaultItem();
        // The row's copies do not keep listeners: bind the copy buttons of the row just added.
        auto* added = dynamic_cast<ListView*>(outer->getItems().back().get());
        if (!added) continue;
        // Counts from the row's first contact again, since the copies stand in the order they were
        // pushed; the second item of row 2 is contact 5.
        int i = 2 * r;
        for (const auto& item : added->getItems()) {
            engine::Node* b = SceneLookups::descendant(item.get(), "Button_fuzhi");
            if (b) b->setTag(i);
            hall::onClick(b, [this, i] { BattonSetClipboard(i); });
            ++i;
        }
    }
}

std::string QXCustomerService::ReadWeiXin(int index) const { return at(accounts_, index); }

void QXCustomerService::BattonSetClipboard(int index)
{
    hall::buttonSound();
    QX::JniFun::setClipboard(ReadWeiXin(index).c_str());
    screens().topMessageScript("CopySucceed");
}

void QXCustomerService::hideAll()
{
    // Goes before the clearing, so no answer can fill the vectors of a hidden panel.
    giveUpFetch(request_, reload_);
    if (auto* list = find<ListView>("ListView_kefu")) list->removeAllItems();
    kinds_.clear();
    names_.clear();
    accounts_.clear();
    QX::ScenePanel::hideAll();
    reload_ = true;
}
