// Looking names up in loaded trees: every miss is counted, each (file, name) logged once.

#include <gmock/gmock.h>

#include "SceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

using ::testing::ElementsAre;

class SceneLookupsTest : public SceneFixture {
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        writeScene("GPS/Node_GPS.csb", R"(<Text name="Text_GPS"/>)");
        writeScene("platform/PopTip/PopTip.csb",
                   R"(<Node name="Panel_forbid"><Button name="Button_PopAccess" tag="12"/></Node>
                      <ProjectNode name="FileNode_1" file="GPS/Node_GPS.csb"/>)");
        // The tree spans two files: Panel_forbid and its button come from the outer one, and what
        // lies below FileNode_1 comes from GPS/Node_GPS.csb.
        root = reader().load("platform/PopTip/PopTip.csb");
    }
    // Hides the fixture's folder string of the same name. writeScene is a base member, so it still
    // uses the string.
    RefPtr<Node> root;
};

TEST_F(SceneLookupsTest, HitsCountNothing)
{
    EXPECT_NE(SceneLookups::child(root, "Panel_forbid"), nullptr);
    EXPECT_NE(SceneLookups::childByPath(root, "Panel_forbid/Button_PopAccess"), nullptr);
    EXPECT_NE(SceneLookups::descendant(root, "Button_PopAccess"), nullptr);
    EXPECT_NE(SceneLookups::child<ui::Button>(root->getChildByName("Panel_forbid"), "Button_PopAccess"), nullptr);
    EXPECT_NE(SceneLookups::childByTag(root->getChildByName("Panel_forbid"), 12), nullptr);
    // Text_GPS is in the nested file, so the search has to go down through FileNode_1.
    EXPECT_NE(SceneLookups::descendant<ui::Text>(root, "Text_GPS"), nullptr);
    EXPECT_EQ(SceneLookups::missCount(), 0u);
}

TEST_F(SceneLookupsTest, MissesAreCountedAndLoggedOncePerFileAndName)
{
    ScopedLogCapture log;
    Node* panel = SceneLookups::child(root, "Panel_forbid");
    EXPECT_EQ(SceneLookups::child(root, "Button_PopCancel"), nullptr);
    EXPECT_EQ(SceneLookups::child(panel, "Button_PopCancel"), nullptr);  // same file, same name
    EXPECT_EQ(SceneLookups::childByPath(root, "Panel_forbid/Nope"), nullptr);
    // A miss inside a nested file names the nested file.
    EXPECT_EQ(SceneLookups::child(root->getChildByName("FileNode_1"), "Text_nickname"), nullptr);
    // The wrong type is a miss too.
    EXPECT_EQ(SceneLookups::child<ui::Text>(panel, "Button_PopAccess"), nullptr);
    // A null parent is booked as a miss like the others; with no file to name, it goes under
    // (code).
    EXPECT_EQ(SceneLookups::child(nullptr, "x"), nullptr);

    // Six failed lookups: two for Button_PopCancel, and one each for the path, the nested name,
    // the wrong type and the null parent. The repeat is counted but not logged, which leaves five
    // lines and five entries.
    EXPECT_EQ(SceneLookups::missCount(), 6u);
    EXPECT_THAT(log.lines(), ElementsAre("scene platform/PopTip/PopTip.csb: no child Button_PopCancel",
                                         "scene platform/PopTip/PopTip.csb: no child Panel_forbid/Nope",
                                         "scene GPS/Node_GPS.csb: no child Text_nickname",
                                         ::testing::StartsWith("scene platform/PopTip/PopTip.csb: no child "
                                                               "Button_PopAccess (is a Button, not a"),
                                         "scene (code): no child x (null parent)"));
    auto misses = SceneLookups::misses();
    ASSERT_EQ(misses.size(), 5u);
    EXPECT_EQ(misses[0].count, 2u);

    SceneLookups::resetMisses();
    EXPECT_EQ(SceneLookups::missCount(), 0u);
    EXPECT_EQ(SceneLookups::child(root, "Button_PopCancel"), nullptr);
    // The capture still holds the five earlier lines, so the sixth comes from the lookup just
    // above.
    EXPECT_EQ(log.lines().size(), 6u);  // logged again after a reset
}

TEST_F(SceneLookupsTest, TreesBuiltInCodeAndPlaceholders)
{
    ScopedLogCapture log;
    auto loose = Node::create();
    EXPECT_EQ(SceneLookups::child(loose, "a"), nullptr);
    RefPtr<Node> missing = reader().load("platform/none.csb");
    EXPECT_EQ(SceneLookups::child(missing, "Button_ok"), nullptr);
    // Lines are matched by fragment here because loading the absent file logs a line of its own.
    EXPECT_EQ(log.count({"scene (code): no child a"}), 1u);
    // The placeholder for an absent file keeps the file's name, so misses under it point to that
    // file and not to (code).
    EXPECT_EQ(log.count({"scene platform/none.csb: no child Button_ok"}), 1u);
    EXPECT_EQ(SceneLookups::missCount(), 2u);
}

}  // namespace
}  // namespace engine::test
