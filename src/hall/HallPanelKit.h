#pragma once

// Small pieces the hall's panels share: texts, clicks, lookups that tolerate a missing widget.

#include <functional>
#include <string>

#include "engine/core/Node.h"

namespace hall {

void setText(engine::Node* n, const std::string& text);
// A click on the widget runs fn (nothing for a missing widget or a plain node).
void onClick(engine::Node* n, std::function<void()> fn);
// The button sound every press makes.
void buttonSound();
// "1", "01" and "1 " read as 1, as the kit's integer parse reads them.
int parseInt(const std::string& text);

}  // namespace hall
