/*
 * Connects boxes, texts and buttons to actions through one map from widget to handler. A press,
 * real or made with touch(), looks its handler up in that map, and the buttons, radio groups and
 * toggles are all built on on(). The listeners hold a pointer to this object, so it has to live as
 * long as the widgets can be pressed. The static helpers find a panel's numbered widgets and let
 * the rule readers see its ticks.
 */
#include "hall/CreateWiring.h"

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Text.h"

using engine::Node;
using engine::ui::CheckBox;
using engine::ui::Text;

namespace hall {

namespace {
constexpr engine::Color4B kSelectedText{255, 255, 0, 255};
constexpr engine::Color4B kUnselectedText{233, 222, 255, 255};
}  // namespace

void show(Node* n, bool on)
{
    if (n) n->setVisible(on);
}

void enable(engine::ui::Button* b, bool on)
{
    if (b) b->setEnabled(on);
}

void CreateWiring::on(Node* widget, Handler h)
{
    if (!widget) return;
    // Wiring a widget again replaces its action here; the listener looks the handler up at press
    // time and so runs the newest one.
    handlers_[widget] = std::move(h);
    if (auto* box = dynamic_cast<CheckBox*>(widget)) {
        box->addEventListener([this, widget](engine::Ref*, CheckBox::EventType) {
            auto it = handlers_.find(widget);
            if (it != handlers_.end()) it->second();
        });
    } else if (auto* w = dynamic_cast<engine::ui::Widget*>(widget)) {
        // Texts take this path too, which is what lets a press on a label act like one on its box.
        w->setTouchEnabled(true);
        w->addClickEventListener([this, widget](engine::Ref*) {
            auto it = handlers_.find(widget);
            if (it != handlers_.end()) it->second();
        });
    }
}

void CreateWiring::touch(Node* widget)
{
    auto it = handlers_.find(widget);
    if (it == handlers_.end()) return;
    if (auto* box = dynamic_cast<CheckBox*>(widget)) box->setSelected(!box->isSelected());
    Handler h = it->second;  // the handler may rewire
    h();
}

void CreateWiring::wireButton(Node* button, Handler h)
{
    on(button, [this, h = std::move(h)] {
        click();
        h();
    });
}

void CreateWiring::colourTexts(const std::vector<CheckBox*>& boxes, const std::vector<Text*>& texts)
{
    // Boxes and texts pair up by position, up to the shorter list; a missing box colours its text
    // as unselected.
    for (size_t i = 0; i < boxes.size() && i < texts.size(); ++i)
        if (texts[i]) texts[i]->setTextColor(boxes[i] && boxes[i]->isSelected() ? kSelectedText : kUnselectedText);
}

void CreateWiring::radio(std::vector<CheckBox*> boxes, std::vector<Text*> texts, std::function<void(int)> chosen)
{
    // Padding with null gives every box a text slot, so texts[i] below stays in range.
    texts.resize(boxes.size(), nullptr);
    auto choose = [this, boxes, texts, chosen](int i) {
        click();
        // The pressed box is set again even if the press has just unticked it, so pressing the
        // chosen box can't empty the group.
        for (size_t k = 0; k < boxes.size(); ++k)
            if (boxes[k]) boxes[k]->setSelected(int(k) == i);
        colourTexts(boxes, texts);
        if (chosen && boxes[size_t(i)]) chosen(boxes[size_t(i)]->getTag());
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        on(boxes[i], [choose, i] { choose(int(i)); });
        on(texts[i], [choose, i] { choose(int(i)); });
    }
    colourTexts(boxes, texts);
    // Reports the box that is already ticked, without a click sound, so the owner starts in step
    // with the panel. The callback can therefore run before radio() returns.
    if (chosen)
        for (auto* b : boxes)
            if (b && b->isSelected()) chosen(b->getTag());
}

void CreateWiring::toggle(CheckBox* box, Text* text, Handler changed)
{
    if (!box) return;
    auto colour = [box, text] {
        if (text) text->setTextColor(box->isSelected() ? kSelectedText : kUnselectedText);
    };
    // The box has already flipped when its handler runs; the text's handler below has to flip it
    // itself.
    on(box, [this, colour, changed] {
        click();
        colour();
        if (changed) changed();
    });
    on(text, [this, box, colour, changed] {
        click();
        box->setSelected(!box->isSelected());
        colour();
        if (changed) changed();
    });
    colour();
}

CreateWiring::Numbered CreateWiring::numbered(Node* panel, int count)
{
    Numbered n;
    n.panel = panel;
    // One extra slot lets box[k] mean CheckBox_k. The vectors have full length even without a
    // panel, so callers may index them up to count.
    n.box.assign(size_t(count) + 1, nullptr);
    n.text.assign(size_t(count) + 1, nullptr);
    for (int k = 1; k <= count && panel; ++k) {
        n.box[size_t(k)] = at<CheckBox>(panel, "Node_checkbox/CheckBox_" + std::to_string(k));
        n.text[size_t(k)] = at<Text>(panel, "Node_text/Text_" + std::to_string(k));
        // Tags count from 0: CheckBox_3 gets tag 2, and that is what a radio group's callback
        // receives.
        if (n.box[size_t(k)]) n.box[size_t(k)]->setTag(k - 1);
        if (n.text[size_t(k)]) n.text[size_t(k)]->setTag(k - 1);
    }
    return n;
}

Selection CreateWiring::selectionOf(Node* panel)
{
    // The box is looked up at each call, so the answer follows the current ticks; a missing box
    // reads as unticked.
    return [panel](std::string_view name) {
        auto* b = panel ? engine::SceneLookups::childByPath<CheckBox>(panel, "Node_checkbox/" + std::string(name)) : nullptr;
        return b && b->isSelected();
    };
}

std::vector<CheckBox*> CreateWiring::pick(const Numbered& n, std::initializer_list<int> ks)
{
    std::vector<CheckBox*> out;
    // A number out of range becomes null instead of being skipped, which keeps pick() and
    // pickText() aligned.
    for (int k : ks) out.push_back(size_t(k) < n.box.size() ? n.box[size_t(k)] : nullptr);
    return out;
}

std::vector<Text*> CreateWiring::pickText(const Numbered& n, std::initializer_list<int> ks)
{
    std::vector<Text*> out;
    for (int k : ks) out.push_back(size_t(k) < n.text.size() ? n.text[size_t(k)] : nullptr);
    return out;
}

}  // namespace hall
