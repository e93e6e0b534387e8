/*
 * Wraps text setting, click binding, the button sound and integer parsing for the panels; the
 * first two test the node with dynamic_cast, so a null or unsuitable node is skipped without an
 * error.
 */
#include "hall/HallPanelKit.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "kit/sound/SoundFun.h"
#include "kit/util/TextUtil.h"

namespace hall {

void setText(engine::Node* n, const std::string& text)
{
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setString(text);
}

void onClick(engine::Node* n, std::function<void()> fn)
{
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) {
        w->setTouchEnabled(true);
        w->addClickEventListener([fn = std::move(fn)](engine::Ref*) { fn(); });
    }
}

void buttonSound() { SoundFun::Instance()->playButtonEffect(); }

int parseInt(const std::string& text) { return utility::parseInt(text); }

}  // namespace hall
