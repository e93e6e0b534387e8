/*
 * Applies each one-shot action in a single update call that ignores the progress value; the ones
 * that change a node do nothing while target_ is null.
 */
#include "engine/core/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

void CallFunc::update(float)
{
    if (fn_) fn_();
}

void CallFuncN::update(float)
{
    if (fn_) fn_(target_);
}

void Show::update(float)
{
    if (target_) target_->setVisible(true);
}

void Hide::update(float)
{
    if (target_) target_->setVisible(false);
}

void ToggleVisibility::update(float)
{
    // Two runs in a row cancel out.
    if (target_) target_->setVisible(!target_->isVisible());
}

void RemoveSelf::update(float)
{
    if (target_) target_->removeFromParent(cleanup_);
}

void Place::update(float)
{
    if (target_) target_->setPosition(pos_);
}

}  // namespace engine
