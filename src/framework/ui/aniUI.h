/*
 * Declares a singleton with no fields of its own: its methods work on the nodes the caller passes
 * in. An emote type selects the clip and sound files, an amount selects a coin plan, and a sound
 * kind selects a click or silence.
 */
#pragma once

// Utilities of niuniu and every table: the same lookups as MyGameUI, the interaction emotes thrown
// between seats, the coin flight and the placement of the version label.

#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/ui/Widget.h"
#include "kit/KdSingleton.h"

namespace engine::ui {
class Button;
class CheckBox;
class ImageView;
class Text;
}  // namespace engine::ui

// The values go into file names: expressionFile() uses them as they are and expressionSound() adds
// one. PlayExpressionAction() accepts EAT_0 to EAT_6, so a new emote needs that upper bound raised
// as well.
enum ExpressionActionType { EAT_0 = 0, EAT_1, EAT_2, EAT_3, EAT_4, EAT_5, EAT_6 };
enum ButtonMusicType { BMT_None = 0, BMT_Click = 1 };

class aniUI : public KdSingleton<aniUI> {
public:
    // How many coins fly for an amount, one every interval seconds.
    struct GoldPlan {
        int coins;
        float interval;
    };
    static GoldPlan goldPlan(int amount);
    // Must stay longer than the longest run, or the holder goes before the last coin is launched:
    // 35 coins at 0.03 seconds take about 1.05 seconds, plus about 0.5 for the last flight.
    static constexpr float kGoldSeconds = 3.0f;
    static constexpr int kEmoteZ = 10;

    engine::Node* getNodeByName_csb(engine::Node* node, const std::string& name, bool visible);
    engine::ui::Button* getButtonByName_csb(engine::Node* node, const std::string& name, bool visible);
    engine::ui::CheckBox* getCheckBoxByName_csb(engine::Node* node, const std::string& name, bool visible);
    engine::ui::ImageView* getImageViewByName_csb(engine::Node* node, const std::string& name, bool visible,
                                                  const std::string& picture);
    engine::ui::Text* getTextByName_csb(engine::Node* node, const std::string& name, const std::string& text);
    engine::ui::Button* getButtonByName_csb_1(engine::Node* node, const std::string& name,
                                              engine::ui::Widget::ClickCallback callback, bool visible, int soundKind);
    engine::ui::Button* getButtonByName_csb_2(engine::Node* node, const std::string& name,
                                              engine::ui::Widget::TouchCallback callback, bool visible, int soundKind);

    void ShowAnimation_1(engine::Node* node, float seconds);
    static std::string expressionFile(int type);
    static std::string expressionSound(int type);
    void PlayExpressionAction(engine::Node* parent, engine::Vec2 from, engine::Vec2 to, int type);
    void playGoldAction(engine::Node* parent, engine::Vec2 from, engine::Vec2 to, int amount);
    void showGameVersion(bool show, engine::Node* label, engine::Node* parent, int displayType);
    void playMusic(int type);

private:
    // The constructor is private, so the base template needs friendship to build the object.
    friend class KdSingleton<aniUI>;
    aniUI() = default;
};
