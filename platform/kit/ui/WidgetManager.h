#pragma once

// The widget toolkit: named widget descriptions ("skins") read from "Script/QXWidgetSkin.xml", and
// widget files ("Script/NoticeMsg.xml") whose widgets become children of a node. Both use the node
// elements of the scene descriptions; <Widget skin="..."> makes a copy of a skin. The format is in
// docs/kit-ui.md, "Widget toolkit".
//
// Each skin and each widget file is built once into a prototype; every instance is a copy, bound
// again to the named button callbacks. Engine thread only.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Node.h"
#include "kit/KdSingleton.h"
#include "kit/ui/WidgetUserInfo.h"

class WidgetManager : public KdSingleton<WidgetManager> {
public:
    // sender is the clicked widget, info its user info at the time of the click (null when none).
    using ButtonCallback = std::function<void(engine::Ref* sender, const engine::SceneUserInfo* info)>;

    static constexpr size_t kMaxBytes = 8u << 20;
    static constexpr size_t kMaxElements = 100000;
    static constexpr int kMaxNesting = 64;

    // Adds the file's skins; a skin of a name already known replaces it. False, with one log line,
    // when the file is missing, too large, not XML or not <WidgetSkins>.
    bool loadSkins(const std::string& file);
    bool loadSkinsFromText(const std::string& file, std::string_view text);

    // The file's widgets become children of `parent`, in document order. False, with one log line,
    // when the file cannot be used (the answer is kept: the line is not repeated) or parent is null.
    bool createFromXml(const std::string& file, engine::Node* parent);
    // Parses `text` as the widget file `file` and keeps it in its place (tests, tools).
    bool createFromText(const std::string& file, std::string_view text, engine::Node* parent);

    // A copy of the skin, added to parent when given; null, logged and counted as a miss, when the
    // skin is unknown.
    engine::RefPtr<engine::Node> createWidget(std::string_view skin, engine::Node* parent = nullptr);
    bool hasSkin(std::string_view skin) const;
    size_t skinCount() const { return skins_.size(); }

    // Widgets of this name get the callback whenever the toolkit builds them (createFromXml,
    // createWidget), so any widget file with a button of that name reaches it.
    void addButtonCallback(std::string name, ButtonCallback cb);
    template <class T>
    void addButtonCallback(std::string name, T* target, void (T::*method)(engine::Ref*, const engine::SceneUserInfo*))
    {
        addButtonCallback(std::move(name), [target, method](engine::Ref* s, const engine::SceneUserInfo* i) {
            (target->*method)(s, i);
        });
    }
    void removeButtonCallback(std::string_view name);

    // Binds the named callbacks below `root` (root included); the number bound.
    size_t bindNamedButtons(engine::Node* root) const;

    // Forgets skins, widget files and callbacks.
    void clear();

private:
    friend class KdSingleton<WidgetManager>;
    WidgetManager() = default;

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    template <class V>
    using Map = std::unordered_map<std::string, V, Hash, std::equal_to<>>;

    bool instantiate(const std::string& file, const engine::Node& prototype, engine::Node* parent);

    Map<engine::RefPtr<engine::Node>> skins_;
    Map<engine::RefPtr<engine::Node>> files_;  // root holding the file's widgets; null for a bad file
    Map<ButtonCallback> callbacks_;
};
