#pragma once

// Window fitting: a node laid out in design space is stretched to the window, width and height apart.
// The window is taken in world units (the engine's visible size): when the engine's design size is
// the window's pixels the node is stretched here; when the engine already stretches a design size
// over the pixels, the node keeps the scale that size gives. The design size is the script values "UseWidth" and "UseHeight"; when either is missing or not a
// positive number the engine's design size stands in (with one log line), so a broken table never
// divides by zero.

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace utility {

engine::Size designSizeFromScript();
// Sets the node's scale to window / design on each axis. No engine or no node: nothing (logged).
void fitToWindow(engine::Node* node);

}  // namespace utility
