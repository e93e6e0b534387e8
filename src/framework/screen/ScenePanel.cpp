/*
 * Loads one scene file as a child tree and shows or hides it as a whole.
 */
#include "framework/screen/ScenePanel.h"

#include "engine/scene/SceneReader.h"

namespace QX {

ScenePanel::ScenePanel(const std::string& file, bool centred) : file_(file)
{
    root_ = engine::SceneFile::load(file);
    if (centred) root_->setPosition(640, 360);
    addChild(root_.get());
}

void ScenePanel::hideAll()
{
    // Read before hiding; a second call in a row therefore records false.
    shownAtHide_ = isVisible();
    setVisible(false);
}

void ScenePanel::EnterScence() { setVisible(true); }

engine::Node* ScenePanel::find(std::string_view name) const
{
    return engine::SceneLookups::descendant(root_.get(), name);
}

}  // namespace QX
