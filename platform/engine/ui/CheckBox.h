/*
 * Declares a two-state widget that keeps its pictures, its selected flag and a single listener.
 * Input reaches it through the overridden releaseUpEvent, while code sets the flag directly;
 * drawing reads the flag together with the widget's own enabled, bright and highlighted state.
 */
#pragma once

// A check box: background and cross pictures (plus optional selected background and disabled
// pictures). A click toggles the selected state and fires Selected or Unselected; setSelected from
// code fires nothing.

#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
public:
    // Names the state the box has just entered, not the one it left.
    enum class EventType { Selected, Unselected };
    using Callback = std::function<void(Ref* sender, EventType)>;

    static RefPtr<CheckBox> create();
    static RefPtr<CheckBox> create(const std::string& background, const std::string& cross,
                                   TextureResType type = TextureResType::Local);
    CheckBox();

    // Equivalent to the five single loaders called in turn; an empty name leaves that picture as
    // it was.
    void loadTextures(const std::string& background, const std::string& backgroundSelected,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled, TextureResType type = TextureResType::Local);
    void loadTextureBackGround(std::string file, TextureResType type = TextureResType::Local);
    void loadTextureBackGroundSelected(const std::string& file, TextureResType type = TextureResType::Local);
    void loadTextureFrontCross(std::string file, TextureResType type = TextureResType::Local);
    void loadTextureBackGroundDisabled(const std::string& file, TextureResType type = TextureResType::Local);
    void loadTextureFrontCrossDisabled(const std::string& file, TextureResType type = TextureResType::Local);
    const Picture& getBackGroundPicture() const { return background_; }
    const Picture& getFrontCrossPicture() const { return cross_; }

    // Goes through changeTo, as a new value alters what draw paints.
    void setSelected(bool on) { changeTo(selected_, on); }
    bool isSelected() const { return selected_; }
    // Holds one listener: a second call replaces the first, and an empty function turns
    // notification off.
    void addEventListener(Callback cb) { callback_ = std::move(cb); }

    void draw(Renderer& r, const AffineTransform& world, uint8_t opacity, Color3B color) const override;
    Rect drawBounds(Renderer& r) const override;
    const char* typeName() const override { return "CheckBox"; }

protected:
    RefPtr<Node> cloneSelf() const override;
    // The click handler; it toggles after the base class has handled the release.
    void releaseUpEvent() override;

private:
    // The last two and backgroundSelected_ may stay empty, in which case draw uses background_ or
    // cross_ instead.
    Picture background_, backgroundSelected_, cross_, backgroundDisabled_, crossDisabled_;
    bool selected_ = false;
    Callback callback_;
};

}  // namespace engine::ui
