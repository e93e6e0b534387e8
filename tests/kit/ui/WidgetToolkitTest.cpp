/*
 * Builds widget trees from XML skins and widget files and checks lookup, text, pictures, button
 * clicks and the handling of bad input. The fixture loads the skins first, because a widget file
 * names them; build() then hangs the widgets under a holder node on a running scene, and the tests
 * reach them through WidgetFun. Pictures come from an in-memory map or from disk, through caches
 * shared by way of ResourceContext. Lookup misses and log lines are global, so the tests reset or
 * capture them just before the part they measure.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/image/Font.h"
#include "engine/image/Image.h"
#include "engine/image/SpriteFrameCache.h"
#include "engine/image/TextureCache.h"
#include "engine/scene/SceneLookups.h"
#include "engine/services/FileUtils.h"
#include "engine/services/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/ResourceContext.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "kit/ui/PictureRefresh.h"
#include "kit/ui/WidgetFun.h"
#include "kit/ui/WidgetManager.h"
#include "KitTestEnv.h"

namespace {

using engine::Node;
using engine::RefPtr;

// Attributes such as StartPos or HuScale are not node properties; they stay on the widget as user
// info, which the tests read back as text, number or point. MeldRow is built from copies of
// another skin, and its second copy overrides HuScale, 1.25 in place of 0.8.
constexpr const char* kSkins = R"(<?xml version="1.0" encoding="UTF-8"?>
<WidgetSkins>
  <Skin name="SelfActionNode" type="Node" StartPos="100 40" AddPos="-120 0" ImagicFront="GameQXMJ/mj_">
    <Button name="QXMJButton_PengAction" width="100" height="60" x="0" y="0">
      <Sprite name="QXMJButton_PengAction_Card"/>
    </Button>
  </Skin>
  <Skin name="QXMJ_PENG_0" type="ImageView" HuScale="0.8" Imagic="GameQXMJ/face_">
    <Sprite name="Card0" Pos2D="0 0"/>
    <Sprite name="Card1" Pos2D="40 0"/>
    <Sprite name="Card2" Pos2D="80 0"/>
  </Skin>
  <Skin name="MeldRow">
    <Widget skin="QXMJ_PENG_0" name="Meld_a" x="0"/>
    <Widget skin="QXMJ_PENG_0" name="Meld_b" x="130" HuScale="1.25"/>
  </Skin>
  <Skin name="QXMJ_HAND_0" type="Sprite" picture="pics/head.png"/>
  <Widget name="NotASkin"/>
</WidgetSkins>)";

constexpr const char* kWidgets = R"(<Widgets>
  <Widget skin="SelfActionNode" name="ActionArea" x="640" y="200" visible="0"/>
  <Widget skin="MeldRow" y="50"/>
  <Text name="TopMsg" text="" fontSize="20"/>
  <Label name="Label_name" text="old"/>
  <Sprite name="Sprite_head" picture="pics/head.png"/>
  <Button name="Button_ok" width="80" height="40" x="300" y="300" UserID="7"/>
  <Button name="Button_HomeHead" width="80" height="40" x="500" y="300"/>
  <Widget skin="NoSuchSkin" name="Ghost"/>
</Widgets>)";

// A running scene on a manual clock, pictures from memory or from disk, a temp resource root that
// is also the writable folder.
class WidgetToolkitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both folders are set before anything is loaded. The writable folder w/ lies inside the
        // resource root, so a file can be placed next to it that a stored picture name must not
        // reach.
        engine::FileUtils::instance().setResourceRoot(dir.path());
        engine::FileUtils::instance().setWritablePath(dir.path() + "w/");
        engine = engine::Engine::create(std::make_unique<engine::ManualClock>());
        scene = engine::Scene::create();
        engine->runWithScene(scene);
        // The map is consulted before the disk. A path found in neither place yields an empty byte
        // vector, since reading from a stream that failed to open ends at once.
        auto provider = [this](const std::string& path) {
            if (auto it = files.find(path); it != files.end()) return it->second;
            std::ifstream in(path, std::ios::binary);
            return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
        };
        textures = std::make_unique<engine::TextureCache>(provider);
        frames = std::make_unique<engine::SpriteFrameCache>(*textures, provider);
        fonts = std::make_unique<engine::FontManager>(provider);
        // ResourceContext gets raw pointers while the fixture keeps ownership, so the caches have
        // to outlive the installation.
        engine::ResourceContext::install(textures.get(), frames.get(), fonts.get());
        engine::SceneLookups::resetMisses();
        // Adding pictures after the caches are built works because the provider searches the map
        // at the time of each request.
        files["pics/head.png"] = png(90, 90);
        files["pics/other.png"] = png(30, 20);
        ASSERT_TRUE(WidgetManager::Instance()->loadSkinsFromText("Script/QXWidgetSkin.xml", kSkins));
    }
    void TearDown() override
    {
        WidgetManager::destroy();
        // Uninstalled while the caches still exist; they are fixture members and are destroyed
        // only after TearDown returns.
        engine::ResourceContext::uninstall();
        scene.reset();
        engine::Engine::destroy();
        engine::FileUtils::destroyInstance();
        engine::SceneLookups::resetMisses();
    }

    static std::vector<uint8_t> png(int w, int h)
    {
        engine::Image img(w, h);
        return img.encodePng();
    }
    // The widget file built under a fresh node on the scene.
    Node* build()
    {
        auto holder = Node::create();
        holder->setName("Holder");
        scene->addChild(holder);
        EXPECT_TRUE(WidgetManager::Instance()->createFromText("Script/Test.xml", kWidgets, holder.get()));
        // The raw pointer stays valid after the local reference ends because the scene holds the
        // node as its child.
        return holder.get();
    }

    kittest::TempDir dir;
    engine::Engine* engine = nullptr;
    RefPtr<engine::Scene> scene;
    std::map<std::string, std::vector<uint8_t>> files;
    std::unique_ptr<engine::TextureCache> textures;
    std::unique_ptr<engine::SpriteFrameCache> frames;
    std::unique_ptr<engine::FontManager> fonts;
};

TEST_F(WidgetToolkitTest, SkinsBecomeWidgetsWithTheirUserInfo)
{
    engine::ScopedLogCapture log;
    Node* root = build();
    EXPECT_EQ(log.count({"Script/QXWidgetSkin.xml"}), 0u);  // loaded before the capture
    EXPECT_EQ(log.count({"Script/Test.xml", "skin:NoSuchSkin", "line 9"}), 1u);

    // The children appear in file order. Ghost is among them: an unknown skin is logged, but a
    // node with the given name is still built.
    std::vector<std::string> names;
    for (const auto& c : root->getChildren()) names.push_back(c->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"ActionArea", "MeldRow", "TopMsg", "Label_name", "Sprite_head",
                                               "Button_ok", "Button_HomeHead", "Ghost"}));
    EXPECT_EQ(WidgetManager::Instance()->skinCount(), 4u);  // the stray <Widget> is no skin

    Node* area = root->getChildByName("ActionArea");
    EXPECT_EQ(WidgetFun::getSkinName(area), "SelfActionNode");
    EXPECT_FLOAT_EQ(area->getPositionX(), 640);
    EXPECT_FALSE(area->isVisible());
    EXPECT_EQ(WidgetFun::getUserPoint(area, "StartPos"), engine::Vec2(100, 40));
    EXPECT_EQ(WidgetFun::getUserPoint(area, "AddPos"), engine::Vec2(-120, 0));
    EXPECT_EQ(WidgetFun::getUserInfo(area, "ImagicFront"), "GameQXMJ/mj_");

    // Skins of skins: each copy keeps its own values; an instance may change one of them.
    Node* a = WidgetFun::getChildWidget(root, "Meld_a");
    Node* b = WidgetFun::getChildWidget(root, "Meld_b");
    ASSERT_TRUE(a && b);
    EXPECT_NE(dynamic_cast<engine::ui::ImageView*>(a), nullptr);
    EXPECT_EQ(WidgetFun::getSkinName(b), "QXMJ_PENG_0");
    EXPECT_FLOAT_EQ(WidgetFun::getUserNumber(a, "HuScale"), 0.8f);
    EXPECT_FLOAT_EQ(WidgetFun::getUserNumber(b, "HuScale"), 1.25f);
    EXPECT_EQ(WidgetFun::getUserInfo(b, "Imagic"), "GameQXMJ/face_");
    EXPECT_EQ(WidgetFun::getUserPoint(WidgetFun::getChildWidget(b, "Card2"), "Pos2D"), engine::Vec2(80, 0));

    // Writing a value changes that widget only.
    WidgetFun::setUserInfo(a, "HuScale", "2");
    // Created after the write to Meld_a, so the 0.8 read from it shows that the write reached
    // neither the skin nor later copies of it.
    RefPtr<Node> fresh = WidgetManager::Instance()->createWidget("QXMJ_PENG_0");
    ASSERT_TRUE(fresh);
    EXPECT_FLOAT_EQ(WidgetFun::getUserNumber(a, "HuScale"), 2);
    EXPECT_FLOAT_EQ(WidgetFun::getUserNumber(b, "HuScale"), 1.25f);
    EXPECT_FLOAT_EQ(WidgetFun::getUserNumber(fresh.get(), "HuScale"), 0.8f);
    EXPECT_EQ(WidgetFun::getSkinName(a), "QXMJ_PENG_0");
    EXPECT_EQ(fresh->getChildrenCount(), 3u);
}

TEST_F(WidgetToolkitTest, FindsByNameOrSkinAndName)
{
    Node* root = build();
    Node* meldB = WidgetFun::getChildWidget(root, "Meld_b");
    // A plain name is searched depth first below the start node. With a colon, the part before it
    // names a skin and the part after it a widget inside that skin's widget; nothing after the
    // colon means the skin's widget itself. An empty skin part is a miss, even when the name after
    // it exists.
    struct {
        const char* name;
        const char* path;  // null: a miss
    } cases[] = {
        {"TopMsg", "(Scene)/Holder/TopMsg"},
        {"Card1", "(Scene)/Holder/MeldRow/Meld_a/Card1"},                  // depth first: the first meld
        {"QXMJ_PENG_0:Card1", "(Scene)/Holder/MeldRow/Meld_a/Card1"},
        {"MeldRow:Meld_b", "(Scene)/Holder/MeldRow/Meld_b"},
        {"SelfActionNode:", "(Scene)/Holder/ActionArea"},                   // the skin's widget itself
        {"SelfActionNode:QXMJButton_PengAction_Card", "(Scene)/Holder/ActionArea/QXMJButton_PengAction/QXMJButton_PengAction_Card"},
        {"Holder", nullptr},                                        // descendants only
        {"Nope", nullptr},
        {"QXMJ_PENG_0:Nope", nullptr},
        {"NoSkin:Card1", nullptr},
        {":Card1", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        Node* n = WidgetFun::getChildWidget(root, c.name);
        if (c.path) EXPECT_EQ(WidgetFun::nodePath(n), c.path) << c.name;
        else EXPECT_EQ(n, nullptr) << c.name;
    }
    // Inside one widget, its own copy is found.
    EXPECT_EQ(WidgetFun::getChildWidget(meldB, "QXMJ_PENG_0:Card1"), meldB->getChildByName("Card1"));
    // The typed lookup also returns null when the name exists but the widget is of another type.
    EXPECT_EQ(WidgetFun::getChildWidget<engine::ui::Button>(root, "TopMsg"), nullptr);  // a Text
}

TEST_F(WidgetToolkitTest, MissingNamesAreLoggedOnceAndCounted)
{
    Node* root = build();
    // Reset after build(), so that only the lookups below are counted.
    engine::SceneLookups::resetMisses();
    engine::ScopedLogCapture log;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(WidgetFun::getChildWidget(root, "Text_missing"), nullptr);
        EXPECT_FALSE(WidgetFun::setText(root, "Text_missing", "x"));
    }
    // Three rounds of two failed lookups give 6 misses, though the log has one line. The counter
    // goes up on each miss, while the message appears only the first time; a lookup with a null
    // root counts as well, which makes 7.
    EXPECT_EQ(engine::SceneLookups::missCount(), 6u);
    EXPECT_EQ(log.count({"Text_missing"}), 1u);
    EXPECT_EQ(log.count({"Text_missing", "Holder"}), 1u);  // the node's path
    EXPECT_EQ(WidgetFun::getChildWidget(nullptr, "Text_missing"), nullptr);
    EXPECT_EQ(engine::SceneLookups::missCount(), 7u);
}

TEST_F(WidgetToolkitTest, SetsTextVisibilityAndPicture)
{
    Node* root = build();
    EXPECT_TRUE(WidgetFun::setText(root, "TopMsg", "Room full"));
    EXPECT_TRUE(WidgetFun::setText(root, "Label_name", "Zhang"));
    EXPECT_TRUE(WidgetFun::setText(root, "Button_ok", "OK"));
    // The widget is found here, but its type has no text to set, so false does not always mean a
    // missing name.
    EXPECT_FALSE(WidgetFun::setText(root, "Sprite_head", "no text on a sprite"));
    EXPECT_EQ(WidgetFun::getChildWidget<engine::ui::Text>(root, "TopMsg")->getString(), "Room full");
    EXPECT_EQ(WidgetFun::getChildWidget<engine::Label>(root, "Label_name")->getString(), "Zhang");
    EXPECT_EQ(WidgetFun::getChildWidget<engine::ui::Button>(root, "Button_ok")->getTitleText(), "OK");

    EXPECT_TRUE(WidgetFun::setVisible(root, "ActionArea", true));
    EXPECT_TRUE(root->getChildByName("ActionArea")->isVisible());
    EXPECT_TRUE(WidgetFun::setVisible(root, "Meld_b", false));
    EXPECT_FALSE(WidgetFun::getChildWidget(root, "Meld_b")->isVisible());

    auto* head = WidgetFun::getChildWidget<engine::Sprite>(root, "Sprite_head");
    // The rows build on each other: the absent picture is tried after pics/other.png has been set,
    // so the file name checked after the loop shows that the failed call left the earlier picture
    // in place.
    struct {
        const char* widget;
        const char* picture;
        bool ok;
    } cases[] = {
        {"Sprite_head", "pics/other.png", true},
        {"Sprite_head", "pics/absent.png", false},  // left as it was
        {"Meld_a", "pics/head.png", true},          // an image view
        {"Button_ok", "pics/other.png", true},
        {"TopMsg", "pics/other.png", false},        // a text shows no picture
    };
    for (const auto& c : cases) EXPECT_EQ(WidgetFun::setImagic(root, c.widget, c.picture), c.ok) << c.widget;
    EXPECT_EQ(head->getFileName(), "pics/other.png");
    // The 90x90 head keeps its size on screen; a hand tile takes the picture's own size.
    EXPECT_EQ(head->getContentSize(), engine::Size(30, 20));
    // The old size divided by the new picture's size, for each axis: 90 / 30 = 3 and 90 / 20 =
    // 4.5.
    EXPECT_FLOAT_EQ(head->getScaleX(), 3);
    EXPECT_FLOAT_EQ(head->getScaleY(), 4.5f);
    // The tile starts from the same 90x90 picture as the head, so a scale of 1 afterwards means
    // that the new picture was not stretched to the old size.
    RefPtr<Node> tile = WidgetManager::Instance()->createWidget("QXMJ_HAND_0");
    ASSERT_TRUE(WidgetFun::setImagic(tile.get(), "pics/other.png"));
    EXPECT_EQ(tile->getContentSize(), engine::Size(30, 20));
    EXPECT_FLOAT_EQ(tile->getScaleX(), 1);
    EXPECT_EQ(WidgetFun::getChildWidget<engine::ui::ImageView>(root, "Meld_a")->getRenderFile(), "pics/head.png");
    auto* ok = WidgetFun::getChildWidget<engine::ui::Button>(root, "Button_ok");
    // One call replaces the normal and the pressed picture together, so the button does not fall
    // back to another look while held down.
    EXPECT_EQ(ok->getNormalPicture().name(), "pics/other.png");
    EXPECT_EQ(ok->getPressedPicture().name(), "pics/other.png");
}

// Keeps the sender and the UserID as text at the moment of each call, so a later change to the
// widget does not alter what was recorded.
struct Panel {
    std::vector<std::pair<engine::Ref*, std::string>> calls;
    void onOk(engine::Ref* sender, const engine::SceneUserInfo* info)
    {
        calls.emplace_back(sender, WidgetFun::getUserInfo(info, "UserID"));
    }
};

TEST_F(WidgetToolkitTest, BoundButtonsReachTheMemberWithTheirUserInfo)
{
    Panel panel, home;
    // Registered before build(), because names known to the manager are bound while the widgets
    // are being created. The other button is bound by hand once it exists.
    WidgetManager::Instance()->addButtonCallback("Button_HomeHead", &home, &Panel::onOk);
    Node* root = build();
    auto* ok = WidgetFun::getChildWidget<engine::ui::Button>(root, "Button_ok");
    ASSERT_TRUE(WidgetFun::setButtonCallback(root, "Button_ok", &panel, &Panel::onOk));
    EXPECT_FALSE(WidgetFun::setButtonCallback(root, "Button_gone", &panel, &Panel::onOk));

    engine->step(0);
    ASSERT_TRUE(engine->eventDispatcher().clickNode(ok));
    WidgetFun::setUserInfo(ok, "UserID", "42");  // read at the click, not at the binding
    ASSERT_TRUE(engine->eventDispatcher().clickNode(ok));
    ASSERT_EQ(panel.calls.size(), 2u);
    // The first click carries the 7 from the widget file; the second sees the value written
    // between the two clicks.
    EXPECT_EQ(panel.calls[0], std::make_pair(static_cast<engine::Ref*>(ok), std::string("7")));
    EXPECT_EQ(panel.calls[1].second, "42");

    // A name registered with the manager is bound on every widget it builds.
    ASSERT_TRUE(engine->eventDispatcher().clickNode(WidgetFun::getChildWidget(root, "Button_HomeHead")));
    EXPECT_EQ(home.calls.size(), 1u);
}

TEST_F(WidgetToolkitTest, BadFilesLogOnceAndBuildNothing)
{
    auto parent = Node::create();
    // One file that is not well formed, one with the wrong root element and one that is empty.
    // Each row has its own log capture, so the single expected line has to come from that row.
    struct {
        const char* file;
        const char* text;
        const char* logged;
    } cases[] = {
        {"Script/Broken.xml", "<Widgets><Text name=\"a\"></Widgets>", "not XML"},
        {"Script/Wrong.xml", "<Skins/>", "not <Widgets>"},
        {"Script/Empty.xml", "", "not XML"},
    };
    for (const auto& c : cases) {
        engine::ScopedLogCapture log;
        EXPECT_FALSE(WidgetManager::Instance()->createFromText(c.file, c.text, parent.get())) << c.file;
        EXPECT_EQ(log.count({c.file, c.logged}), 1u) << c.file;
    }
    engine::ScopedLogCapture log;
    EXPECT_FALSE(WidgetManager::Instance()->createFromXml("Script/Absent.xml", parent.get()));
    EXPECT_FALSE(WidgetManager::Instance()->createFromXml("Script/Absent.xml", parent.get()));
    // Two attempts to build from the same absent file leave one log line; the count is taken
    // before loadSkins asks for that path too.
    EXPECT_EQ(log.count({"Script/Absent.xml"}), 1u);
    EXPECT_FALSE(WidgetManager::Instance()->loadSkins("Script/Absent.xml"));
    EXPECT_FALSE(WidgetManager::Instance()->createFromXml("Script/Test.xml", nullptr));
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    // Copies of skins count against the node budget, so skins of skins cannot multiply.
    std::string skins = "<WidgetSkins><Skin name=\"s0\"><Node/><Node/><Node/><Node/><Node/><Node/><Node/><Node/>"
                        "<Node/><Node/></Skin>";
    for (int i = 1; i < 8; ++i) {
        skins += "<Skin name=\"s" + std::to_string(i) + "\">";
        for (int k = 0; k < 10; ++k) skins += "<Widget skin=\"s" + std::to_string(i - 1) + "\"/>";
        skins += "</Skin>";
    }
    skins += "</WidgetSkins>";
    // Running out of the budget is not a failed load: the call returns true and logs once, and
    // skins past the limit, such as s7, are not registered.
    EXPECT_TRUE(WidgetManager::Instance()->loadSkinsFromText("Script/Big.xml", skins));
    EXPECT_EQ(log.count({"Script/Big.xml", "nodes; the rest is left out"}), 1u);
    EXPECT_FALSE(WidgetManager::Instance()->hasSkin("s7"));
}

TEST_F(WidgetToolkitTest, TheClientsOwnWidgetFilesBuild)
{
    // This test reads real files below a relative resources/ root and not the fixture's temp
    // folder, so it depends on where that path leads when the test runs.
    engine::FileUtils::instance().setResourceRoot("resources/");
    ASSERT_TRUE(WidgetManager::Instance()->loadSkins("Script/QXWidgetSkin.xml"));
    auto holder = Node::create();
    ASSERT_TRUE(WidgetManager::Instance()->createFromXml("Script/NoticeMsg.xml", holder.get()));
    // Misses counted while the file was being built are dropped; the zero below speaks for the two
    // lookups that follow.
    engine::SceneLookups::resetMisses();
    EXPECT_NE(WidgetFun::getChildWidget(holder.get(), "TopNoticeMsgBack"), nullptr);
    EXPECT_TRUE(WidgetFun::setText(holder.get(), "TopMsg", "hello"));
    EXPECT_EQ(engine::SceneLookups::missCount(), 0u);
}

TEST_F(WidgetToolkitTest, RefreshShowsTheStoredPictureAndRefusesNamesThatLeaveTheFolder)
{
    const std::vector<uint8_t> stored = png(132, 132);
    // The name passed to refreshPic has neither folder nor extension; the row for it expects the
    // writable folder in front and .png behind.
    dir.write("w/10UserIdex500.png", std::string(stored.begin(), stored.end()));
    engine::Image cached(66, 66);
    // This picture exists only in the texture cache, under the bare name, so showing it proves
    // that the cache is consulted as well as the folder.
    textures->addImage("20UserIdex700", std::move(cached));
    // Put one level above the writable folder, where "../secret" with .png added would lead. The
    // refusal therefore cannot be explained by the file being absent.
    dir.write("secret.png", "not for pictures");

    auto head = engine::Sprite::create("pics/head.png");
    auto view = engine::ui::ImageView::create("pics/head.png");
    // The rows run in order on the same two nodes, and a refused row expects the picture left by
    // the row before it. With code 1 the name selects the picture; codes 2 and 3 bring back
    // pics/head.png, code 2 even though its row names a cached picture.
    struct {
        Node* node;
        int code;
        const char* name;
        bool ok;
        std::string shows;
    } cases[] = {
        {head.get(), 1, "10UserIdex500", true, dir.path() + "w/10UserIdex500.png"},  // a stored file
        {head.get(), 1, "../secret", false, dir.path() + "w/10UserIdex500.png"},     // refused, unchanged
        {head.get(), 1, "sub/10UserIdex500", false, dir.path() + "w/10UserIdex500.png"},
        {head.get(), 1, "", false, dir.path() + "w/10UserIdex500.png"},
        {head.get(), 1, "30UserIdex1", false, dir.path() + "w/10UserIdex500.png"},   // never stored
        {head.get(), 3, "", true, "pics/head.png"},                                  // back to the default
        {view.get(), 1, "20UserIdex700", true, "20UserIdex700"},                     // a head in the cache
        {view.get(), 2, "20UserIdex700", true, "pics/head.png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utility::refreshPic(c.node, c.code, c.name), c.ok) << c.name;
        const std::string shown = c.node == head.get() ? head->getFileName() : view->getRenderFile();
        EXPECT_EQ(shown, c.shows) << c.name;
        // The frame keeps its size on screen whatever the picture's size.
        EXPECT_FLOAT_EQ(c.node->getContentSize().width * c.node->getScaleX(), 90) << c.name;
    }
    // A label is neither a sprite nor an image view, so even a valid stored name is refused.
    auto label = engine::Label::create();
    EXPECT_FALSE(utility::refreshPic(label.get(), 1, "10UserIdex500"));
    EXPECT_FALSE(utility::refreshPic(nullptr, 1, "10UserIdex500"));
}

}  // namespace
