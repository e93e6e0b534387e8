/*
 * Reads back the record that the scene reader attached to a node, passing a missing node, record
 * or key on as null, nullopt or an empty string.
 */
#include "engine/scene/SceneUserInfo.h"

#include "engine/core/Node.h"
#include "engine/scene/SceneAttributes.h"

namespace engine {

const SceneUserInfo* SceneUserInfo::of(const Node* node)
{
    // A user object of another class counts as no record.
    return node ? dynamic_cast<const SceneUserInfo*>(node->getUserObject()) : nullptr;
}

const std::string* SceneUserInfo::value(std::string_view key) const
{
    // With a duplicate key the first entry wins; the pointer is valid while this record lives.
    for (auto& [k, v] : values_)
        if (k == key) return &v;
    return nullptr;
}

std::optional<Vec2> SceneUserInfo::point(std::string_view key) const
{
    const std::string* v = value(key);
    return v ? sceneparse::pair(*v) : std::nullopt;
}

std::optional<float> SceneUserInfo::number(std::string_view key) const
{
    const std::string* v = value(key);
    return v ? sceneparse::number(*v) : std::nullopt;
}

const std::string* sceneUserValue(const Node* node, std::string_view key)
{
    const SceneUserInfo* info = SceneUserInfo::of(node);
    return info ? info->value(key) : nullptr;
}

std::string sceneUserData(const Node* node)
{
    const SceneUserInfo* info = SceneUserInfo::of(node);
    return info ? info->userData() : std::string();
}

}  // namespace engine
