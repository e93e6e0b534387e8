/*
 * Fetches the announced version from the web service, compares it with the app's own, and raises a
 * picture panel over the scene when they differ. A request leads to onVersionReply, which stores
 * the reply's fields and hands over to ShowUpdateImage; that either reports false to the callback
 * or lays out the panel, claims touches and reports true. The award request is a separate path,
 * taken only while no update is due, and depends on the version stored by the earlier reply.
 */
#include "hall/QXUpdateVersions.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ListView.h"
#include "framework/account/UserInfo.h"
#include "framework/device/JniFun.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/screen/NoticeMsg.h"
#include "framework/web/JsonHelper.h"
#include "framework/web/TWWebReq.h"
#include "framework/web/WebSettings.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

using engine::SceneLookups;
using engine::ui::Button;
using engine::ui::ImageView;
using engine::ui::ListView;

namespace {
std::string text(const rapidjson::Value& doc, const char* key)
{
    return QX::JsonHelper::getInstance()->getStringValue_json(doc, key);
}
}  // namespace

QXUpdateVersions::QXUpdateVersions() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXUpdateVersions");
    setVisible(false);
    engine::Node* root = sceneRoot();
    list_ = SceneLookups::descendant<ListView>(root, "ListView_list");
    update_ = SceneLookups::descendant<Button>(root, "Button_Update");
    notYes_ = SceneLookups::descendant<Button>(root, "Button_Update_notyes");
    if (list_) list_->setScrollBarEnabled(false);
    if (update_) update_->addClickEventListener([this](engine::Ref*) { Button_Update(); });
    if (notYes_) notYes_->addClickEventListener([this](engine::Ref*) { hideAll(); });
}

// The touch listener's handler holds this panel's pointer, so it must be unregistered before the
// panel is gone.
QXUpdateVersions::~QXUpdateVersions() { claimTouches(false); }

void QXUpdateVersions::LoadingUrl()
{
    // Drops an earlier callback, so it is not told the outcome of this request.
    callback_ = nullptr;
    std::string url = QX::WebSettings::url(kVersionPath);
    QX::QXLog::logInfo("QXUpdateVersions::LoadingUrl===YES==%s===", url.c_str());
    QX::TWWebReq::instance()->sendRequestDocument(url, [this](rapidjson::Document* d) { onVersionReply(d); });
}

void QXUpdateVersions::onVersionReply(const rapidjson::Value* document)
{
    QX::QXLog::logInfo("QXUpdateVersions::ReadJson begin");
    // Cleared before parsing, so a failed or malformed reply leaves no announced version; the
    // comparison then finds no update and the callback gets false.
    version_.clear();
    if (document && document->IsObject()) {
        version_ = text(*document, "version");
        auto* json = QX::JsonHelper::getInstance();
        // The others keep the previous reply's value when absent.
        if (json->checkObjectExist_json(*document, "images")) images_ = text(*document, "images");
        if (json->checkObjectExist_json(*document, "Download")) download_ = text(*document, "Download");
        if (json->checkObjectExist_json(*document, "status")) status_ = text(*document, "status");
    }
    QX::QXLog::logInfo("QXUpdateVersions::ReadJson end");
    ShowUpdateImage();
}

// Compares everything after the first character, so "v1.2.0" and "V1.2.0" match while "v1.2.0" and
// "v1.3.0" differ. It tests for inequality, not order: an announced version lower than the app's
// also counts as an update. The empty check must come first, because substr(1) throws on an empty
// string.
bool QXUpdateVersions::versionsDiffer(const std::string& app, const std::string& announced)
{
    if (app.empty() || announced.empty()) return false;
    return app.substr(1) != announced.substr(1);
}

bool QXUpdateVersions::IsUpdateNotice() const { return versionsDiffer(QX::JniFun::getAppVersion(), version_); }

void QXUpdateVersions::ShowUpdateImage()
{
    QX::QXLog::logInfo("ShowUpdateImage begin");
    if (!IsUpdateNotice()) {
        if (callback_) callback_(false);
        return;
    }
    // Both branches set the button's position and visibility in full, so nothing lingers from an
    // earlier showing of the other kind. A forced update has no decline button.
    if (!isForeUpdate()) {
        if (update_) update_->setPositionX(kOptionalUpdateX);
        if (notYes_) notYes_->setVisible(true);
    } else {
        if (notYes_) notYes_->setVisible(false);
        if (update_) update_->setPositionX(0);
    }
    setVisible(true);
    claimTouches(true);

    if (list_) list_->removeAllItems();
    picture_ = ImageView::create();
    picture_->setName("images");
    // The version is part of the name, so pictures announced for different versions get different
    // names.
    pictureName_ = "QXUpdateVersions_" + version_;
    // The download handler holds its own reference and a copy of the name, so the image outlives a
    // cleared list and a later showing cannot change the name it checks.
    engine::RefPtr<ImageView> shown = picture_;
    std::string name = pictureName_;
    QX::ImagicDownManager::GetInstance()->DownImage(
        images_, pictureName_, QX::DownLoadNamed, [shown, name](int code) { utility::refreshPic(shown.get(), code, name); },
        true);
    picture_->setAnchorPoint({0.5f, 1.0f});
    if (list_) list_->insertCustomItem(picture_.get(), 0);
    if (callback_) callback_(true);
    QX::QXLog::logInfo("ShowUpdateImage end");
}

// Safe to repeat: a second claim returns while a listener is held, and a release without one does
// nothing.
void QXUpdateVersions::claimTouches(bool on)
{
    auto* e = engine::Engine::instance();
    if (on) {
        if (!e || swallow_) return;
        // Nothing below a shown update panel may be reached, forced or optional.
        swallow_ = engine::EventListenerTouchOneByOne::create();
        swallow_->setSwallowTouches(true);
        // Swallowing applies only to touches accepted here, so a hidden panel lets them through.
        swallow_->onTouchBegan = [this](engine::Touch*, engine::Event*) { return isVisible(); };
        e->eventDispatcher().addEventListenerWithSceneGraphPriority(swallow_, this);
    } else if (swallow_) {
        if (e) e->eventDispatcher().removeEventListener(swallow_.get());
        swallow_.reset();
    }
}

void QXUpdateVersions::hideAll()
{
    QX::ScenePanel::hideAll();
    claimTouches(false);
}

// Leaves the panel up, so a forced update still blocks the scene after the web view opens.
void QXUpdateVersions::Button_Update() { QX::JniFun::showWebView(download_.c_str()); }

void QXUpdateVersions::ContrastVersions()
{
    if (IsUpdateNotice()) return;
    std::string query = "/advert/version_list.aspx?version=" + QX::JniFun::getAppVersion() +
                        "&userid=" + std::to_string(UserInfo::Instance()->getUserID());
    std::string url = QX::WebSettings::url(query);
    QX::QXLog::logInfo("QXUpdateVersions::ContrastVersions %s", url.c_str());
    QX::TWWebReq::instance()->sendRequestDocument(url, [this](rapidjson::Document* d) { onAwardReply(d); });
}

void QXUpdateVersions::onAwardReply(const rapidjson::Value* document)
{
    QX::QXLog::logInfo("QXUpdateVersions::HttpAddCallBack begin");
    // A missing reply is read as a JSON null, so the lookups below need no branch of their own.
    const rapidjson::Value& doc = document ? *document : QX::JsonHelper::null();
    int status = utility::parseInt(text(doc, "status"));
    std::string score = text(doc, "Score");
    if (status == 1) {
        QX::QXLog::logInfo("==========gengxin=============YES");
        // The account is fetched again even when the reply has no score; only the tip depends on
        // it.
        UserInfo::Instance()->on_reqAccountInfo();
        if (!score.empty()) {
            // The score takes the place of "#" in the configured text: with a score of 50, "Got #"
            // is shown as "Got 50".
            std::string shown = utility::StringReplace(ScriptData::Instance()->getString("UpdateAward"), "#", score, false);
            QX::NoticeMsg::Instance()->showTipView(shown, 4);
        }
    }
    QX::QXLog::logInfo("QXUpdateVersions::HttpAddCallBack end");
}
