#pragma once

// The lookups MyGameUI and aniUI share: a named child of a loaded layout, shown or hidden on the way,
// and buttons whose listener plays the caller's click sound before the callback.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Node.h"
#include "engine/scene/SceneLookups.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace csb {

// The child named `name` below node as a T, its visibility set; null for a null node or no such child.
template <class T>
T* shownChild(engine::Node* node, const std::string& name, bool visible)
{
    if (!node) return nullptr;
    T* found = engine::SceneLookups::child<T>(node, name);
    if (found) found->setVisible(visible);
    return found;
}

// An empty picture keeps the one the layout gave.
inline engine::ui::ImageView* shownImage(engine::Node* node, const std::string& name, bool visible,
                                         const std::string& picture)
{
    engine::ui::ImageView* image = shownChild<engine::ui::ImageView>(node, name, visible);
    if (image && !picture.empty()) image->loadTexture(picture);
    return image;
}

inline engine::ui::Button* clickButton(engine::Node* node, const std::string& name,
                                       engine::ui::Widget::ClickCallback callback, bool visible,
                                       std::function<void()> sound)
{
    engine::ui::Button* b = shownChild<engine::ui::Button>(node, name, visible);
    if (b && callback)
        b->addClickEventListener([sound = std::move(sound), callback](engine::Ref* sender) {
            sound();
            callback(sender);
        });
    return b;
}

inline engine::ui::Button* touchButton(engine::Node* node, const std::string& name,
                                       engine::ui::Widget::TouchCallback callback, bool visible,
                                       std::function<void()> sound)
{
    engine::ui::Button* b = shownChild<engine::ui::Button>(node, name, visible);
    if (b && callback)
        b->addTouchEventListener(
            [sound = std::move(sound), callback](engine::Ref* sender, engine::ui::Widget::TouchEventType e) {
                sound();
                callback(sender, e);
            });
    return b;
}

}  // namespace csb
