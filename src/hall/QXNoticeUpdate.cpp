/*
 * Fetches a list of up to three notices and shows the picture of one at a time, chosen by tab.
 * Opening the panel sends the request; its answer fills the slots and shows the first tab.
 * ShowUpdateImage takes a picture from disk or starts its download, and both ways end in
 * downPicCallBack. The list is rebuilt for each display, while one image view is reused until the
 * panel is hidden. Downloads and timers check a shared alive flag before they touch the panel.
 */
#include "hall/QXNoticeUpdate.h"

#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/picture/ImagicDownManager.h"
#include "engine/services/SettingsStore.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "hall/HallPanelKit.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "kit/util/ScriptData.h"

using engine::SceneLookups;
using engine::ui::ListView;

namespace {
const engine::Size kListSize{853, 586};
// The picture manager drops addresses this short without a word.
constexpr std::size_t kShortestUrl = 4;
}

QXNoticeUpdate::QXNoticeUpdate() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXNoticeUpdate");
    engine::Node* holder = find("Node_caijian");
    engine::Node* box = find("Sprite_box");
    if (holder && box) {
        // The box leaves the scene to become the stencil; this reference keeps it from being freed
        // between the two parents. Content then shows only where the box is not fully transparent.
        engine::RefPtr<engine::Node> stencil(box);
        box->removeFromParent();
        auto clip = engine::ClippingNode::create();
        clip->setAlphaThreshold(0.001f);
        clip->setInverted(false);
        clip->setContentSize(box->getContentSize());
        clip->setPosition(engine::Vec2(0, 0));
        stencil->setPosition(engine::Vec2(0, 0));
        clip->setStencil(stencil.get());
        holder->addChild(clip.get());
        clip_ = clip;
    }
    hall::onClick(find("Button_Exit"), [this] {
        hall::buttonSound();
        hideAll();
    });
    hall::onClick(find("Button_Exit_0"), [] {});
    const char* names[3] = {"Button_jingcai", "Button_xitong", "Button_mianze"};
    for (int i = 0; i < 3; ++i) {
        tabs_[size_t(i)] = find<engine::ui::Button>(names[i]);
        hall::onClick(tabs_[size_t(i)], [this, i] {
            ShowUpdateImage(i);
            setButton(i);
        });
    }
    setVisible(false);
}

QXNoticeUpdate::~QXNoticeUpdate()
{
    *alive_ = false;
    // The callback captures this object, so a pending request is withdrawn. Asking hasInstance
    // first avoids creating the web service just to cancel.
    if (request_ && QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
}

void QXNoticeUpdate::button_showNotice()
{
    TestUpdateUrl();
    setButton(0);
    setVisible(true);
}

void QXNoticeUpdate::TestUpdateUrl()
{
    // An earlier request is dropped so that only the latest one answers.
    if (request_) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    request_ = QX::TWWebReq::instance()->sendRequestDocumentUrl(
        QX::WebSettings::url(kPath),
        [this](rapidjson::Document* d) {
            // Zero means nothing is pending; it is set first so that a finished request is not
            // cancelled later.
            request_ = 0;
            UpdateGongGao(d);
        },
        nullptr, "type=gList");
}

void QXNoticeUpdate::UpdateGongGao(const rapidjson::Document* document)
{
    // A null or unusable document leaves the slots as they were, and the first tab is drawn from
    // those values.
    ReadJson(document);
    ShowUpdateImage(0);
}

void QXNoticeUpdate::ReadJson(const rapidjson::Document* document)
{
    if (!document || !document->IsObject()) return;
    auto* json = QX::JsonHelper::getInstance();
    const rapidjson::Value& list = json->getSubDictionary_json(*document, "List");
    for (int i = 0; i < 3; ++i) {
        // Reading stops at the first missing entry: a list of two fills slots 0 and 1 and leaves
        // slot 2 alone. A member missing from an entry likewise keeps its earlier value.
        if (!json->checkObjectExist_json(list, i)) break;
        const rapidjson::Value& e = list[rapidjson::SizeType(i)];
        Slot& s = slots_[size_t(i)];
        // Each member is read with its own type; another type counts as that type's default.
        if (json->checkObjectExist_json(e, "id")) s.id = std::to_string(json->getIntValue_json(e, "id"));
        if (json->checkObjectExist_json(e, "AdImage")) s.url = json->getStringValue_json(e, "AdImage");
        if (json->checkObjectExist_json(e, "IsDisplay")) s.display = json->getBooleanValue_json(e, "IsDisplay");
    }
}

std::string QXNoticeUpdate::pictureName(const std::string& url)
{
    // The part after the last slash, without its last extension: "pics/a.b.png" gives "a.b", and
    // "pics/" gives an empty name.
    std::string last = url.substr(url.rfind('/') == std::string::npos ? 0 : url.rfind('/') + 1);
    const size_t dot = last.rfind('.');
    return dot == std::string::npos ? last : last.substr(0, dot);
}

// True while no value is stored; downPicCallBack then opens the panel by itself once a picture is
// ready.
bool QXNoticeUpdate::IsUpdateNotice() const { return engine::SettingsStore::instance().getString("NoticeVision", "").empty(); }

void QXNoticeUpdate::setButton(int tab)
{
    for (int i = 0; i < 3; ++i) {
        if (!tabs_[size_t(i)]) continue;
        // The chosen tab is the one that cannot be pressed: for tab 1, buttons 0 and 2 stay
        // active.
        tabs_[size_t(i)]->setEnabled(i != tab);
        tabs_[size_t(i)]->setBright(i != tab);
    }
}

void QXNoticeUpdate::removeImageView()
{
    // The image is detached before its list goes, and image_ still holds it for the next list.
    if (image_) image_->removeFromParent();
    if (list_) list_->removeFromParent();
    list_.reset();
}

void QXNoticeUpdate::newList(bool bounce)
{
    removeImageView();
    list_ = ListView::create();
    list_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    list_->setPosition(engine::Vec2(0, 0));
    list_->setContentSize(kListSize);
    list_->setScrollBarEnabled(false);
    if (bounce) list_->setBounceEnabled(true);
    // The list is centred on the clip's origin. Without a clip it exists but is not attached to
    // anything.
    if (clip_) clip_->addChild(list_.get(), 2);
}

void QXNoticeUpdate::ShowUpdateImage(int tab)
{
    if (tab < 0 || tab > 2) return;
    newList(false);
    const Slot& s = slots_[size_t(tab)];
    shownName_ = pictureName(s.url);
    const std::string path = utility::getPicPathByName(shownName_, ".png");
    // An empty name is ruled out first, since the path made from it would name no picture.
    if (!shownName_.empty() && engine::FileUtils::instance().isFileExist(path)) {
        downPicCallBack(1, shownName_, false);
    } else if (s.url.size() <= kShortestUrl) {
        // No download of such an address ever answers: the tab is empty rather than loading for ever.
        downPicCallBack(0, shownName_, false);
    } else {
        auto holder = engine::ui::Layout::create();
        holder->setContentSize(kListSize);
        auto text = engine::ui::Text::create(ScriptData::Instance()->getString("loading"), "font/fangzhengjian.ttf", 50);
        text->setTextColor(engine::Color4B(0, 0, 0, 255));
        text->setPosition(engine::Vec2(kListSize.width / 2, kListSize.height / 2));
        holder->addChild(text.get());
        list_->pushBackCustomItem(holder.get());
        {
            // The download may answer after the panel is gone, so the flag is tested before any
            // member is used. The name is copied because shownName_ changes with the next tab.
            std::weak_ptr<bool> alive = alive_;
            const std::string name = shownName_;
            QX::ImagicDownManager::GetInstance()->DownImage(s.url, name, QX::DownLoadNamed, [this, alive, name](int code) {
                if (!alive.expired() && *alive.lock()) downPicCallBack(code, name, true);
            }, false);
        }
    }
    // Set last, because downPicCallBack may have replaced the list made at the top.
    if (list_) list_->setVisible(s.display);
}

void QXNoticeUpdate::downPicCallBack(int code, const std::string& name, bool afterDownload)
{
    // Read before newList discards the old list, so a picture that arrives late keeps the
    // visibility chosen for its tab. On the direct path ShowUpdateImage sets it after the return.
    const bool shown = list_ && list_->isVisible();
    newList(true);
    if (afterDownload) list_->setVisible(shown);
    if (!image_) {
        image_ = engine::ui::ImageView::create();
        image_->setName("m_imageView");
    }
    // On failure the new, empty list stays, which also removes the loading text.
    if (code != 1) return;
    utility::refreshPic(image_.get(), 1, name);
    // The scroll area takes the picture's size, so it must follow the refresh that loads the
    // picture.
    list_->setInnerContainerSize(image_->getContentSize());
    auto insert = [this, name]() {
        if (!list_ || !image_) return;
        // A node can have only one parent, so the reused image is taken off any former one before
        // it goes in.
        image_->removeFromParent();
        list_->insertCustomItem(image_.get(), 0);
        list_->jumpToTop();
    };
    if (!afterDownload) {
        insert();
        if (IsUpdateNotice()) setVisible(true);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    // After a download the insertion waits 0.1 seconds, and the picture is read again if its file
    // is there by then. The panel opens by itself only if that file exists.
    scheduleOnce([this, alive, insert, name](float) {
        if (alive.expired() || !*alive.lock()) return;
        if (engine::FileUtils::instance().isFileExist(utility::getPicPathByName(name, ".png"))) utility::refreshPic(image_.get(), 1, name);
        insert();
        if (IsUpdateNotice() && engine::FileUtils::instance().isFileExist(utility::getPicPathByName(name, ".png"))) setVisible(true);
    }, "QXNoticeUpdate.insert", 0.1f);
}

void QXNoticeUpdate::hideAll()
{
    QX::ScenePanel::hideAll();
    removeImageView();
    // Dropping the image view here means the next downPicCallBack creates a new one.
    image_.reset();
}
