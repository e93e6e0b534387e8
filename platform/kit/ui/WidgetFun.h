#pragma once

// Look-ups and setters on widget trees (built by the toolkit or loaded from scene files), by the
// name of a descendant.
//
// A name is either a widget name ("TopMsg") or a skin and a name joined by ':'
// ("QXMJ_PENG_0:Card1"): the descendant of that name inside the first widget made from that skin
// (the node itself included); "QXMJ_PENG_0:" is that widget itself. The search is depth first,
// children in order of addition.
//
// A name that is not there gives null, logs one line naming the node's path and the name, and is
// counted with the scene look-ups (engine::SceneLookups::missCount), so scene tests fail on it.
// Engine thread only.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/core/Node.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneUserInfo.h"

namespace WidgetFun {

using ButtonCallback = std::function<void(engine::Ref* sender, const engine::SceneUserInfo* info)>;

engine::Node* getChildWidget(const engine::Node* node, std::string_view name);

// The same, of a given type; a node of another type is a miss too.
template <class T>
T* getChildWidget(const engine::Node* node, std::string_view name)
{
    engine::Node* n = getChildWidget(node, name);
    if (!n) return nullptr;
    if (T* t = dynamic_cast<T*>(n)) return t;
    engine::SceneLookups::noteMiss(engine::SceneLookups::fileOf(node), name, "of another type");
    return nullptr;
}

// Each returns false when the descendant is missing (logged as above) or cannot take the value.
// Text: Text, Label, TextAtlas, EditBox, or a Button's title.
bool setText(const engine::Node* node, std::string_view name, const std::string& text);
bool setVisible(const engine::Node* node, std::string_view name, bool visible);
// Picture: Sprite, ImageView, or a Button's normal and pressed pictures; a file, a texture-cache key
// or a sprite frame name. A picture that is nowhere logs and leaves the widget as it was. The widget
// keeps its size on screen (its scale changes), except hand tiles (skins "QXMJ_HAND_..."), which take
// the picture's own size.
bool setImagic(const engine::Node* node, std::string_view name, const std::string& picture);
bool setImagic(engine::Node* widget, const std::string& picture);

// A click on the named widget calls cb with the widget and its user info at the time of the click.
bool setButtonCallback(const engine::Node* node, std::string_view name, ButtonCallback cb);
template <class T>
bool setButtonCallback(const engine::Node* node, std::string_view name, T* target,
                       void (T::*method)(engine::Ref*, const engine::SceneUserInfo*))
{
    return setButtonCallback(node, name, [target, method](engine::Ref* s, const engine::SceneUserInfo* i) {
        (target->*method)(s, i);
    });
}

// User info of a widget: "" when absent.
std::string getUserInfo(const engine::Node* node, std::string_view key);
std::string getUserInfo(const engine::SceneUserInfo* info, std::string_view key);
// Gives this widget a changed copy of its record; its skin and other copies keep theirs.
void setUserInfo(engine::Node* node, std::string_view key, std::string value);
// "x y" (blanks or a comma between); (0, 0) with a log line when malformed or empty.
engine::Vec2 parsePoint(std::string_view text);
// A whole number or decimal; the fallback when absent or not wholly a number.
float parseNumber(std::string_view text, float fallback = 0);
engine::Vec2 getUserPoint(const engine::Node* node, std::string_view key);
float getUserNumber(const engine::Node* node, std::string_view key, float fallback = 0);

// The skin the widget was made from, "" when none.
const std::string& getSkinName(const engine::Node* node);
// "root/panel/button": the names from the top of the tree down to the node.
std::string nodePath(const engine::Node* node);

}  // namespace WidgetFun
