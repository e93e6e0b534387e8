/*
 * Fills the panel with the account's data at each opening, animates it in and out, and refreshes
 * the head picture. The constructor wires the buttons and leaves the panel hidden; the hall's head
 * button or EnterScence leads to button_showInfo, which requests the picture, writes the texts,
 * starts the scale-in and ends with ShowGPS. Closing shrinks the scene root first and calls
 * hideAll only when that has finished. Both picture requests end in downPicCallBack, which serves
 * the hall as well as this panel.
 */
#include "hall/QXUserInfo.h"

#include <memory>

#include "engine/core/EaseActions.h"
#include "engine/core/InstantActions.h"
#include "engine/core/IntervalActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/account/UserInfo.h"
#include "framework/log/QXLog.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/screen/HallNavigator.h"
#include "framework/wechat/MissionGaode.h"
#include "kit/sound/SoundFun.h"
#include "hall/QXHomeScence.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/ui/WidgetManager.h"
#include "kit/util/PictureName.h"
#include "kit/util/ScriptData.h"
#include "kit/util/TextUtil.h"

using engine::SceneLookups;
using engine::ui::Text;

namespace {

// A null node, or one that is not a Text, is passed over silently, so callers hand in look-up
// results unchecked.
void setText(engine::Node* n, const std::string& s)
{
    if (auto* t = dynamic_cast<Text*>(n)) t->setString(s);
}

// Touch is switched on explicitly so that plain pictures can serve as buttons too; a node that is
// not a widget stays without a handler.
void onClick(engine::Node* n, std::function<void()> fn)
{
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
    }
}

}  // namespace

QXUserInfo::QXUserInfo() : QX::ScenePanel(kSceneFile, true)
{
    setName("QXUserInfo");
    // The callback is registered by button name and captures a bare this, so the destructor has to
    // remove it again.
    WidgetManager::Instance()->addButtonCallback("Button_HomeHead",
                                                 [this](engine::Ref*, const engine::SceneUserInfo*) { button_showInfo(); });
    exit_ = find("Button_Exit");
    onClick(find("Button_Exit1"), [this] {
        SoundFun::Instance()->playButtonEffect();
        close();
    });
    onClick(find("Button_Chongzhi"), [] {
        SoundFun::Instance()->playButtonEffect();
        QX::HallNavigator::get().open(QX::HallNavigator::Panel::TopUpDiamonds);
    });
    onClick(find("Button_tuijian"), [] {
        SoundFun::Instance()->playButtonEffect();
        QX::HallNavigator::get().open(QX::HallNavigator::Panel::ShareCard);
    });
    onClick(find("download_head"), [this] {
        if (QXHomeScence::hasInstance()) QXHomeScence::Instance()->refresHead(1);
        const std::string url = UserInfo::Instance()->getHeadHttp();
        const int id = int(UserInfo::Instance()->getUserID());
        // The callback holds a reference, so the panel stays alive until the download has
        // answered. The address and id are captured as well: the picture's file name must match
        // the request, even if the account data changes meanwhile.
        engine::RefPtr<engine::Node> self(this);
        QX::ImagicDownManager::GetInstance()->reDown(url, id, QX::DownLoadHead, [self, url, id](int code) {
            auto* me = static_cast<QXUserInfo*>(self.get());
            me->downPicCallBack(code, url, id, me->find("Image_Head"));
        }, true);
    });
    setVisible(false);
}

QXUserInfo::~QXUserInfo()
{
    if (WidgetManager::hasInstance()) WidgetManager::Instance()->removeButtonCallback("Button_HomeHead");
}

// Safe to call while a close is still running: the old animation is stopped before the new one
// starts.
void QXUserInfo::button_showInfo()
{
    MissionGaode::Instance()->startGetlocation();
    UserInfo* user = UserInfo::Instance();
    const std::string url = user->getHeadHttp();
    const int id = int(user->getUserID());
    engine::RefPtr<engine::Node> self(this);
    QX::ImagicDownManager::GetInstance()->addHeadImage(url, id, QX::DownLoadHead, [self, url, id](int code) {
        auto* me = static_cast<QXUserInfo*>(self.get());
        me->downPicCallBack(code, url, id, me->find("Image_Head"));
    }, true);

    engine::Node* texts = find("Panel_Text");
    setText(SceneLookups::descendant(texts, "Text_Name"), utility::TruncationName(user->getUserNicName(), 10, 10));
    setText(SceneLookups::descendant(texts, "Text_ID"), std::to_string(id));
    // The account's diamonds are 64-bit, as the hall shows them.
    setText(SceneLookups::descendant(texts, "Text_Money"), std::to_string(int64_t(user->getUserInsure())));
    setText(SceneLookups::descendant(texts, "Text_jifen"), std::to_string(user->getExperience()));
    const uint32_t referrer = user->getUserDwSpreaderID();
    // A referrer id of 0 means none: the line then shows a scripted text instead of a number. With
    // a referrer, the button to the ShareCard panel is hidden.
    if (referrer != 0) {
        setText(SceneLookups::descendant(texts, "Text_tuijan"), std::to_string(referrer));
        if (auto* b = find("Button_tuijian")) b->setVisible(false);
    } else {
        setText(SceneLookups::descendant(texts, "Text_tuijan"), ScriptData::Instance()->getString("UserInfoSpreadID"));
    }
    if (exit_) exit_->setVisible(true);
    setVisible(true);
    if (engine::Node* root = sceneRoot()) {
        // Stops a shrink left over from close; otherwise its final step would hide the panel just
        // opened.
        root->stopAllActions();
        root->setVisible(true);
        // The elastic ease starts from nothing and swings past full size before it settles at 1
        // after 0.7 seconds.
        root->setScale(0);
        root->runAction(engine::EaseElasticOut::create(engine::ScaleTo::create(0.7f, 1.0f)));
    }
    ShowGPS();
}

void QXUserInfo::close()
{
    if (exit_) exit_->setVisible(false);
    SetGPSAddress("");
    engine::Node* root = sceneRoot();
    // Without a scene root there is nothing to animate, so the panel hides at once.
    if (!root) return hideAll();
    root->stopAllActions();
    engine::RefPtr<engine::Node> self(this);
    // Hiding comes last in the sequence, after the 0.3 second shrink; done earlier, the shrink
    // would not be seen.
    root->runAction(engine::Sequence::create(engine::ScaleTo::create(0.3f, 0.0f), engine::CallFunc::create([self] {
        QX::QXLog::logInfo("HideLayoutScaleSmall");
        static_cast<QXUserInfo*>(self.get())->hideAll();
    })));
}

void QXUserInfo::hideAll()
{
    // Also the last step of close, which leaves the root at scale 0. Setting it back to 1 keeps
    // the panel from being invisibly small if it is shown without the opening animation.
    QX::ScenePanel::hideAll();
    if (engine::Node* root = sceneRoot()) {
        root->stopAllActions();
        root->setScale(1.0f);
    }
}

void QXUserInfo::downPicCallBack(int code, const std::string& url, int userId, engine::Node* node)
{
    // The hall hears of every result code, but only if it exists; a null node skips just the
    // panel's own picture.
    if (QXHomeScence::hasInstance()) QXHomeScence::Instance()->refresHead(code);
    if (node) utility::refreshPic(node, code, utility::getPicNameById(url, userId));
}

void QXUserInfo::ShowGPS()
{
    engine::Node* panel = find("Panel_GPS");
    gps_ = panel ? SceneLookups::descendant<Text>(panel, "Text_GPS") : nullptr;
    if (!gps_) return;
    const std::string where = UserInfo::Instance()->getUserGPS();
    // The text must be set before the width is read below, as the scroll distance depends on it.
    gps_->setString(where.empty() ? ScriptData::Instance()->getString("GPSUpdateUser") : where);
    const float W = panel->getContentSize().width;
    const float w = gps_->getContentSize().width;
    const float y = gps_->getPositionY();
    gps_->setPosition(engine::Vec2(W, y));
    // Each opening comes through here, so the previous endless scroll is stopped before another is
    // added.
    gps_->stopAllActions();
    gps_->setVisible(true);
    // Each round jumps to W - 10 in no time, then glides to -w in 10 seconds. With W = 400 and w =
    // 150 that is from 390 to -150, 540 units at 54 a second; a longer text moves faster.
    gps_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(0.0f, engine::Vec2(W - 10, y)), engine::MoveTo::create(10.0f, engine::Vec2(-w, y)))));
}

void QXUserInfo::SetGPSAddress(const std::string& text)
{
    // Before the first ShowGPS the text node is not known yet, so ShowGPS is run to find it. After
    // that only the string changes and the running scroll goes on.
    if (!gps_) ShowGPS();
    if (gps_) gps_->setString(text);
}
