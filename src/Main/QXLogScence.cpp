/*
 * Keeps a capped list of log lines in a panel that starts hidden. EnterScence and hideAll work as
 * a pair, swapping the panel with the button that opens it. AddLog works whether or not the panel
 * is shown, so earlier lines are there when it opens. Without the background or the list in the
 * scene file, list_ stays null and new lines are dropped.
 */
#include "Main/QXLogScence.h"

#include "engine/scene/SceneLookups.h"
#include "engine/scene/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"

using engine::SceneLookups;

QXLogScence::QXLogScence()
{
    setName("QXLogScence");
    setVisible(false);
    auto scene = engine::SceneFile::load(kSceneFile);
    addChild(scene.get());
    scene->setPosition(640, 360);
    engine::Node* bg = SceneLookups::child(scene.get(), "Image_bg");
    if (!bg) return;
    list_ = SceneLookups::descendant<engine::ui::ListView>(bg, "ListView_log");
    if (auto* b = SceneLookups::descendant<engine::ui::Button>(bg, "Button_clear")) {
        b->addClickEventListener([this](engine::Ref*) {
            if (list_) list_->removeAllItems();
        });
    }
    if (auto* b = SceneLookups::descendant<engine::ui::Button>(bg, "Button_close"))
        b->addClickEventListener([this](engine::Ref*) { hideAll(); });
}

// The button is sought among this panel's siblings, so nothing happens while the panel has no
// parent.
void QXLogScence::setOpenButtonVisible(bool on)
{
    // Plain look-up: the button is optional, its absence is no miss.
    if (Node* p = getParent())
        if (Node* b = p->getChildByName(kOpenButtonName)) {
            b->setVisible(on);
        }
}

void QXLogScence::EnterScence()
{
    setOpenButtonVisible(false);
    setVisible(true);
}

void QXLogScence::hideAll()
{
    setOpenButtonVisible(true);
    setVisible(false);
}

void QXLogScence::AddLog(const std::string& text)
{
    // At 200 lines the one at index 0 goes first, so the list holds 200 again after the append.
    if (!list_) return;
    while (list_->getItemCount() >= kMaxLines) list_->removeItem(0);
    auto line = engine::ui::Text::create(text, "", kLineFontSize);
    list_->pushBackCustomItem(line.get());
}
