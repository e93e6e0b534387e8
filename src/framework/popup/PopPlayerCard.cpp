/*
 * Loads a player card from its scene file, wires its buttons and keeps the shown player's data in
 * members that the click handlers read when clicked. Showing a card closes the previous one,
 * stores the new player and then requests the head picture through ImagicDownManager. The answer
 * comes back through a callback that repaints the seat's head and, if it still shows the same
 * player and URL, the card. Closing drops the card node together with the raw pointer to its kick
 * button.
 */
#include "framework/popup/PopPlayerCard.h"

#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/picture/ImagicDownManager.h"
#include "framework/scene/GameBase.h"
#include "framework/screen/PopScence.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/util/PictureName.h"
#include "kit/util/TextUtil.h"

using engine::Node;
using engine::SceneLookups;
namespace ui = engine::ui;

namespace QX {

namespace {

// A null root gives null, so callers test only the result.
template <class T>
T* find(Node* root, const std::string& name)
{
    return root ? SceneLookups::descendant<T>(root, name) : nullptr;
}

void setText(Node* root, const std::string& name, const std::string& text)
{
    if (auto* t = find<ui::Text>(root, name)) t->setString(text);
}

}  // namespace

// Leaves userId_, headUrl_ and seatHead_ as they were, so card_ rather than userId_ tells whether
// a card is up.
void PopPlayerCard::HideAll()
{
    if (PopScence::hasInstance()) PopScence::Instance()->HideAll();
    if (card_) card_->removeFromParent();
    card_.reset();
    kick_ = nullptr;
}

// Unlike HideAll, also forgets the player, but leaves the confirm box alone.
void PopPlayerCard::removePlayerInfoCab()
{
    if (card_) card_->removeFromParent();
    card_.reset();
    kick_ = nullptr;
    userId_ = 0;
    diamonds_ = 0;
    headUrl_.clear();
    seatHead_ = nullptr;
}

// Has an effect only while a card with a kick button is open; showIPInfo does not remember an
// earlier call.
void PopPlayerCard::ShowOrHideBtnTiRen(bool show)
{
    if (kick_) kick_->setVisible(show);
}

void PopPlayerCard::showIPInfo(bool isSelf, const std::string& nickname, uint32_t userId, int32_t diamonds,
                               const std::string& headUrl, Node* seatHeadNode)
{
    // Must come before the load, because it resets card_ and kick_.
    HideAll();
    seatHead_ = seatHeadNode;
    card_ = engine::SceneReader::instance().load(kCardFile);
    card_->setPosition(640, 360);
    // Starts at nothing and grows to full size over kPopIn, 0.2 s.
    card_->setScale(0);
    addChild(card_.get(), kCardZ);
    card_->runAction(engine::ScaleTo::create(kPopIn, 1));

    // Button names count from 1 and types from 0: Button_1 sends type 0 and Button_7 type 6.
    if (Node* list = find<Node>(card_.get(), "ListView_jiaohu"))
        for (int t = 0; t < kInteractions; ++t)
            if (auto* b = find<ui::Widget>(list, "Button_" + std::to_string(t + 1)))
                b->addClickEventListener([this, t](engine::Ref*) { interact(t); });
    if (Node* forbid = find<Node>(card_.get(), "Panel_forbid")) forbid->setVisible(forbid_);
    if (auto* close = find<ui::Widget>(card_.get(), "Panel_1"))
        close->addClickEventListener([this](engine::Ref*) { removePlayerInfoCab(); });
    if (auto* kick = find<ui::Widget>(card_.get(), "Button_tiren")) {
        kick_ = kick;
        kick->addClickEventListener([this](engine::Ref*) {
            // The message goes out before the card is removed, since removal sets userId_ to 0.
            if (scene_) scene_->sendMessageToUserLeave(int(userId_));
            removePlayerInfoCab();
        });
    }
    if (auto* again = find<ui::Widget>(card_.get(), "download_head"))
        again->addClickEventListener([this](engine::Ref*) {
            if (scene_) scene_->SendUserInfo(int(userId_));
            // Copies keep the request and its callback on this player even if the members change
            // meanwhile.
            const uint32_t id = userId_;
            const std::string url = headUrl_;
            ImagicDownManager::GetInstance()->reDown(url, int(id), DownLoadHead, headCallback(url, id), true);
        });

    // Set before requestHead, which reads these members together with seatHead_.
    isSelf_ = isSelf;
    userId_ = userId;
    diamonds_ = diamonds;
    headUrl_ = headUrl;
    // No URL yet: the user information brings it to the table, which opens the card again.
    if (headUrl.empty() && scene_) scene_->SendUserInfo(int(userId));

    setText(card_.get(), "PopName", utility::TruncationName(nickname, 10, 6));
    setText(card_.get(), "PopID", std::to_string(userId));
    setText(card_.get(), "PopZuanshi", isSelf ? std::to_string(diamonds) : "******");
    requestHead();
}

// The download may settle after the card, or the table with its seat, is gone: the callback holds the
// seat head and reaches the card through its instance.
std::function<void(int)> PopPlayerCard::headCallback(const std::string& url, uint32_t userId)
{
    engine::RefPtr<Node> head(seatHead_);
    return [url, userId, head](int code) {
        if (PopPlayerCard::hasInstance())
            PopPlayerCard::Instance()->redownLoadCallBack(code, url, userId, head.get());
        else if (head)
            utility::refreshPic(head.get(), code, utility::getPicNameById(url, userId));
    };
}

// An empty URL requests nothing.
void PopPlayerCard::requestHead()
{
    if (headUrl_.empty()) return;
    const uint32_t id = userId_;
    const std::string url = headUrl_;
    ImagicDownManager::GetInstance()->addHeadImage(url, int(id), DownLoadHead, headCallback(url, id), true);
}

// The seat is repainted whenever there is a node, the card only for a matching player and URL. If
// user 7's card gives way to user 9's before the reply, 7's seat is updated and 9's card is left
// alone.
void PopPlayerCard::redownLoadCallBack(int code, const std::string& url, uint32_t userId, Node* node)
{
    const std::string name = utility::getPicNameById(url, userId);
    if (node) utility::refreshPic(node, code, name);
    // card_ is tested first because HideAll leaves the user id and URL in place without a card.
    if (card_ && userId == userId_ && url == headUrl_)
        if (Node* head = find<Node>(card_.get(), "HeadImagic")) utility::refreshPic(head, code, name);
}

void PopPlayerCard::interact(int type)
{
    if (type < 0 || type >= kInteractions) return;
    // Only hidden, not removed: userId_ is still needed below as the target.
    if (card_) card_->setVisible(false);
    if (!scene_) return;
    CMD_SEND_GF_UserExpression e{};
    e.wExpression = uint16_t(type);
    if (!isSelf_) {
        e.dwTargetUserID = userId_;
        scene_->SendUserExpression(e);
        return;
    }
    // From the own card one message goes out per id, with the same expression and only the target
    // changed; an empty list sends nothing.
    for (uint32_t id : others_) {
        e.dwTargetUserID = id;
        scene_->SendUserExpression(e);
    }
}

}  // namespace QX
