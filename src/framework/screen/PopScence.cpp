/*
 * Shows one confirm box at a time and runs the operation of the button pressed. Both
 * showAccessPlane forms go through open, which stores the two operations next to the box; the
 * button listeners end in finish, which closes the box and then calls the matching one. HideAll
 * closes it without calling either.
 */
#include "framework/screen/PopScence.h"

#include "engine/core/IntervalActions.h"
#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace QX {

using engine::SceneLookups;

PopScence::PopScence() { setName("PopScence"); }

void PopScence::showAccessPlane(const std::string& text, std::function<void()> ok, std::function<void()> cancel)
{
    open(text, std::move(ok), std::move(cancel), true);
}

void PopScence::showAccessPlane(const std::string& text, std::function<void()> ok)
{
    open(text, std::move(ok), {}, false);
}

void PopScence::open(const std::string& text, std::function<void()> ok, std::function<void()> cancel, bool withCancel)
{
    using namespace engine;
    using namespace engine::ui;
    // Drops a box still open together with its operations, neither of which is run. It must
    // precede the assignments below, because it clears ok_ and cancel_.
    HideAll();
    confirm_ = SceneFile::load(kConfirmFile);
    confirm_->setPosition(640, 360);
    addChild(confirm_.get(), kConfirmZ);
    confirm_->setScale(0);
    confirm_->runAction(ScaleTo::create(kPopIn, 1));
    ok_ = std::move(ok);
    cancel_ = std::move(cancel);
    if (auto* t = SceneLookups::descendant<Text>(confirm_.get(), "AccessTxt")) t->setString(text);
    if (auto* b = SceneLookups::descendant<Button>(confirm_.get(), "Button_PopAccess")) {
        b->setVisible(true);
        b->addClickEventListener([this](Ref*) { finish(true); });
    }
    if (auto* b = SceneLookups::descendant<Button>(confirm_.get(), "Button_PopCancel")) {
        b->setVisible(withCancel);
        b->addClickEventListener([this](Ref*) { finish(false); });
    }
}

void PopScence::finish(bool ok)
{
    // Taken out first: the operation may open the box again.
    auto fn = std::move(ok ? ok_ : cancel_);
    ok_ = nullptr;
    cancel_ = nullptr;
    // The local reference keeps the box, and the button whose click is being handled, alive until
    // the operation has returned.
    engine::RefPtr<engine::Node> box = std::move(confirm_);
    if (box) box->removeFromParent();
    if (fn) fn();
}

void PopScence::HideAll()
{
    ok_ = nullptr;
    cancel_ = nullptr;
    if (confirm_) {
        engine::RefPtr<engine::Node> box = std::move(confirm_);
        box->removeFromParent();
    }
}

}  // namespace QX
