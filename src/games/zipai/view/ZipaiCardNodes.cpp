/*
 * Wraps the card nodes of the scene files in three node classes that pick the pictures for a card
 * byte and the current skin. The skin function is asked again at each update, so shown cards need
 * `refreshSkin` after a skin change. The middle and small cards remember which front and face they
 * last loaded and skip a repeat, while the large card loads on each update. Position and actions
 * go to the wrapped scene node `csb_`, which may hang elsewhere in the scene than the wrapper
 * itself.
 */
#include "games/zipai/view/ZipaiCardNodes.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "games/zipai/view/ZipaiPictures.h"

namespace PaoHuZi {

using engine::Node;
using engine::RefPtr;
using engine::SceneLookups;
using engine::Vec2;

namespace {

// Joins card and skin value into one number: card 5 with skin value 2 gives 5 + 512 = 517. A
// change of either one makes the key differ, and the face is loaded again.
int32_t faceKey(uint8_t card, const ZipaiCardRules::Skin& s) { return card | (s.value << 8); }

}  // namespace

// --- BigCardNode ---

RefPtr<BigCardNode> BigCardNode::create(SkinOf skin, Node* sceneNode, int column, int row)
{
    return engine::make<BigCardNode>(skin, sceneNode, Vec2{}, column, row);
}

RefPtr<BigCardNode> BigCardNode::create(SkinOf skin, Vec2 point, int column, int row)
{
    return engine::make<BigCardNode>(skin, nullptr, point, column, row);
}

BigCardNode::BigCardNode(SkinOf skin, Node* sceneNode, Vec2 point, int column, int row)
    : skin_(skin), column_(column), row_(row)
{
    // A given scene node stays under its own parent, and its place is taken as home before
    // anything moves it. Without one, the wrapper loads its own card file and adds it as a child.
    if (sceneNode) {
        csb_ = sceneNode;
        home_ = sceneNode->getPosition();
    } else {
        csb_ = engine::SceneReader::instance().load(kFile);
        home_ = point;
        csb_->setPosition(point);
        addChild(csb_.get());
    }
    front_ = SceneLookups::child(csb_.get(), "Image_bg");
    back_ = SceneLookups::child(csb_.get(), "Image_card_back");
    face_ = SceneLookups::child(csb_.get(), "Image_1");
    if (Node* mark = SceneLookups::child(csb_.get(), "chick")) mark->setVisible(false);
    updateSkinForeground();
    updateSkinBackground();
}

// An invalid byte is still stored and set as the tag, but the card is hidden and its pictures stay
// as they were. Setting the earlier card again under the same skin then loads nothing.
void BigCardNode::setCardValue(uint8_t card)
{
    card_ = card;
    // The scene node names the card it shows, for a lookup by node.
    csb_->setTag(card);
    const bool valid = ZipaiCardRules::IsValidCard(card);
    setVisible(valid);
    if (!valid) return;
    updateSkinForeground();
    updateSkinCardValue();
}

void BigCardNode::setCardPosition(Vec2 point) { csb_->setPosition(point); }

Vec2 BigCardNode::getCardPosition() const { return csb_ ? csb_->getPosition() : Vec2{}; }

void BigCardNode::resetCardPosition() { csb_->setPosition(home_); }

// Just the low eight bits are used: 255 stays opaque, while 256 would wrap to 0.
void BigCardNode::setChickAction(int opacity) { csb_->setOpacity(static_cast<uint8_t>(opacity & 0xFF)); }

void BigCardNode::runMyAction(RefPtr<engine::Action> action)
{
    if (action) csb_->runAction(action);
}

// Both nodes are set because a card of the table's scene is not a child of the wrapper and would
// not follow it.
void BigCardNode::setVisible(bool visible)
{
    Node::setVisible(visible);
    csb_->setVisible(visible);
}

bool BigCardNode::isCardVisible() const { return csb_->isVisible(); }

float BigCardNode::getContentHeight() const { return front_ ? front_->getContentSize().height : 0.0f; }

void BigCardNode::updateSkinForeground()
{
    const ZipaiCardRules::Skin s = skin_();
    if (!front_ || frontShown_ == s.foreground) return;
    // Noted before loading, so a missing picture is asked for once per skin change and not on each
    // redraw.
    frontShown_ = s.foreground;
    loadPicture(front_, ZipaiCardRules::getbigCardBgPath1(s));
}

void BigCardNode::updateSkinBackground()
{
    if (back_) loadPicture(back_, ZipaiCardRules::getbigCardBgPath2(skin_()));
}

void BigCardNode::updateSkinCardValue()
{
    if (!face_ || !ZipaiCardRules::IsValidCard(card_)) return;
    const ZipaiCardRules::Skin s = skin_();
    if (faceShown_ == faceKey(card_, s)) return;
    faceShown_ = faceKey(card_, s);
    loadPicture(face_, ZipaiCardRules::getCardPath(s, true, card_));
}

void BigCardNode::refreshSkin()
{
    updateSkinForeground();
    updateSkinBackground();
    updateSkinCardValue();
}

// --- BigBigCardNode ---

RefPtr<BigBigCardNode> BigBigCardNode::create(SkinOf skin, uint8_t card) { return engine::make<BigBigCardNode>(skin, card); }

BigBigCardNode::BigBigCardNode(SkinOf skin, uint8_t card) : skin_(skin), card_(0)
{
    csb_ = engine::SceneReader::instance().load(kFile);
    addChild(csb_.get());
    front_ = SceneLookups::child(csb_.get(), "Image_bg");
    highlight_ = SceneLookups::child(csb_.get(), "Image_chick_bg");
    back_ = SceneLookups::child(csb_.get(), "Image_card_back");
    faces_[0] = SceneLookups::child(csb_.get(), "Image_1");
    faces_[1] = SceneLookups::child(csb_.get(), "Image_2");
    updateSkinForeground();
    updateSkinBackground();
    setCardValue(card);
}

// An invalid byte hides the two faces and gives them tag 0, but leaves the front, the back and the
// node itself as they are.
void BigBigCardNode::setCardValue(uint8_t card)
{
    card_ = card;
    setTag(card);
    const bool valid = ZipaiCardRules::IsValidCard(card);
    for (Node* face : faces_)
        if (face) {
            face->setTag(valid ? card : 0);
            face->setVisible(valid);
        }
    // Has to follow the loop above, since the update loads nothing while a face is hidden.
    updateSkinCardValue();
}

void BigBigCardNode::setChick(bool own)
{
    if (highlight_) loadPicture(highlight_, own ? "GamePaoHuZi/images/bg_self.png" : "GamePaoHuZi/images/bg_other.png");
}

void BigBigCardNode::setCardPosition(Vec2 point) { csb_->setPosition(point); }

Vec2 BigBigCardNode::getCardPosition() const { return csb_->getPosition(); }

void BigBigCardNode::runMyAction(RefPtr<engine::Action> action)
{
    if (action) csb_->runAction(action);
}

void BigBigCardNode::updateSkinForeground()
{
    if (front_) loadPicture(front_, ZipaiCardRules::getbigbigCardBgPath1(skin_()));
}

void BigBigCardNode::updateSkinBackground()
{
    if (back_) loadPicture(back_, ZipaiCardRules::getbigbigCardBgPath2(skin_()));
}

void BigBigCardNode::updateSkinCardValue()
{
    if (!ZipaiCardRules::IsValidCard(card_)) return;
    // Both faces must exist and be visible; if one fails the test, neither is loaded.
    for (Node* face : faces_)
        if (!face || !face->isVisible()) return;
    for (Node* face : faces_) loadPicture(face, ZipaiCardRules::getCardPath(skin_(), true, card_));
}

void BigBigCardNode::refreshSkin()
{
    updateSkinForeground();
    updateSkinBackground();
    updateSkinCardValue();
}

// --- SmallCardNode ---

RefPtr<SmallCardNode> SmallCardNode::create(SkinOf skin, Node* sceneNode) { return engine::make<SmallCardNode>(skin, sceneNode); }

SmallCardNode::SmallCardNode(SkinOf skin, Node* sceneNode) : skin_(skin), csb_(sceneNode)
{
    front_ = SceneLookups::child(csb_.get(), "Image_bg");
    back_ = SceneLookups::child(csb_.get(), "Image_card_back");
    face_ = SceneLookups::child(csb_.get(), "Image_card_va");
    centre_ = SceneLookups::child(csb_.get(), "small_chick_bg");
    setCenterBGVisible(false);
}

void SmallCardNode::setCardValue(uint8_t card)
{
    card_ = card;
    const bool valid = ZipaiCardRules::IsValidCard(card);
    setVisible(valid);
    if (!valid) return;
    updateSkinForeground();
    const ZipaiCardRules::Skin s = skin_();
    // The key holds the skin too, so setting the same card again after a skin change does reload
    // its face.
    if (face_ && faceShown_ != faceKey(card, s)) {
        faceShown_ = faceKey(card, s);
        loadPicture(face_, ZipaiCardRules::getCardPath(s, false, card));
    }
}

void SmallCardNode::setBackBGVisible(bool on)
{
    if (!back_) return;
    // Brought up to the current skin before it is shown, so a card turned over after a skin change
    // does not show the old back.
    if (on) updateSkinBackground();
    back_->setVisible(on);
}

void SmallCardNode::setCenterBGVisible(bool on)
{
    if (centre_) centre_->setVisible(on);
}

Vec2 SmallCardNode::getcsbNodePt() const { return csb_ ? csb_->getPosition() : Vec2{}; }

void SmallCardNode::setVisible(bool visible)
{
    Node::setVisible(visible);
    if (!csb_) return;
    csb_->setVisible(visible);
    // Hiding a card also drops its back. Showing it again does not bring the back up, so a reused
    // cell starts face up until `setBackBGVisible` is called.
    if (!visible && back_) back_->setVisible(false);
}

void SmallCardNode::updateSkinForeground()
{
    const ZipaiCardRules::Skin s = skin_();
    if (!front_ || frontShown_ == s.foreground) return;
    frontShown_ = s.foreground;
    loadPicture(front_, ZipaiCardRules::getsmallCardBgPath1(s));
}

void SmallCardNode::updateSkinBackground()
{
    const ZipaiCardRules::Skin s = skin_();
    if (!back_ || backShownSkin_ == s.background) return;
    backShownSkin_ = s.background;
    loadPicture(back_, ZipaiCardRules::getsmallCardBgPath2(s));
}

void SmallCardNode::refreshSkin()
{
    updateSkinForeground();
    updateSkinBackground();
}

}  // namespace PaoHuZi
