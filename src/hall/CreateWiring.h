#pragma once

// The widget wiring the room-creation panel and its tabs share: every wired widget runs its action
// through touch(widget), which the widget's own listener calls, so a test can press a box or a text
// exactly as a finger would. Radio groups and toggles colour their texts as the boxes are chosen.

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Node.h"
#include "engine/scene/SceneLookups.h"
#include "hall/CreateRules.h"

namespace engine::ui {
class Button;
class CheckBox;
class Text;
}  // namespace engine::ui

namespace hall {

template <class T>
T* at(const engine::Node* parent, const std::string& path)
{
    return parent ? engine::SceneLookups::childByPath<T>(parent, path) : nullptr;
}
void show(engine::Node* n, bool on);
void enable(engine::ui::Button* b, bool on);

class CreateWiring {
public:
    using Handler = std::function<void()>;
    // Boxes "Node_checkbox/CheckBox_k" and texts "Node_text/Text_k" of a panel, k from 1; [0] unused.
    struct Numbered {
        engine::Node* panel = nullptr;
        std::vector<engine::ui::CheckBox*> box;
        std::vector<engine::ui::Text*> text;
    };

    // click: the button sound every press makes.
    explicit CreateWiring(Handler click) : click_(std::move(click)) {}

    void on(engine::Node* widget, Handler h);
    // A touch on a widget wired here: a box flips first, as under a finger. Unwired: nothing.
    void touch(engine::Node* widget);
    void wireButton(engine::Node* button, Handler h);
    void radio(std::vector<engine::ui::CheckBox*> boxes, std::vector<engine::ui::Text*> texts,
               std::function<void(int)> chosen = nullptr);
    void toggle(engine::ui::CheckBox* box, engine::ui::Text* text, Handler changed = nullptr);
    void click() const
    {
        if (click_) click_();
    }

    static void colourTexts(const std::vector<engine::ui::CheckBox*>& boxes, const std::vector<engine::ui::Text*>& texts);
    static Numbered numbered(engine::Node* panel, int count);
    static Selection selectionOf(engine::Node* panel);
    static std::vector<engine::ui::CheckBox*> pick(const Numbered& n, std::initializer_list<int> ks);
    static std::vector<engine::ui::Text*> pickText(const Numbered& n, std::initializer_list<int> ks);

private:
    Handler click_;
    std::unordered_map<engine::Node*, Handler> handlers_;
};

}  // namespace hall
