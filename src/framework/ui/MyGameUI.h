#pragma once

// Utilities of the shared poker tables (doudizhu, paodekuai): widget lookup by name, card-type
// animations, pop-ins, delayed calls and the family's sound table.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Node.h"
#include "engine/ui/Widget.h"
#include "kit/KdSingleton.h"

namespace engine::ui {
class Button;
class CheckBox;
class ImageView;
class Text;
class TextAtlas;
}  // namespace engine::ui

enum CSBAnimationType {
    CSB_None = 0,
    CSB_Landlord = 1,
    CSB_KingBomb = 2,
    CSB_KingBombDDZ = 3,
    CSB_Bomb = 4,
    CSB_Straight = 5,
    CSB_Pairs = 6,
    CSB_Plane = 7,
    CSB_Spring = 8,
    CSB_CounterSpring = 9,
    CSB_Alarm = 10,
};

enum GameMusicType {
    GMT_None = 0,
    GMT_Enter = 1,
    GMT_Countdown = 2,
    GMT_ChatPhrase = 3,
    GMT_Click = 4,
    GMT_Background = 5,
    GMT_Win = 6,
    GMT_Lose = 7,
    GMT_Score = 1000,
    GMT_Remain1 = 1001,
    GMT_Remain2 = 1002,
    GMT_Spring = 1003,
    GMT_CounterSpring = 1004,
    GMT_Spring2 = 1005,
    GMT_Alarm = 1006,
    GMT_Pass = 1007,
    GMT_Single = 1008,
    GMT_Pair = 1009,
    GMT_Three = 1010,
    GMT_ThreeWithOne = 1011,
    GMT_ThreeWithTwo = 1012,
    GMT_Straight = 1013,
    GMT_DoubleStraight = 1014,
    GMT_Plane = 1015,
    GMT_FourWithTwo = 1016,
    GMT_Bomb = 1017,
    GMT_KingBomb = 1018,
    GMT_PDKBackground = 1019,
};

class MyGameUI : public KdSingleton<MyGameUI> {
public:
    using Action = engine::RefPtr<engine::FiniteTimeAction>;

    static constexpr uint32_t kSerialWrap = 4294907296u;
    static constexpr float kMaxAnimationSeconds = 5.0f;

    // Lookups among the node's direct children; a miss is logged and counted by the scene lookups.
    engine::Node* getNodeByName_csb(engine::Node* node, const std::string& name, bool visible);
    engine::ui::Button* getButtonByName_csb(engine::Node* node, const std::string& name, bool visible);
    engine::ui::CheckBox* getCheckBoxByName_csb(engine::Node* node, const std::string& name, bool visible);
    engine::ui::ImageView* getImageViewByName_csb(engine::Node* node, const std::string& name, bool visible,
                                                  const std::string& picture);
    engine::ui::Text* getTextByName_csb(engine::Node* node, const std::string& name, const std::string& text,
                                        bool visible);
    engine::ui::TextAtlas* getTextAtlasByName_csb(engine::Node* node, const std::string& name,
                                                  const std::string& text, bool visible);
    // A click plays the sound kind first; no callback binds nothing.
    engine::ui::Button* getButtonByName_csb_1(engine::Node* node, const std::string& name,
                                              engine::ui::Widget::ClickCallback callback, bool visible, int soundKind);
    engine::ui::Button* getButtonByName_csb_2(engine::Node* node, const std::string& name,
                                              engine::ui::Widget::TouchCallback callback, bool visible, int soundKind);

    std::string getActionSerialNumber();
    // Puts the counter where a saved run left it.
    void setActionSerial(uint32_t value) { serial_ = value; }

    // The file of a card-type animation, "" for none and unknown types.
    static std::string csbAnimationFile(int type);
    void Play_CSB_Animation(engine::Node* parent, int type, engine::Vec2 from, engine::Vec2 to, Action before,
                            Action after);
    void Show_SBS_Animation(engine::Node* node, bool remove, float time, float hold);
    void Play_Multiple_Animation(engine::Node* parent, int multiple, engine::Vec2 position);
    void PlayDelayDisappearAnimation(engine::Node* node, float seconds, std::function<void()> callback,
                                     const std::string& key);
    void PlayDelay_Action(engine::Node* node, float seconds, std::function<void()> callback);

    // The file the table names for (kind id, sound, value); played unless the table says otherwise.
    static std::string gameSoundFile(int kindId, int type, int value);
    std::string PlayGameSound(int kindId, int type, int value);

private:
    friend class KdSingleton<MyGameUI>;
    MyGameUI() = default;

    uint32_t serial_ = 0;
};
