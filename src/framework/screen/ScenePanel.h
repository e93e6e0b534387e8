#pragma once

// A screen or panel built from one scene file and switched by showing and hiding. Look-ups go
// through engine::SceneLookups so that a name the description lacks is logged and counted.

#include <string>

#include "engine/core/Node.h"

namespace QX {

class ScenePanel : public engine::Node {
public:
    // centred: the file's tree is placed at the design centre (640, 360), as hall panels are.
    ScenePanel(const std::string& file, bool centred);

    // Hides the panel and remembers whether it was shown.
    virtual void hideAll();
    virtual void EnterScence();
    bool wasShownAtHide() const { return shownAtHide_; }

    engine::Node* sceneRoot() const { return root_.get(); }
    const std::string& sceneFile() const { return file_; }
    // Depth first below the file's root.
    engine::Node* find(std::string_view name) const;
    template <class T>
    T* find(std::string_view name) const;

protected:
    bool shownAtHide_ = false;

private:
    std::string file_;
    engine::RefPtr<engine::Node> root_;
};

}  // namespace QX

#include "engine/scene/SceneLookups.h"

template <class T>
T* QX::ScenePanel::find(std::string_view name) const
{
    return engine::SceneLookups::descendant<T>(root_.get(), name);
}
