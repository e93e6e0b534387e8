#pragma once

// Pictures of the zipai tables by path: one nobody drew is counted and logged, and the widget keeps
// what it showed.

#include <string>

#include "engine/core/Node.h"

namespace PaoHuZi {

void loadPicture(engine::Node* image, const std::string& name);
// Pictures asked for that do not exist, since the last reset.
int& missingPictureCount();

}  // namespace PaoHuZi
