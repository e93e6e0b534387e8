#pragma once

// A walk through every hall screen and panel of the booted client, one step each: the step brings its
// screen up the way the player reaches it (a click through the engine's touch dispatch where there is
// a button for it) and names the node that holds it. The layout test checks each step's buttons; the
// screenshot program draws each step.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace tour {

struct Step {
    std::string name;
    std::string file;  // the screenshot's file name
    std::function<engine::Node*()> show;
    bool needsButton = true;  // the shells of screens not built yet hold none
};

// `settle(seconds)` runs the client's clock on (pop-in animations, the panel switches); `failed(what)`
// hears a click that found no node or a page that did not come up.
std::vector<Step> hallSteps(std::function<void(double)> settle, std::function<void(const std::string&)> failed);

// Hides every screen, box, top message and tip and the loading view, so a step starts from nothing shown.
void hideEverything();

}  // namespace tour
