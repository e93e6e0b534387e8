#pragma once

// What a scene description says about a node beyond what its setters take: the attributes no
// applier knew (the widget skins read their "user info" from them: points "x y", numbers, picture
// prefixes), the free userData text, and, on the root of each loaded file, the file's path, which is
// how a lookup that misses names the file it missed in.
//
// Held as the node's user object. Clones share it: it is never changed after the description is
// built, so sharing is safe and costs nothing per copy.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class SceneUserInfo : public Ref {
public:
    using Values = std::vector<std::pair<std::string, std::string>>;

    SceneUserInfo(std::string file, std::string userData, Values values)
        : file_(std::move(file)), userData_(std::move(userData)), values_(std::move(values))
    {
    }

    // The node's record, or null when the description gave it none.
    static const SceneUserInfo* of(const Node* node);

    // Set on the root of each scene file (and of each nested file).
    const std::string& file() const { return file_; }
    const std::string& userData() const { return userData_; }
    const Values& values() const { return values_; }
    // Null when absent.
    const std::string* value(std::string_view key) const;
    // "x y" as a point; nullopt when absent or malformed.
    std::optional<Vec2> point(std::string_view key) const;
    std::optional<float> number(std::string_view key) const;

private:
    std::string file_;
    std::string userData_;
    Values values_;
};

// Shortcuts over SceneUserInfo::of(node): "" / null / nullopt when the node carries no such value.
const std::string* sceneUserValue(const Node* node, std::string_view key);
std::string sceneUserData(const Node* node);

}  // namespace engine
