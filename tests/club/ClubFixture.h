#pragma once

// The club screens over the game fixture (engine on a manual clock, recording screens, the game
// manager and a private-room flow), built from the project's scene files.

#include <sstream>
#include <string>

#include "engine/scene/SceneLookups.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"
#include "tests/framework/game/GameFixture.h"

namespace clubtest {

// A path of names, each found below the one before it (names repeat between a game's sub-panels).
inline engine::Node* walk(engine::Node* from, const std::string& path)
{
    std::stringstream in(path);
    std::string name;
    engine::Node* n = from;
    while (n && std::getline(in, name, '/')) n = engine::SceneLookups::descendant(n, name);
    return n;
}

inline bool selected(engine::Node* from, const std::string& path)
{
    auto* b = dynamic_cast<engine::ui::CheckBox*>(walk(from, path));
    return b && b->isSelected();
}

inline bool saw(const std::vector<std::string>& events, const std::string& e)
{
    for (const auto& x : events)
        if (x == e) return true;
    return false;
}

}  // namespace clubtest
