/*
 * Shows one picture as a node, whether it came from a file, a frame name, a frame or a texture.
 * Each setter marks the node dirty, hands the source to picture_ and then lets adoptPictureSize()
 * fit the content size to it. Drawing, bounds and disc all ask picture_ for the shown size with
 * the same arguments, so they describe the same area.
 */
#include "engine/ui/Sprite.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<Sprite> Sprite::create()
{
    auto s = make<Sprite>();
    // Sprites made through the create functions are placed by their centre; the other factories
    // start here for that reason.
    s->setAnchorPoint({0.5f, 0.5f});
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& file)
{
    auto s = create();
    s->setTexture(file);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName)
{
    auto s = create();
    s->setSpriteFrame(frameName);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFramePtr frame)
{
    auto s = create();
    s->setSpriteFrame(std::move(frame));
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(TexturePtr texture)
{
    auto s = create();
    s->setTexture(std::move(texture));
    return s;
}

void Sprite::setTexture(const std::string& file)
{
    markDirty();
    picture_.set(file, TextureResType::Local);
    adoptPictureSize();
}

void Sprite::setTexture(TexturePtr texture)
{
    markDirty();
    if (!texture) {
        // A null texture empties the picture but leaves the content size as it was.
        picture_.clear();
        return;
    }
    // The key must be copied out before the texture pointer is moved into the frame on the next
    // line.
    std::string key = texture->key();
    picture_.setFrame(std::make_shared<SpriteFrame>(SpriteFrame::whole(std::move(key), std::move(texture))));
    adoptPictureSize();
}

void Sprite::setSpriteFrame(const std::string& frameName)
{
    markDirty();
    picture_.set(frameName, TextureResType::Plist);
    adoptPictureSize();
}

void Sprite::setSpriteFrame(SpriteFramePtr frame)
{
    markDirty();
    picture_.setFrame(std::move(frame));
    adoptPictureSize();
}

void Sprite::adoptPictureSize()
{
    // If the picture can't be resolved now, the node keeps its present size.
    if (picture_.resolve()) setContentSize(picture_.size());
}

void Sprite::draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const
{
    // The target size comes from the picture and may differ from the content size, so drawBounds()
    // has to derive it the same way.
    const Size target = picture_.shownSize(r, getContentSize());
    Picture::Options o;
    o.flipX = flipX_;
    o.flipY = flipY_;
    picture_.draw(r, world, target, opacity, color, o);
}

RefPtr<Node> Sprite::cloneSelf() const
{
    auto s = make<Sprite>();
    s->copyNodeProperties(*this);
    // The picture is copied as it stands, so the clone doesn't go through the setters and its size
    // isn't adopted again from the picture.
    s->picture_ = picture_;
    s->flipX_ = flipX_;
    s->flipY_ = flipY_;
    return s;
}

Rect Sprite::drawBounds(Renderer& r) const
{
    const Size target = picture_.shownSize(r, getContentSize());
    return picture_.paintedRect(target);
}

bool Sprite::drawDisc(Renderer& r, Vec2& centre, float& radius) const
{
    // Flipping mirrors the picture about the target's centre: the circle stays.
    return picture_.paintedDisc(picture_.shownSize(r, getContentSize()), centre, radius);
}

}  // namespace engine
