#pragma once

// The user info of a widget built by the widget toolkit: the scene record (free texts by key:
// points "x y", numbers, picture prefixes) plus the name of the skin the widget was made from.
//
// Records are shared between a prototype and its copies and never change; writing a value gives
// the one widget a changed copy of its record (WidgetFun::setUserInfo), so the skin and the other
// copies keep theirs.

#include <string>

#include "engine/scene/SceneUserInfo.h"

class WidgetUserInfo : public engine::SceneUserInfo {
public:
    WidgetUserInfo(std::string file, std::string userData, Values values, std::string skin)
        : SceneUserInfo(std::move(file), std::move(userData), std::move(values)), skin_(std::move(skin))
    {
    }

    // "" for widgets not made from a skin.
    const std::string& skin() const { return skin_; }

    // The node's skin name, "" when it has none.
    static const std::string& skinOf(const engine::Node* node);

private:
    std::string skin_;
};
