// The settings panel on the booted client: what it keeps, what it announces, and the leave area it
// lays out for each player state and table kind.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/services/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Slider.h"
#include "hall/QXSetScence.h"
#include "kit/server/GV.h"
#include "tests/Main/ClientFixture.h"
#include "tests/support/TempFolder.h"

namespace qxtest {
namespace {

using engine::SceneLookups;
using engine::SettingsStore;
using engine::ui::Button;
using engine::ui::CheckBox;
using engine::ui::Slider;

// Covers the panel together with the table kind held in GV, which decides much of its layout. The
// kind outlives a test, so it is reset to 0 afterwards.
class Settings : public ClientFixture {
protected:
    void TearDown() override
    {
        GV::init(0, 0, 0, "");
        ClientFixture::TearDown();
    }
    QXSetScence* panel() { return QXSetScence::Instance(); }
    // The area is looked up first because names such as "Button_1" and "Image_2" occur in several
    // areas, and a search from the root could find the wrong one.
    engine::Node* at(const char* area, const char* name)
    {
        return SceneLookups::descendant(SceneLookups::descendant(panel()->sceneRoot(), area), name);
    }
    // The result is used without a check, so the name has to exist in the panel's scene.
    bool shown(const char* name) { return SceneLookups::descendant(panel()->sceneRoot(), name)->isVisible(); }
};

// Runs without the client, as readFirstRun works on whatever store it is handed.
TEST(SettingsFirstRun, DefaultsOnlyForAbsentKeys)
{
    struct Case {
        const char* name;
        std::map<std::string, float> stored;
        float sound, effect;
        int zhuobu;
    };
    // Each key is judged by its presence, not its value. A stored 0 is a player's choice and stays
    // 0, and with only the cloth stored the two volumes still get 0.5.
    const std::vector<Case> cases = {
        {"fresh install", {}, 0.5f, 0.5f, 1},
        // A player who left music at 0.5 keeps the effect volume chosen.
        {"music at one half", {{"Sound", 0.5f}, {"Effect", 0.2f}, {"Zhuobu", 3}}, 0.5f, 0.2f, 3},
        {"both off", {{"Sound", 0.0f}, {"Effect", 0.0f}, {"Zhuobu", 1}}, 0.0f, 0.0f, 1},
        {"cloth kept, volumes new", {{"Zhuobu", 2}}, 0.5f, 0.5f, 2},
    };
    const testsupport::TempFolder scratch("settings");
    const auto dir = scratch.fsPath() / "first-run";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is wiped for each case, otherwise keys from the case before would count as
        // stored.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const std::string file = (dir / "settings.xml").string();
        {
            // The store lives in its own block so that it is gone before another one opens the
            // same file.
            SettingsStore before(file);
            for (auto& [k, v] : c.stored) {
                if (k == "Zhuobu")
                    before.setInt(k, static_cast<int>(v));
                else
                    before.setFloat(k, v);
            }
            ASSERT_TRUE(before.flush());
        }
        for (int start = 0; start < 2; ++start) {  // a second start changes nothing more
            // A new store is built on the file each time, so the second start sees just what the
            // first one wrote to disk.
            SettingsStore s(file);
            QXSetScence::readFirstRun(s);
            ASSERT_TRUE(s.flush());
        }
        SettingsStore after(file);
        // The fallback of -1 is no valid setting, so a key that was never written cannot pass for
        // a stored 0.
        EXPECT_FLOAT_EQ(after.getFloat("Sound", -1), c.sound);
        EXPECT_FLOAT_EQ(after.getFloat("Effect", -1), c.effect);
        EXPECT_EQ(after.getInt("Zhuobu", -1), c.zhuobu);
        // The first run leaves the tile style unset.
        EXPECT_FALSE(after.has("MJStyle"));
    }
    std::filesystem::remove_all(dir);
}

TEST_F(Settings, ChoicesAreStoredAndAnnounced)
{
    // The kind has to be set before getPlayerState, which lays the panel out by it.
    GV::init(360, 4, 0, "mahjong");
    panel()->getPlayerState(QXSetScence::InGame);
    panel()->Button_SheZhi();
    std::map<std::string, int> heard;
    // Serves only as the identity under which the three observers are registered and later
    // removed.
    engine::Ref watcher;
    auto& centre = runtime->engine().notifications();
    for (const char* n : {"SET_zhuobu", "SET_MJBG", "set_pukeImage"})
        centre.addObserver(&watcher, n, [&heard, n](engine::Ref* object) {
            EXPECT_EQ(object, nullptr);
            ++heard[n];
        });

    struct Case {
        const char* area;
        const char* button;
        const char* note;
        const char* key;
        int value;
        const char* tick;  // the only tick shown in the area afterwards
    };
    // The cloth and the tile style store the button's number, but the card style stores one less:
    // its "Button_2" gives 1 and "Button_1" gives 0.
    const std::vector<Case> cases = {
        {"Panel_zhuobu", "Button_3", "SET_zhuobu", "Zhuobu", 3, "Image_3"},
        {"Panel_mjStyle", "Button_2", "SET_MJBG", "MJStyle", 2, "Image_2"},
        {"Panel_510KStyle", "Button_2", "set_pukeImage", "PukeStyle", 1, "Image_2"},
        {"Panel_510KStyle", "Button_1", "set_pukeImage", "PukeStyle", 0, "Image_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.area) + "/" + c.button);
        // The card style row shows only at 510K tables; the handler is the same either way.
        SceneLookups::descendant(panel()->sceneRoot(), c.area)->setVisible(true);
        // Cleared for each case, so the size check below proves that no other announcement went
        // out with the expected one.
        heard.clear();
        ASSERT_TRUE(input().clickNode(at(c.area, c.button)));
        EXPECT_EQ(heard[c.note], 1);
        EXPECT_EQ(heard.size(), 1u);
        EXPECT_EQ(SettingsStore::instance().getInt(c.key, -1), c.value);
        for (const char* img : {"Image_1", "Image_2", "Image_3"}) {
            engine::Node* n = at(c.area, img);
            // Not every area has to have three ticks, so a missing one is passed over.
            if (n) {
                EXPECT_EQ(n->isVisible(), std::string(img) == c.tick) << img;
            }
        }
    }
    // A tile style shrinks the panel so the new tiles show behind it, then brings it back.
    panel()->chooseMJStyle(3);
    // Half a second in, the panel is below half its size and its exit button is hidden. Two
    // seconds later it must be back at exactly full scale.
    seconds(0.5);
    EXPECT_LT(panel()->sceneRoot()->getScaleX(), 0.5f);
    EXPECT_FALSE(shown("Button_Exit1"));
    seconds(2.0);
    EXPECT_FLOAT_EQ(panel()->sceneRoot()->getScaleX(), 1.0f);
    EXPECT_TRUE(shown("Button_Exit1"));

    heard.clear();
    // No cloth has the number 7: the choice is still announced, but no tick is left showing.
    panel()->setBox(7);
    EXPECT_EQ(heard["SET_zhuobu"], 1);
    for (const char* img : {"Image_1", "Image_2", "Image_3"}) EXPECT_FALSE(at("Panel_zhuobu", img)->isVisible());
    // The observers write into the local map, so they must be gone before it is.
    centre.removeAllObservers(&watcher);
}

TEST_F(Settings, VolumeRows)
{
    panel()->getPlayerState(QXSetScence::Hall);
    panel()->Button_SheZhi();
    auto* slider = dynamic_cast<Slider*>(at("Panel_yinyue", "Slider_yinyue"));
    auto* box = dynamic_cast<CheckBox*>(at("Panel_yinyue", "CheckBox_yinyue"));
    ASSERT_TRUE(slider && box);
    // Calling the handler with 0 has three effects to check: the box loses its tick, 0 is stored,
    // and the player of the music gets the same value.
    panel()->musicSliderMoved(0);
    EXPECT_FALSE(box->isSelected());
    EXPECT_FLOAT_EQ(SettingsStore::instance().getFloat("Sound", -1), 0.0f);
    EXPECT_FLOAT_EQ(SoundFun::Instance()->musicVolume(), 0.0f);
    // Ticking the box again goes to full volume, 1.0 and 100 percent, and not to an earlier level.
    ASSERT_TRUE(input().clickNode(box));
    EXPECT_TRUE(box->isSelected());
    EXPECT_FLOAT_EQ(SettingsStore::instance().getFloat("Sound", -1), 1.0f);
    EXPECT_EQ(slider->getPercent(), 100);
    // Percent are stored as a fraction: 30 becomes 0.3. InitSlider then has to turn the stored 0.3
    // back into 30.
    panel()->effectSliderMoved(30);
    EXPECT_FLOAT_EQ(SettingsStore::instance().getFloat("Effect", -1), 0.3f);
    panel()->InitSlider();
    EXPECT_EQ(dynamic_cast<Slider*>(at("Panel_yinxiao", "Slider_yinxiao"))->getPercent(), 30);
}

TEST_F(Settings, SpeechPairStaysOneTicked)
{
    panel()->getPlayerState(QXSetScence::InGame);
    panel()->Button_SheZhi();
    // The callback passes 0 or 1, so -1 shows that it has not run yet.
    int lastSpeech = -1;
    panel()->setfunctionYuYan([&](int v) { lastSpeech = v; });
    auto* mandarin = dynamic_cast<CheckBox*>(at("Node_yuyan", "CheckBox_1"));
    auto* dialect = dynamic_cast<CheckBox*>(at("Node_yuyan", "CheckBox_2"));
    GV::init(360, 4, 0, "mahjong");
    // The speech row depends on the table kind, so it is worked out again after the kind has been
    // set.
    panel()->isShowSetZhuobu();
    ASSERT_TRUE(mandarin && dialect);
    ASSERT_TRUE(input().clickNode(mandarin));  // unticking the ticked one leaves it ticked
    EXPECT_TRUE(mandarin->isSelected());
    EXPECT_EQ(lastSpeech, -1);
    ASSERT_TRUE(input().clickNode(dialect));
    // The callback and the index count differently: the dialect is 0 in the callback but index 2,
    // while Mandarin is 1 in both.
    EXPECT_EQ(lastSpeech, 0);
    EXPECT_FALSE(mandarin->isSelected());
    EXPECT_EQ(panel()->getYuyanIndex(), 2);
    // With the dialect button disabled, the way back to Mandarin must still work.
    panel()->setFangyanBtnEnable(false);
    ASSERT_TRUE(input().clickNode(mandarin));
    EXPECT_EQ(lastSpeech, 1);
    EXPECT_EQ(panel()->getYuyanIndex(), 1);
}

TEST_F(Settings, LeaveAreaByPlayerState)
{
    struct Case {
        int state;
        uint16_t kind;
        const char* layout;  // the one leave layout shown, or null
        bool speech, cloth;
        int mjStyle;         // 1 shown, 0 hidden, -1 left as the layout before left it
        bool rowZero;        // the "_0" cloth row instead of the first
        engine::Vec2 music, effect;
    };
    // The order matters, because a -1 keeps the tile style row as an earlier case left it. State
    // picks the leave layout and the positions of the volume rows; the kind picks the cloth row,
    // with 361 using the "_0" buttons, 28 the wide row and 217 adding the card style.
    const std::vector<Case> cases = {
        {1, 0, "Panel_qiehuanzhanghao", false, false, 0, false, {-315, 95}, {-315, -40}},
        {2, 366, "Panel_jiesan2", true, true, 1, false, {-317, 103}, {-317, 15}},
        {3, 361, "Panel_fanhui", true, true, 1, true, {-317, 103}, {-317, 15}},
        {4, 415, "Panel_Jiesan1", false, true, -1, false, {-317, 159}, {-317, 15}},
        {4, 217, "Panel_Jiesan1", false, true, -1, false, {-317, 159}, {-317, 15}},
        // Paodekuai: its wide cloth row, without the mahjong's speech choice; the music row stays.
        {4, 28, "Panel_Jiesan1", false, true, -1, false, {-317, 159}, {-317, 15}},
        {9, 360, nullptr, false, false, -1, false, {-315, 95}, {-315, -40}},  // only hides the four
    };
    panel()->getPlayerState(QXSetScence::Hall);
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state) + " kind " + std::to_string(c.kind));
        GV::init(c.kind, 4, 0, "");
        panel()->getPlayerState(c.state);
        // Exactly one of the four may show. The null check comes first, since building a string
        // from a null layout is not allowed; for state 9 it makes all four expected hidden.
        for (const char* l : {"Panel_qiehuanzhanghao", "Panel_jiesan2", "Panel_fanhui", "Panel_Jiesan1"})
            EXPECT_EQ(shown(l), c.layout && std::string(l) == c.layout) << l;
        if (c.state == 9) continue;  // the areas keep what the last layout left
        EXPECT_EQ(shown("Node_yuyan"), c.speech);
        EXPECT_EQ(shown("Panel_zhuobu"), c.cloth);
        if (c.mjStyle >= 0) {
            EXPECT_EQ(shown("Panel_mjStyle"), c.mjStyle == 1);
        }
        // The card style row follows the kind alone: 217 shows it and the other kinds checked here
        // hide it.
        EXPECT_EQ(shown("Panel_510KStyle"), c.kind == 217);
        if (c.cloth) {
            // The two rows of cloth buttons exclude each other.
            EXPECT_EQ(at("Panel_zhuobu", "Button_1")->isVisible(), !c.rowZero);
            EXPECT_EQ(at("Panel_zhuobu", "Button_1_0")->isVisible(), c.rowZero);
            // The second tick stands at the second cloth: paodekuai's row is the wide one.
            EXPECT_FLOAT_EQ(at("Panel_zhuobu", "Image_2")->getPositionX(), c.kind == 28 ? -7 : -155);
        }
        auto* music = SceneLookups::descendant(panel()->sceneRoot(), "Panel_yinyue");
        auto* effect = SceneLookups::descendant(panel()->sceneRoot(), "Panel_yinxiao");
        EXPECT_FLOAT_EQ(music->getPositionX(), c.music.x);
        EXPECT_FLOAT_EQ(music->getPositionY(), c.music.y);
        EXPECT_FLOAT_EQ(effect->getPositionX(), c.effect.x);
        EXPECT_FLOAT_EQ(effect->getPositionY(), c.effect.y);
    }
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(Settings, DismissButtonsReachTheFlowAndExitButtonCloses)
{
    int dismissed = 0;
    // One callback serves both dismiss buttons, the one of state 2 and the one of state 4, so two
    // clicks must count to 2.
    panel()->SetBtnJieSuan([&] { ++dismissed; });
    panel()->Button_SheZhi();
    for (int state : {2, 4}) {
        GV::init(360, 4, 0, "");
        panel()->getPlayerState(state);
        // The cast gives both branches of the conditional the same pointer type.
        ASSERT_TRUE(input().clickNode(state == 2 ? static_cast<engine::Node*>(panel()->getButtonJieSan())
                                                 : panel()->getButtonJieSan1()));
    }
    EXPECT_EQ(dismissed, 2);
    // "Button_Exit" lies under the whole screen: a tap beside the panel closes it.
    ASSERT_TRUE(SceneLookups::descendant(panel()->sceneRoot(), "Button_Exit"));
    // The click is given as a point and not as a node, so the screen itself decides which button
    // lies under it.
    input().click({20, 20});
    EXPECT_FALSE(panel()->isVisible());
}

}  // namespace
}  // namespace qxtest
