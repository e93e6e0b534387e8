/*
 * Builds the strip's clipped frame, fills it with the built-in pictures and then works in those
 * the web service announces. TestUpdateUrl is the entry: it sets up the page view and its timer at
 * once, then sends the request, whose reply runs through AdvReadJson into ids_ and urls_ and
 * through UpdataImage into cached_. UpdateRoll, driven by the timer, reads cached_ and falls back
 * to built-in pictures, so the strip turns whether or not a reply or download arrives. ShowNode
 * only makes the strip visible and does not start the timer.
 */
#include "hall/RollAdvertisement.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/services/FileUtils.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "hall/HallPanelKit.h"
#include "hall/QXApplyAgent.h"
#include "kit/util/PictureName.h"

using engine::SceneLookups;
using engine::ui::PageView;

// A plain pointer that owns nothing: whoever holds the result of create keeps the strip alive.
RollAdvertisement* RollAdvertisement::instance_ = nullptr;

namespace {
// Names the timer, so that stopRoll cancels exactly what startRoll scheduled.
constexpr const char* kRollKey = "RollAdvertisement.roll";
}

engine::RefPtr<RollAdvertisement> RollAdvertisement::create() { return engine::RefPtr<RollAdvertisement>::adopt(new RollAdvertisement()); }

RollAdvertisement::RollAdvertisement()
{
    instance_ = this;
    setName("RollAdvertisement");
    root_ = engine::SceneReader::instance().load(kSceneFile);
    // Without the scene the clip node is never made, which is why later methods test root_ and
    // clip_ before use.
    if (!root_) return;
    engine::Node* bg = SceneLookups::child(root_.get(), "leftRoll_bg");
    engine::Node* touch = SceneLookups::descendant(bg, "Image_2");
    engine::Node* holder = SceneLookups::descendant(bg, "Node_caijian");
    // Held by a counted reference because removeFromParent below drops the parent's; the sprite
    // must survive until it becomes the stencil.
    engine::RefPtr<engine::Node> box(SceneLookups::descendant(bg, "Sprite_box"));
    clip_ = engine::ClippingNode::create();
    clip_->setPosition(engine::Vec2(0, 0));
    // Stencil pixels with an alpha above this tiny threshold count, so the sprite's visible shape,
    // not its full rectangle, bounds the pages.
    clip_->setAlphaThreshold(0.001f);
    if (box) {
        clip_->setContentSize(box->getContentSize());
        box->removeFromParent();
        clip_->setStencil(box.get());
        box->setPosition(engine::Vec2(0, 0));
    }
    clip_->setInverted(false);
    if (holder) holder->addChild(clip_.get(), 2);
    root_->setVisible(false);
    addChild(root_.get());
    hall::onClick(touch, [] { QXApplyAgent::Instance()->button_showAgent(); });
}

RollAdvertisement::~RollAdvertisement()
{
    *alive_ = false;
    // The pending reply captures a bare this, so it is cancelled here; a request_ of 0 means none
    // is pending.
    if (request_ && QX::TWWebReq::hasInstance()) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    // A strip created later may already have taken the pointer over; only the current one clears
    // it.
    if (instance_ == this) instance_ = nullptr;
}

std::string RollAdvertisement::builtInPicture(int n) { return "platform_home/LeftRoll/dailiImage" + std::to_string(n) + ".png"; }

void RollAdvertisement::ShowNode()
{
    if (root_) root_->setVisible(true);
}

void RollAdvertisement::startRoll() { schedule([this](float dt) { UpdateRoll(dt); }, kRollKey, 1.0f); }

void RollAdvertisement::stopRoll() { unschedule(kRollKey); }

// Needs pages_ to exist. The page has the same size as the view, 360 by 477, so one picture fills
// it.
void RollAdvertisement::appendPage(const std::string& picture)
{
    auto page = engine::ui::Layout::create();
    page->setContentSize(engine::Size(360, 477));
    page->setBackGroundImage(picture);
    pages_->addPage(page.get());
}

void RollAdvertisement::AddUpdataPageView()
{
    // A repeated call takes the old view out of the clip node first, or two views would lie on top
    // of each other.
    if (pages_) {
        pages_->removeAllPages();
        pages_->removeFromParent();
    }
    pages_ = PageView::create();
    pages_->setContentSize(engine::Size(360, 477));
    pages_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    pages_->setPosition(engine::Vec2(0, 0));
    for (int i = 0; i < kBuiltIn; ++i) appendPage(builtInPicture(i));
    // Starts on the middle of the three pages, leaving one on either side.
    pages_->setCurrentPageIndex(1);
    if (clip_) clip_->addChild(pages_.get(), 2);
    startRoll();
}

void RollAdvertisement::TestUpdateUrl()
{
    AddUpdataPageView();
    // Drops an earlier request still under way, so only the newest reply is read.
    if (request_) QX::TWWebReq::instance()->deleteDecumentCallBack(request_);
    request_ = QX::TWWebReq::instance()->sendRequestDocument(QX::WebSettings::url(kPath), [this](rapidjson::Document* d) {
        // Cleared first, so the destructor does not cancel a request that has already answered.
        request_ = 0;
        UpdateGuanggao(d);
    });
}

void RollAdvertisement::UpdateGuanggao(const rapidjson::Document* document)
{
    AdvReadJson(document);
    UpdataImage();
}

void RollAdvertisement::AdvReadJson(const rapidjson::Document* document)
{
    // The old lists go before the reply is checked, so a null or malformed one leaves both empty
    // and UpdataImage finds nothing to load.
    ids_.clear();
    urls_.clear();
    if (!document || !document->IsObject() || !document->HasMember("msgarray")) return;
    const rapidjson::Value& list = (*document)["msgarray"];
    if (!list.IsArray()) return;
    count_ = int(list.Size());
    for (const auto& e : list.GetArray()) {
        // Both lists grow together: the same index gives an entry's id and its picture's address.
        ids_.push_back(QX::TWWebReq::getDataValueStr(e, "ID"));
        urls_.push_back(QX::TWWebReq::getDataValueStr(e, "msg"));
    }
}

void RollAdvertisement::UpdataImage()
{
    // Pictures already on disk are added during the loop, downloaded ones as they arrive. The
    // order of cached_ is therefore that of availability, not that of ids_.
    cached_.clear();
    if (ids_.size() != urls_.size()) return;
    for (size_t i = 0; i < ids_.size(); ++i) {
        const std::string name = pictureName(ids_[i]);
        lastName_ = name;
        const std::string path = utility::getPicPathByName(name, ".png");
        if (!path.empty() && engine::FileUtils::instance().isFileExist(path)) {
            cached_.push_back(path);
            continue;
        }
        // Downloads are not cancelled in the destructor. The weak pointer tells the callback
        // whether the strip still exists before it touches this.
        std::weak_ptr<bool> alive = alive_;
        QX::ImagicDownManager::GetInstance()->DownImage(urls_[i], name, QX::DownLoadNamed, [this, alive, name](int code) {
            if (!alive.expired() && *alive.lock()) downPicCallBack(code, name, true);
        }, false);
    }
}

void RollAdvertisement::downPicCallBack(int code, const std::string& name, bool add)
{
    // Only a picture that arrived becomes a page: a failed download has no file to show.
    if (!add || code != QX::ImagicDownManager::kAvailable) return;
    const std::string path = utility::getPicPathByName(name, ".png");
    if (!path.empty()) cached_.push_back(path);
}

void RollAdvertisement::UpdateRoll(float)
{
    if (!pages_) return;
    // The timer fires each second and every second call acts: the first raises ticks_ to 1 and
    // returns, the next reaches 2 and resets it.
    if (++ticks_ <= 1) return;
    ticks_ = 0;
    // On page 0 this step only scrolls on to page 1; pages are exchanged in a step that finds
    // another page current.
    if (pages_->getCurrentPageIndex() == 0) {
        pages_->scrollToPage(1);
        return;
    }
    const int n = next_;
    // Dropping the first page and appending one keeps the number of pages constant. With count_ =
    // 5, n runs from 0 to 4 here; if cached_ holds two paths, n = 4 borrows built-in picture 4 % 3
    // = 1.
    if (n < count_) {
        pages_->removePageAtIndex(0);
        // Entries beyond the built-in three have no picture of their own to stand in: they borrow one.
        appendPage(cached_.size() > size_t(n) ? cached_[size_t(n)] : builtInPicture(n % kBuiltIn));
        ++next_;
    } else if (n > kBuiltIn - 1) {
        next_ = 0;
    } else {
        pages_->removePageAtIndex(0);
        appendPage(builtInPicture(n));
        ++next_;
    }
}

std::vector<std::string> RollAdvertisement::pagePictures() const
{
    std::vector<std::string> out;
    // Empty until AddUpdataPageView has made the view.
    if (!pages_) return out;
    for (const auto& p : pages_->getPages())
        if (auto* l = dynamic_cast<engine::ui::Layout*>(p.get())) out.push_back(l->getBackGroundImageFile());
    return out;
}

// The page view keeps its pages; the timer runs again only after startRoll or AddUpdataPageView.
void RollAdvertisement::HideAll()
{
    if (root_) root_->setVisible(false);
    stopRoll();
    ids_.clear();
    urls_.clear();
    cached_.clear();
}
