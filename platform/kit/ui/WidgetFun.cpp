/*
 * Finds descendants in a widget tree and changes their text, visibility, picture, click or user
 * info. The setters that take a name go through getChildWidget, which records a miss, and then
 * pick the engine call by the node's dynamic type. User info and the skin name live in one record
 * attached to the node as its user object; it is read in place but written by putting a new record
 * in its stead, so pointers into the old one should not be kept across a write.
 */
#include "kit/ui/WidgetFun.h"

#include <vector>

#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "kit/ui/WidgetUserInfo.h"

using engine::Node;

namespace WidgetFun {

namespace {

// The root itself is not compared, so a panel that has the same name as one of its descendants
// still finds the descendant.
Node* findByName(const Node* root, std::string_view name)
{
    // Iterative, so a tree nested as deep as a description allows cannot exhaust the stack.
    std::vector<const Node*> stack;
    // Pushed in reverse, so the first child added is popped first: for children A and B the stack
    // holds B, A, and A's whole subtree is searched before B.
    for (auto it = root->getChildren().rbegin(); it != root->getChildren().rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (n->getName() == name) return const_cast<Node*>(n);
        for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

// Starts with the root itself, unlike findByName, so a widget can be addressed through its own
// skin.
const Node* findBySkin(const Node* root, std::string_view skin)
{
    std::vector<const Node*> stack{root};
    while (!stack.empty()) {
        const Node* n = stack.back();
        stack.pop_back();
        if (WidgetUserInfo::skinOf(n) == skin) return n;
        for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}

std::string fileFor(const Node* node)
{
    std::string f = engine::SceneLookups::fileOf(node);
    return f.empty() ? std::string("(code)") : f;
}

void miss(const Node* node, std::string_view name)
{
    engine::SceneLookups::noteMiss(fileFor(node), name, "under " + nodePath(node));
}

// Decides whether a picture name is a sprite frame or a file. The type counts only when the result
// is true.
bool pictureKind(const std::string& picture, engine::TextureResType& type)
{
    if (picture.empty()) return false;
    // Frames are asked first, so a loaded frame hides a file of the same name.
    type = engine::TextureResType::Plist;
    if (auto* f = engine::ResourceContext::frames(); f && f->getSpriteFrame(picture)) return true;
    type = engine::TextureResType::Local;
    // Loading it is the test that it exists; the widget would load it next anyway.
    if (auto* t = engine::ResourceContext::textures()) return t->addImage(picture) != nullptr;
    // With no texture cache only the presence of the file can be tested, not whether it decodes.
    return engine::FileUtils::instance().isFileExist(picture);
}

}  // namespace

Node* getChildWidget(const Node* node, std::string_view name)
{
    if (!node) {
        engine::SceneLookups::noteMiss("(code)", name, "under no node");
        return nullptr;
    }
    Node* found = nullptr;
    // Split at the first colon: "QXMJ_PENG_0:Card1" gives the skin "QXMJ_PENG_0" and the child
    // "Card1". Without a colon the whole text is a widget name.
    if (size_t colon = name.find(':'); colon != std::string_view::npos) {
        std::string_view skin = name.substr(0, colon), child = name.substr(colon + 1);
        // An empty skin, as in ":Card1", is a miss. Searching for it would match the first node
        // without a skin, since skinOf gives "" for those.
        if (const Node* inst = skin.empty() ? nullptr : findBySkin(node, skin))
            found = child.empty() ? const_cast<Node*>(inst) : findByName(inst, child);
    } else if (!name.empty()) {
        found = findByName(node, name);
    }
    if (!found) miss(node, name);
    return found;
}

// Writes through the first type that matches. A node that shows no text is logged but, unlike a
// missing one, not counted as a look-up miss.
bool setText(const Node* node, std::string_view name, const std::string& text)
{
    Node* n = getChildWidget(node, name);
    if (!n) return false;
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setString(text);
    else if (auto* l = dynamic_cast<engine::Label*>(n)) l->setString(text);
    else if (auto* a = dynamic_cast<engine::ui::TextAtlas*>(n)) a->setString(text);
    else if (auto* e = dynamic_cast<engine::ui::EditBox*>(n)) e->setText(text);
    else if (auto* b = dynamic_cast<engine::ui::Button*>(n)) b->setTitleText(text);
    else {
        engine::log("widgets: %s is a %s, which shows no text", nodePath(n).c_str(), n->typeName());
        return false;
    }
    return true;
}

bool setVisible(const Node* node, std::string_view name, bool visible)
{
    Node* n = getChildWidget(node, name);
    if (!n) return false;
    n->setVisible(visible);
    return true;
}

bool setImagic(const Node* node, std::string_view name, const std::string& picture)
{
    Node* n = getChildWidget(node, name);
    return n && setImagic(n, picture);
}

bool setImagic(Node* widget, const std::string& picture)
{
    if (!widget) return false;
    engine::TextureResType type;
    // Checked before the widget is touched, so a wrong name cannot leave it half changed.
    if (!pictureKind(picture, type)) {
        engine::log("widgets: %s: no picture \"%s\"; left as it was", nodePath(widget).c_str(), picture.c_str());
        return false;
    }
    const bool frame = type == engine::TextureResType::Plist;
    // Size and scale have to be read before the swap, because loading a picture can change the
    // content size.
    const engine::Size before = widget->getContentSize();
    const float sx = widget->getScaleX(), sy = widget->getScaleY();
    if (auto* s = dynamic_cast<engine::Sprite*>(widget)) {
        if (frame) s->setSpriteFrame(picture);
        else s->setTexture(picture);
    } else if (auto* v = dynamic_cast<engine::ui::ImageView*>(widget)) {
        v->loadTexture(picture, type);
    } else if (auto* b = dynamic_cast<engine::ui::Button*>(widget)) {
        // Both states get the picture, or a press would bring back the old one.
        b->loadTextureNormal(picture, type);
        b->loadTexturePressed(picture, type);
    } else {
        engine::log("widgets: %s is a %s, which shows no picture", nodePath(widget).c_str(), widget->typeName());
        return false;
    }
    // A new picture keeps the widget's size on screen, except on hand tiles, which take the picture's
    // own size (their row is laid out from it).
    if (!getSkinName(widget).starts_with("QXMJ_HAND_")) {
        const engine::Size after = widget->getContentSize();
        // The displayed size is content size times scale. A widget 100 wide at scale 0.5 shows 50;
        // with a picture 200 wide the scale becomes 0.5 * 100 / 200 = 0.25, which again shows 50.
        // If a side is 0 on either occasion the scale stays as it was, which avoids a division by
        // zero.
        if (before.width > 0 && before.height > 0 && after.width > 0 && after.height > 0) {
            widget->setScaleX(sx * before.width / after.width);
            widget->setScaleY(sy * before.height / after.height);
        }
    }
    return true;
}

bool setButtonCallback(const Node* node, std::string_view name, ButtonCallback cb)
{
    Node* n = getChildWidget(node, name);
    if (!n) return false;
    auto* w = dynamic_cast<engine::ui::Widget*>(n);
    if (!w) {
        engine::log("widgets: %s is a %s, not a widget; no click to bind", nodePath(n).c_str(), n->typeName());
        return false;
    }
    // The record is looked up at each click and not captured here, since setUserInfo replaces it
    // and a captured pointer would go stale. An empty callback is accepted and makes the click do
    // nothing.
    w->addClickEventListener([cb = std::move(cb)](engine::Ref* sender) {
        if (cb) cb(sender, engine::SceneUserInfo::of(dynamic_cast<Node*>(sender)));
    });
    return true;
}

// Returns a copy, so the text outlives the record; an absent key and an empty value look the same
// to the caller.
std::string getUserInfo(const engine::SceneUserInfo* info, std::string_view key)
{
    const std::string* v = info ? info->value(key) : nullptr;
    return v ? *v : std::string();
}

std::string getUserInfo(const Node* node, std::string_view key)
{
    return getUserInfo(engine::SceneUserInfo::of(node), key);
}

void setUserInfo(Node* node, std::string_view key, std::string value)
{
    if (!node || key.empty()) return;
    const engine::SceneUserInfo* old = engine::SceneUserInfo::of(node);
    // The list is copied and changed, then put in a new record, because other nodes may share the
    // old one.
    engine::SceneUserInfo::Values values = old ? old->values() : engine::SceneUserInfo::Values{};
    bool replaced = false;
    for (auto& kv : values) {
        if (kv.first == key) {
            kv.second = std::move(value);
            replaced = true;
            break;
        }
    }
    if (!replaced) values.emplace_back(std::string(key), std::move(value));
    // The new record replaces the old one whole, so file, user data and skin are carried over.
    // Without the skin, getSkinName and "skin:name" look-ups would no longer recognise the widget.
    node->setUserObject(engine::make<WidgetUserInfo>(old ? old->file() : std::string(),
                                                     old ? old->userData() : std::string(), std::move(values),
                                                     WidgetUserInfo::skinOf(node)));
}

engine::Vec2 parsePoint(std::string_view text)
{
    if (auto p = engine::sceneparse::pair(text)) return *p;
    engine::log("widgets: \"%.*s\" is not a point (\"x y\")", int(text.size()), text.data());
    return {};
}

float parseNumber(std::string_view text, float fallback)
{
    return engine::sceneparse::number(text).value_or(fallback);
}

engine::Vec2 getUserPoint(const Node* node, std::string_view key)
{
    const std::string* v = engine::sceneUserValue(node, key);
    if (!v) {
        engine::log("widgets: %s has no user info \"%.*s\"", nodePath(node).c_str(), int(key.size()), key.data());
        return {};
    }
    return parsePoint(*v);
}

float getUserNumber(const Node* node, std::string_view key, float fallback)
{
    const std::string* v = engine::sceneUserValue(node, key);
    // A missing key and a malformed number both give the fallback, with no log line, unlike
    // getUserPoint.
    return v ? parseNumber(*v, fallback) : fallback;
}

// The reference may point into the node's record, so copy the name if it is needed after a
// setUserInfo on that node.
const std::string& getSkinName(const Node* node) { return WidgetUserInfo::skinOf(node); }

std::string nodePath(const Node* node)
{
    if (!node) return "(none)";
    std::vector<const Node*> chain;
    // Collected from the node upwards, then written out in reverse so that the path starts at the
    // top.
    for (const Node* n = node; n; n = n->getParent()) chain.push_back(n);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        // An unnamed node shows its type name in parentheses, so each level keeps a part in the
        // path.
        path += (*it)->getName().empty() ? std::string("(") + (*it)->typeName() + ")" : (*it)->getName();
    }
    return path;
}

}  // namespace WidgetFun
