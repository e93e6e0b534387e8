#pragma once

// Scene description element names -> how to make the node and how to apply its attributes.
//
// Building one element: `create` makes the node, the type's appliers run in order (a widget type
// lists the Widget applier, then its own), then the common Node applier (name, tag, geometry,
// appearance) runs last, so a size given in the description wins over the size a picture brought.
// Children are added through `addChild` when the type has one (a scroll view puts them into its inner
// container, a list view makes them items), else with Node::addChild at their zOrder.
//
// A type's `finish` runs after the common applier.
//
// The built-in types are registered on first use; a module may add its own (game nodes) by name.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/scene/SceneAttributes.h"

namespace engine {

struct SceneNodeType {
    std::function<RefPtr<Node>(SceneAttributes&)> create;
    std::vector<std::function<void(Node&, SceneAttributes&)>> apply;
    std::function<void(Node& parent, Node& child)> addChild;
    // After the common applier (sizes that depend on the node's own size).
    std::function<void(Node&, SceneAttributes&)> finish;
};

class SceneNodeRegistry {
public:
    static SceneNodeRegistry& instance();

    // Replaces a type of the same name.
    void add(std::string name, SceneNodeType type);
    void alias(std::string name, std::string_view existing);
    const SceneNodeType* find(std::string_view name) const;

    // Name, tag, size, anchor, position, scale, rotation, visibility, opacity, colour, zOrder.
    static void applyNode(Node& n, SceneAttributes& a);
    // touchEnabled, enabled, bright, swallow.
    static void applyWidget(Node& n, SceneAttributes& a);

private:
    SceneNodeRegistry();
    void addBuiltins();

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, SceneNodeType, Hash, std::equal_to<>> types_;
};

}  // namespace engine
